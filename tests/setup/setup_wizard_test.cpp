/*
 * Drives the setup wizard page by page as a user would, by setting its widgets and calling next()
 * or back(), and checks the page reached, the message boxes and the folders made. Home, data
 * folder and settings file are temporary ones shared by all the tests here. Each wizard starts
 * from the install record in those settings, so most tests write a record first to choose the
 * folder and group it proposes.
 */
#include "platform/settings_store.h"
#include "setup/background_window.h"
#include "setup/install_layout.h"
#include "setup/setup_wizard.h"
#include "support/temp_dir.h"
#include "ui/message_box_spy.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>

class SetupWizardTest : public QObject {
    Q_OBJECT

  private:
    TempDir m_home;
    // One file for the whole run: a record written by one test is seen by the next. Qt Test runs
    // the slots in the order they are declared, so the test that expects the defaults has to stay
    // ahead of those that write a record.
    ScopedSettingsFile m_settings;

    void Next(SetupWizard& wizard) { wizard.next(); }

    // Finds a widget by type and position among the page's children, so a widget added to a page
    // can shift the index. An index past the end gives a null pointer.
    template <typename T> T* Child(SetupWizard& wizard, int page, int index = 0) {
        return wizard.page(page)->findChildren<T*>().value(index);
    }

  private slots:
    void initTestCase() {
        // Resources linked in from a static library are not registered by themselves; this call
        // does it.
        Q_INIT_RESOURCE(setup_pictures);
        // Set before any wizard exists, because the proposed folder is below HOME and the program
        // groups are looked up below XDG_DATA_HOME.
        qputenv("HOME", m_home.Path().c_str());
        qputenv("XDG_DATA_HOME", (m_home / "data").c_str());
        // An existing program group, the one entry that the group page is later expected to list.
        std::filesystem::create_directories(m_home / "data/applications/Office");
    }

    void ProposesTheRecordedFolderAndGroup() {
        SettingsStore store;
        {
            // Nothing is recorded yet, so this wizard falls back to a folder in HOME and the group
            // "Veltrane".
            SetupWizard first(store);
            QCOMPARE(first.Choice().folder, m_home / "Veltrane");
            QCOMPARE(first.Choice().group, std::string("Veltrane"));
        }
        WriteInstallRecord(store, {"/opt/v", "Tools"});
        SetupWizard second(store);
        QCOMPARE(second.Choice().folder, std::string("/opt/v"));
        QCOMPARE(second.Choice().group, std::string("Tools"));
    }

    void BackFromTheGroupPageSkipsTheUnchosenCustomPage() {
        SettingsStore store;
        // The recorded folder exists, so the folder page lets the wizard pass without asking to
        // create it.
        WriteInstallRecord(store, {m_home.Path(), "Veltrane"});
        for (const bool custom : {false, true}) {
            SetupWizard wizard(store);
            wizard.show();
            Next(wizard);
            Next(wizard);
            QCOMPARE(wizard.currentId(), int(SetupWizard::Type));
            // Button 2 is the custom type. With button 0 the wizard goes from Type straight to
            // Group, and back() has to retrace that way instead of stopping at a page never shown.
            Child<QRadioButton>(wizard, SetupWizard::Type, custom ? 2 : 0)->setChecked(true);
            Next(wizard);
            QCOMPARE(wizard.currentId(), int(custom ? SetupWizard::Custom : SetupWizard::Group));
            if (custom)
                Next(wizard);
            wizard.back();
            QCOMPARE(wizard.currentId(), int(custom ? SetupWizard::Custom : SetupWizard::Type));
        }
    }

    void TheFolderPageRefusesAFileAndCreatesAMissingFolder() {
        SettingsStore store;
        SetupWizard wizard(store);
        wizard.show();
        Next(wizard);
        WriteFile(m_home / "file", "x");
        auto* edit = Child<QLineEdit>(wizard, SetupWizard::Folder);
        {
            // The spy lives in its own block so that the one below, with its prepared answer,
            // replaces it.
            MessageBoxSpy spy;
            edit->setText(QString::fromStdString(m_home / "file"));
            Next(wizard);
            QCOMPARE(wizard.currentId(), int(SetupWizard::Folder));
            QVERIFY(spy.texts.value(0).startsWith("指定したパス名のファイルが既にあります。"));
        }
        // Ok agrees to the question whether to create the folder. Both "new" and "inst" are
        // missing, so the parent has to be made too.
        MessageBoxSpy spy({QMessageBox::Ok});
        edit->setText(QString::fromStdString(m_home / "new/inst"));
        Next(wizard);
        QCOMPARE(wizard.currentId(), int(SetupWizard::Type));
        QVERIFY(std::filesystem::is_directory(m_home / "new/inst"));
        QVERIFY(spy.texts.value(0).contains("作成しますか"));
    }

