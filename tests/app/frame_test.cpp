// The main window with its document: command enabling, opening and its failures, the
// recent-file list, window rectangles, view switching and dropping a document, with site
// documents for a loopback FTP server.
#include "../ui/message_box_spy.h"
#include "app/command_line.h"
#include "app/splash_window.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "app/window_rects.h"
#include "ftp/file_entry.h"
#include "platform/settings_store.h"
#include "platform/toolkit_translations.h"
#include "site_fixture.h"
#include "support/temp_dir.h"
#include "ui/command_ids.h"
#include "ui/sync_view.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// The program's objects over a settings file of their own, with transfer logs off.
struct AppFixture {
    // `prepare` adds stored values a test wants the program to find. It runs before the program's
    // objects exist, so they see its values from the start; the default is an empty function,
    // which tests false and is skipped.
    explicit AppFixture(const std::function<void(SettingsStore&)>& prepare = {}) {
        store.WriteInt("SyncProp", "EnableLoging", 0);
        if (prepare)
            prepare(store);
        app = std::make_unique<CVeltraneApp>(store);
    }
    CSyncFrame& Frame() { return app->Frame(); }
    CVeltraneDoc& Doc() { return app->Doc(); }
    // Brings the command states up to date itself before reading one, so a test need not wait for
    // the event loop to do it after changing the document.
    bool Enabled(int id) {
        Frame().UpdateCommandStates();
        return Frame().Action(id)->isEnabled();
    }

    // The order matters: the settings file comes first, then the store over it, then the program
    // that is handed the store. Destruction runs the other way, so the store outlives the program.
    ScopedSettingsFile settings;
    SettingsStore store;
    std::unique_ptr<CVeltraneApp> app;
};

// The program with site documents for a loopback server in a folder of their own.
struct SiteFixture : AppFixture {
    // Writes `name` for a site whose local folder is `local` below the folder, and opens it.
    bool OpenSite(const std::string& name, const std::string& local = "local") {
        // False when either step fails; a document that could not be written is not opened.
        return WriteSite(name, local) && app->OpenDocumentFile(dir / name);
    }
    bool WriteSite(const std::string& name, const std::string& local = "local") {
        return WriteTestSite(dir / name, server, Local(dir / local));
    }
    // Members of the derived struct go before those of the base: at the end of a test the folder
    // and the server are destroyed while the program still exists, possibly with a document of
    // that folder open.
    FtpTestServer server;
    TempDir dir;
};

// The texts come back as set, with the "&" of the access key, so a caller compares against
// "操作(&O)" and not against the title as displayed.
QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    return titles;
}

} // namespace

// Qt Test runs each private slot as a test. The slots that need the program build a fixture of
// their own, so documents, settings and recent files do not carry over from one to the next.
class FrameTest : public QObject {
    Q_OBJECT
  private slots:
    void standardButtonsSpeakJapanese() {
        // The stop, close and save questions use the toolkit's Yes, No and Cancel buttons.
        if (!InstallToolkitTranslations(*QCoreApplication::instance()))
            QSKIP("the toolkit's Japanese texts are not installed here");
        // The box is not shown; its button texts can be read as soon as it is built. It is built
        // after the translations are installed, so that its texts come from them. `contains`
        // leaves room for an access key after the word.
        QMessageBox box(QMessageBox::Question, "Veltrane", "?",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(box.button(QMessageBox::Yes)->text().contains("はい"));
        QVERIFY(box.button(QMessageBox::No)->text().contains("いいえ"));
        QVERIFY(box.button(QMessageBox::Cancel)->text().contains("キャンセル"));
    }
    void commandEnabling() {
        SiteFixture fixture;
        // Commands of later modules have no handler yet and stay disabled.
        for (int id : {CmdManualView})
            QVERIFY2(!fixture.Enabled(id), QByteArray::number(id));
        // These work without a site; the commands checked next split into those that bring a site
        // in and those that need one.
        for (int id : {CmdProperties, CmdTip, CmdAbout, CmdHelp, CmdContextHelp, CmdHelpIndex})
            QVERIFY2(fixture.Enabled(id), QByteArray::number(id));
        QVERIFY(fixture.Enabled(CmdSiteOpen));
        QVERIFY(fixture.Enabled(CmdSiteNew));
        QVERIFY(!fixture.Enabled(CmdSiteEdit));
        for (int id : {CmdRun, CmdSaveAs, CmdSave, CmdPing, CmdStop, CmdClearCache, CmdBrokenLinks,
                       CmdUnusedFiles, CmdKatakana, CmdLocalLinks})
            QVERIFY2(!fixture.Enabled(id), QByteArray::number(id));

        QVERIFY(fixture.OpenSite("a.vlt"));
        for (int id : {CmdRun, CmdSaveAs, CmdPing, CmdFullTraversal, CmdSiteEdit, CmdBrokenLinks,
                       CmdUnusedFiles, CmdKatakana, CmdLocalLinks})
            QVERIFY2(fixture.Enabled(id), QByteArray::number(id));
        // Opening leaves the document unmodified, so saving stays disabled although a site is
        // loaded; SetModified alone makes the difference.
        QVERIFY(!fixture.Enabled(CmdSave));
        fixture.Doc().SetModified();
        QVERIFY(fixture.Enabled(CmdSave));

        // The mark is read without a call of Enabled in between, so running the command has to
        // leave it set.
        QVERIFY(fixture.Frame().RunCommand(CmdFullTraversal));
        QVERIFY(fixture.Frame().Action(CmdFullTraversal)->isChecked());
        QCOMPARE(fixture.Frame().windowTitle(), QString("Veltrane - a.vlt"));
    }

    void editingTheSiteMarksTheDocumentChanged() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("a.vlt"));
        // Set up before the command runs, because the dialog is handled while RunCommand is still
        // under way: by the time it returns, the sheet must have been seen and accepted.
        NextDialog rename([](QDialog* sheet) {
            // The name field is found by the text it holds. Were none to hold "テストｻｲﾄ", the sheet
            // would be accepted unchanged and the last comparison would fail.
            for (QLineEdit* edit : sheet->findChildren<QLineEdit*>()) {
                if (edit->text() == "テストｻｲﾄ")
                    edit->setText("改名したｻｲﾄ");
            }
            sheet->accept();
        });
        QVERIFY(fixture.Frame().RunCommand(CmdSiteEdit));
        QVERIFY(rename.Seen());
        QVERIFY(fixture.Doc().IsModified());
        QVERIFY(fixture.Enabled(CmdSave));
        // The first form text is the site's name: the view has to show the new one without the
        // document being opened again.
        QCOMPARE(fixture.Frame().SyncView().FormTexts().first(), QString("改名したｻｲﾄ"));
    }

    // Keeping the settings for a new site forgets the document's file: its unsaved changes are
    // offered for saving first, as before any other document.
    void aNewSiteFromTheOpenOneOffersItsChangesForSaving() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("a.vlt"));
        fixture.Doc().Fields().registeredName = "renamed";
        fixture.Doc().SetModified();
        NextDialog cancel([](QDialog* sheet) { sheet->reject(); });
        // The answers are used in the order of the questions: No keeps the present contents for
        // the new site, Yes saves a.vlt. The site sheet is then rejected, which must not undo the
        // saving.
        MessageBoxSpy spy({QMessageBox::No, QMessageBox::Yes});
        QVERIFY(fixture.Frame().RunCommand(CmdSiteNew));
        QVERIFY(cancel.Seen());
        QCOMPARE(spy.texts, (QStringList{"既に登録されている内容を破棄しますか？",
                                         "a.vlt への変更を保存しますか?"}));
        // Reading the file back shows that the change reached the disk and was not just still in
        // memory.
        QVERIFY(fixture.app->OpenDocumentFile(fixture.dir / "a.vlt"));
        QCOMPARE(fixture.Doc().Fields().registeredName, std::string("renamed"));
    }

    void clearingTheCache() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("a.vlt"));
        QVERIFY(!fixture.Enabled(CmdClearCache));
        // The command goes by the presence of the file: plain text that is no listing is enough to
        // enable it.
        WriteFile(fixture.Doc().CacheFilePath(), "cache");
        QVERIFY(fixture.Enabled(CmdClearCache));
        // Stays in scope to the end of the test, so it also takes the message of the second
        // clearing below.
        MessageBoxSpy spy;
        QVERIFY(fixture.Frame().RunCommand(CmdClearCache));
        QCOMPARE(spy.texts, QStringList{"ｷｬｯｼｭをｸﾘｱしました"});
        QVERIFY(!std::filesystem::exists(fixture.Doc().CacheFilePath()));
        QVERIFY(!fixture.Enabled(CmdClearCache));

        // A logged-on session's listings do not come back at its logoff.
        CSyncFtpSite& site = fixture.Doc().Site();
        // The first session shows that a logoff does write the cache file. Without that, its
        // absence after the second logoff would prove nothing.
        QVERIFY(site.Logon(site.Mirror().localFolder));
        CFileEntryList listed;
        QVERIFY(site.ListDir(std::string(), listed));
        site.Logoff();
        QVERIFY(fixture.Enabled(CmdClearCache));
        QVERIFY(site.Logon(site.Mirror().localFolder));
        QVERIFY(site.ListFromHost(std::string(), listed));
        // Cleared while logged on, with a listing just fetched: the listings held by the session
        // must go too, or the logoff would write them out again.
        QVERIFY(fixture.Frame().RunCommand(CmdClearCache));
        site.Logoff();
        QVERIFY(!std::filesystem::exists(fixture.Doc().CacheFilePath()));
    }

    void failedOpenShowsWhyAndLeavesANewSite() {
        SiteFixture fixture;
        const TempDir& dir = fixture.dir;
        QVERIFY(fixture.OpenSite("good.vlt"));
        // Starts from the bytes of a valid document and changes one, so the schema number is the
        // one reason for the failure.
        std::string bytes = ReadFile(dir / "good.vlt");
        bytes[2] = 10; // schema 10
        WriteFile(dir / "new.vlt", bytes);
        MessageBoxSpy spy;
        QVERIFY(!fixture.app->OpenDocumentFile(dir / "new.vlt"));
        QCOMPARE(spy.texts, QStringList({"このﾌｧｲﾙを読むには新しいﾊﾞｰｼﾞｮﾝのVeltraneが必要です。",
                                         "予期しないﾌｧｲﾙ形式です。"}));
        // The site open before does not come back: a failed open ends in an empty new document,
        // with its default title and with running disabled.
        QVERIFY(!fixture.Doc().Fields().loaded);
        QCOMPARE(fixture.Doc().Title(), std::string("新規FTPｻｲﾄ"));
        QCOMPARE(fixture.Frame().windowTitle(), QString("Veltrane - 新規FTPｻｲﾄ"));
        QVERIFY(!fixture.Enabled(CmdRun));
        // The file that failed must not enter the list; good.vlt stays at its front. The list
        // holds paths in normal form, hence NormalPath on the expected side.
        QCOMPARE(fixture.app->RecentFiles().Entries().front(), NormalPath(dir / "good.vlt"));
    }

    void commandLineDocumentThatCannotBeOpened() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("recent.vlt"));
        // Leaves recent.vlt in the recent-file list with nothing loaded, so a fallback to it would
        // show as a loaded document.
        fixture.Doc().NewDocument();
        MessageBoxSpy spy;
        CommandLineInfo commandLine;
        commandLine.fileName = fixture.dir / "missing.vlt";
        commandLine.showSplash = false;
        commandLine.runNow = true;
        // Start succeeds even though the document does not open; the failure is told by two
        // messages, which may come later from the event loop.
        QVERIFY(fixture.app->Start(commandLine));
        QTRY_COMPARE(spy.texts.size(), 2);
        // Only the beginning is compared, as the reason after the path is left open here.
        QVERIFY2(spy.texts[0].startsWith("ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。\n(" +
                                         QString::fromStdString(commandLine.fileName) + ": "),
                 qPrintable(spy.texts[0]));
        QCOMPARE(spy.texts[1], "ｺﾏﾝﾄﾞﾗｲﾝのﾌｧｲﾙが開けないか、他の原因でｴﾗｰが発生しています。");
        // Neither the recent site takes its place nor does the posted run command start one.
        QTest::qWait(50);
        QVERIFY(!fixture.Doc().Fields().loaded);
        QVERIFY(!fixture.Frame().SyncView().TransferRunning());
    }

    void recentDocumentOpensAtStartUp() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("recent.vlt"));
        // Unloads the site, so the title checked below can only come from Start, which is given no
        // file name and takes the recent one.
        fixture.Doc().NewDocument();
        CommandLineInfo commandLine;
        commandLine.showSplash = false;
        QVERIFY(fixture.app->Start(commandLine));
        QCOMPARE(fixture.Doc().Title(), std::string("recent.vlt"));
        QVERIFY(fixture.Doc().Fields().loaded);
    }

    void recentDocumentOpenedFromTheCommandLineStaysInPlace() {
        SiteFixture fixture;
        const TempDir& dir = fixture.dir;
        // Written but not opened, so that Start is what opens it and puts it in the recent-file
        // list.
        QVERIFY(fixture.WriteSite("a.vlt"));
        CommandLineInfo commandLine;
        commandLine.fileName = dir / "a.vlt";
        commandLine.showSplash = false;
        QVERIFY(fixture.app->Start(commandLine));
        QCOMPARE(fixture.app->RecentFiles().Entries().front(), NormalPath(dir / "a.vlt"));
        fixture.Doc().Fields().registeredName = "changed";
        fixture.Doc().SetModified();
        MessageBoxSpy spy;
        // Opening the document that is already open succeeds without reading the file again: the
        // unsaved name survives, and no question about saving appears.
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        QCOMPARE(fixture.Doc().Fields().registeredName, std::string("changed"));
        QVERIFY(spy.texts.isEmpty());
    }

    void changedDocumentIsOfferedForSavingBeforeAnother() {
        SiteFixture fixture;
        const TempDir& dir = fixture.dir;
        QVERIFY(fixture.WriteSite("a.vlt"));
        QVERIFY(fixture.WriteSite("b.vlt", "other"));
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        fixture.Doc().Fields().registeredName = "renamed";
        fixture.Doc().SetModified();
        {
            // Cancel at the save question gives up the opening as well: the call returns false and
            // a.vlt stays the document.
            MessageBoxSpy spy({QMessageBox::Cancel});
            QVERIFY(!fixture.app->OpenDocumentFile(dir / "b.vlt"));
            QCOMPARE(spy.texts, QStringList{"a.vlt への変更を保存しますか?"});
        }
        QCOMPARE(fixture.Doc().Title(), std::string("a.vlt"));
        {
            // Yes saves a.vlt before b.vlt replaces it; opening a.vlt once more finds the new name
            // in the file.
            MessageBoxSpy spy({QMessageBox::Yes});
            QVERIFY(fixture.app->OpenDocumentFile(dir / "b.vlt"));
        }
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        QCOMPARE(fixture.Doc().Fields().registeredName, std::string("renamed"));
    }

    // A name typed without ".vlt" gets it after the file dialog asked about the name as typed:
    // the document of the full name is not replaced without a question.
    void savingAsANameWithoutItsSuffixAsksBeforeReplacingThatDocument() {
        SiteFixture fixture;
        QVERIFY(fixture.WriteSite("a.vlt"));
        QVERIFY(fixture.WriteSite("b.vlt", "other"));
        const std::string before = ReadFile(fixture.dir / "b.vlt");
        QVERIFY(fixture.app->OpenDocumentFile(fixture.dir / "a.vlt"));
        // Types "b" in the fixture's folder, where b.vlt exists but "b" does not. The file dialog
        // thus has nothing to ask about, and the single question expected is the one for the
        // completed name. `accept` is protected in QFileDialog, so it is invoked by name.
        NextDialog typed([&](QDialog* dialog) {
            auto* file = static_cast<QFileDialog*>(dialog);
            file->setDirectory(QString::fromStdString(fixture.dir.Path()));
            file->selectFile("b");
            QMetaObject::invokeMethod(file, "accept");
        });
        MessageBoxSpy spy({QMessageBox::No});
        fixture.Frame().Action(CmdSaveAs)->trigger();
        QVERIFY(typed.Seen());
        QCOMPARE(spy.texts, QStringList{"b.vlt は既に存在します。\n置き換えますか?"});
        // After No the file must be byte for byte as before, and the open document must not have
        // taken its name.
        QCOMPARE(ReadFile(fixture.dir / "b.vlt"), before);
        QCOMPARE(fixture.Doc().Title(), std::string("a.vlt"));
    }

    void droppedDocumentIsOpened() {
        SiteFixture fixture;
        const TempDir& dir = fixture.dir;
        QVERIFY(fixture.WriteSite("dropped.vlt"));
        // The events keep only a pointer to the data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "dropped.vlt"))});
        fixture.Frame().show();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers at once, so the results can be checked directly after it. The frame
        // has to accept the enter event, as a real drag would not go on to a drop otherwise.
        QApplication::sendEvent(&fixture.Frame(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&fixture.Frame(), &drop);
        QCOMPARE(fixture.Doc().Title(), std::string("dropped.vlt"));
        QVERIFY(fixture.Doc().Fields().loaded);
    }

    void rectanglesAreKeptPerScreenSize() {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        AppFixture closing;
        closing.Frame().show();
        closing.Frame().move(40, 30);
        // Closing is what stores the rectangle, under a key made from the screen's size.
        QVERIFY(closing.Frame().close());
        QRect stored;
        QVERIFY(ReadViewRect(closing.store, SyncViewRectKey(screen), stored));
        QCOMPARE(stored.topLeft(), QPoint(40, 30));

        // Written through `prepare`, so it is stored before the frame exists. The 10 by 10 size is
        // one the form cannot have, which makes a wrongly restored size easy to tell.
        AppFixture sameScreen([&screen](SettingsStore& store) {
            WriteViewRect(store, SyncViewRectKey(screen), QRect(70, 60, 10, 10));
        });
        sameScreen.Frame().RestorePlacement();
        QCOMPARE(sameScreen.Frame().pos(), QPoint(70, 60));
        // Only the size is the form's own: the stored one is not taken.
        QVERIFY(sameScreen.Frame().size() != QSize(10, 10));

        AppFixture otherScreen([&screen](SettingsStore& store) {
            // The key belongs to a screen one pixel wider and higher, so for the present screen
            // nothing is stored and the position 300, 300 must not be used.
            WriteViewRect(store, SyncViewRectKey(screen + QSize(1, 1)), QRect(300, 300, 10, 10));
        });
        otherScreen.Frame().RestorePlacement();
        QVERIFY(otherScreen.Frame().pos() != QPoint(300, 300));
    }

    void formIsRefittedWhenTheToolBarIsClosedAndShownAgain() {
        AppFixture fixture;
        CSyncFrame& frame = fixture.Frame();
        frame.show();
        const QSize withBar = frame.size();
        frame.SyncToolBar()->close();
        // The refit may follow only once events are processed, so both size checks retry. The
        // second wants exactly the first size back: closing and showing the bar must not make the
        // window drift.
        QTRY_VERIFY(frame.height() < withBar.height());
        QVERIFY(frame.RunCommand(CmdShowToolBars));
        QTRY_COMPARE(frame.size(), withBar);
    }

    void splashShowsOnceAndClosesOnAClick() {
        AppFixture fixture;
        CSyncFrame& frame = fixture.Frame();
        frame.show();
        frame.ShowSplash(false);
        QVERIFY(!CSplashWindow::Current());
        frame.ShowSplash(true);
        // The pointer becomes null when the window is deleted, so the last check waits for its
        // destruction and not merely for it to be hidden.
        QPointer<CSplashWindow> splash = CSplashWindow::Current();
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(splash->frameGeometry().center(), frame.frameGeometry().center());
        // A second request while the splash is up must leave the same window in place.
        frame.ShowSplash(true);
        QCOMPARE(CSplashWindow::Current(), splash.data());
        QTest::mouseClick(splash, Qt::RightButton);
        QTRY_VERIFY(!splash);
    }

    void switchingViewsKeepsEachViewsRectangle() {
        SiteFixture fixture;
        QVERIFY(fixture.OpenSite("a.vlt"));
        bool loggedOn = false;
        CSyncFrame& frame = fixture.Frame();
        // A label serves as the manual view. The second function reads `loggedOn` each time it is
        // called, so the test can change the answer between commands.
        frame.SetManualView({[](QWidget* parent) { return new QLabel("manual", parent); },
                             [&loggedOn] { return loggedOn; }});
        frame.show();
        frame.move(50, 40);
        const QSize autoSize = frame.size();

        QVERIFY(frame.RunCommand(CmdManualView));
        QCOMPARE(frame.CurrentView(), int(CmdManualView));
        // The manual view has no rectangle of its own yet, so the window stays where the automatic
        // view had it.
        QCOMPARE(frame.pos(), QPoint(50, 40));
        QVERIFY(!frame.SyncToolBar()->isVisibleTo(&frame));
        QVERIFY(frame.ManualBasicToolBar()->isVisibleTo(&frame));
        QVERIFY(frame.ManualOperationToolBar()->isVisibleTo(&frame));
        QVERIFY(MenuTitles(frame.menuBar()).contains("操作(&O)"));
        // Gives the manual view a place and size that differ from the automatic view's, so a
        // mix-up of the two rectangles shows below.
        frame.setGeometry(120, 90, autoSize.width() + 200, autoSize.height() + 150);

        loggedOn = true;
        // While logged on the switch is refused and the command reports false; once the session is
        // over the same command works.
        QVERIFY(!frame.RunCommand(CmdAutoView));
        loggedOn = false;
        QVERIFY(frame.RunCommand(CmdAutoView));
        QCOMPARE(frame.CurrentView(), int(CmdAutoView));
        QCOMPARE(frame.pos(), QPoint(50, 40));
        QCOMPARE(frame.size(), autoSize);
        QVERIFY(!MenuTitles(frame.menuBar()).contains("操作(&O)"));
        QVERIFY(frame.SyncToolBar()->isVisibleTo(&frame));

        QVERIFY(frame.RunCommand(CmdManualView));
        // The manual view returns to the rectangle it was left with: at 120, 90 and larger than
        // the automatic view by 200 by 150, although the window had the other size in between.
        QCOMPARE(frame.geometry().topLeft(), QPoint(120, 90));
        QCOMPARE(frame.size(), autoSize + QSize(200, 150));
        QCOMPARE(frame.statusBar()->currentMessage(), QString("ビュー切り替え完了"));
    }
};

// Creates the application object that the widgets and the translations need, then runs the slots.
// The include after it brings in the meta-object code, needed here because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