    void TheGroupPageRefusesAPathAndCopiesAListedGroup() {
        SettingsStore store;
        WriteInstallRecord(store, {m_home.Path(), "Veltrane"});
        SetupWizard wizard(store);
        wizard.show();
        // Welcome, Folder and Type are passed; with the type left as proposed, the custom page is
        // skipped.
        for (int i = 0; i < 3; ++i)
            Next(wizard);
        QCOMPARE(wizard.currentId(), int(SetupWizard::Group));
        auto* list = Child<QListWidget>(wizard, SetupWizard::Group);
        QCOMPARE(list->count(), 1);
        // The signal is emitted directly, which spares the test a mouse click at the entry's
        // position.
        list->itemClicked(list->item(0));
        auto* edit = Child<QLineEdit>(wizard, SetupWizard::Group);
        QCOMPARE(edit->text(), QString("Office"));
        MessageBoxSpy spy;
        // The slash would make the name a path, so one message appears and the page stays.
        edit->setText("a/b");
        Next(wizard);
        QCOMPARE(wizard.currentId(), int(SetupWizard::Group));
        QCOMPARE(spy.texts.size(), 1);
    }

    // Custom without the program: every step says it skips, and only Redist is made.
    void WithoutTheProgramEveryStepSkips() {
        SettingsStore store;
        const std::string folder = m_home / "skip";
        std::filesystem::create_directories(folder);
        WriteInstallRecord(store, {folder, "Veltrane"});
        SetupWizard wizard(store);
        wizard.show();
        Next(wizard);
        Next(wizard);
        Child<QRadioButton>(wizard, SetupWizard::Type, 2)->setChecked(true);
        Next(wizard);
        // The first check box stands for the program; without it the steps that follow have
        // nothing to install.
        Child<QCheckBox>(wizard, SetupWizard::Custom, 0)->setChecked(false);
        Next(wizard);
        Next(wizard);
        QCOMPARE(wizard.currentId(), int(SetupWizard::Progress));
        QCOMPARE(wizard.buttonText(QWizard::FinishButton), QString("開始"));
        MessageBoxSpy spy;
        wizard.button(QWizard::FinishButton)->click();
        // The click starts the work, and the wizard closes itself at the end, so the test keeps
        // the event loop running until then.
        QTRY_VERIFY(!wizard.isVisible());
        QCOMPARE(spy.texts, QStringList{"無事ｾｯﾄｱｯﾌﾟが完了しました。"});
        const QString text = Child<QLabel>(wizard, SetupWizard::Progress, 0)->text();
        for (const char* line : {"ﾌﾟﾛｸﾞﾗﾑをｽｷｯﾌﾟ", "ﾏｲｻｲﾄをｽｷｯﾌﾟ", "ﾛｸﾞをｽｷｯﾌﾟ", "ｷｬｯｼｭをｽｷｯﾌﾟ",
                                 "etcをｽｷｯﾌﾟ", "ｸﾞﾙｰﾌﾟの登録をｽｷｯﾌﾟ"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        QVERIFY(!wizard.StartProgram());
        QVERIFY(std::filesystem::is_directory(folder + "/Redist"));
        QVERIFY(!std::filesystem::exists(folder + "/Program"));
        QVERIFY(!std::filesystem::exists(m_home / "data/applications/Veltrane"));
    }

    // VELTRANE_SCREENSHOTS=DIR saves the background window and every page (run under Xvfb).
    void Screenshots() {
        const QString dir = qEnvironmentVariable("VELTRANE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("VELTRANE_SCREENSHOTS is not set");
        SettingsStore store;
        WriteInstallRecord(store, {m_home.Path(), "Veltrane"});
        BackgroundWindow background("Veltrane Ver 0.1.0 セットアップ");
        background.resize(1024, 640);
        background.show();
        SetupWizard wizard(store, &background);
        wizard.show();
        // A window not yet shown on the screen would give an empty or half-drawn picture.
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        wizard.move(background.geometry().center() - wizard.rect().center());
        QTest::qWait(200);
        background.grab().save(dir + "/setup-background.png");
        const char* names[] = {"welcome", "folder", "type", "custom", "group", "progress"};
        for (const int id : {0, 1, 2, 3, 4, 5}) {
            // Without the custom type the wizard would skip page 3, and the later pictures would
            // be saved under the wrong names.
            if (id == SetupWizard::Type)
                Child<QRadioButton>(wizard, SetupWizard::Type, 2)->setChecked(true);
            QTest::qWait(100);
            wizard.grab().save(dir + "/setup-" + names[id] + ".png");
            Next(wizard);
        }
    }
};

QTEST_MAIN(SetupWizardTest)
#include "setup_wizard_test.moc"
