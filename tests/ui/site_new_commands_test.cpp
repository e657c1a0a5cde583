/*
 * Drives the commands that register a new site and edit an existing one, through their real
 * dialogs, as a user would. Each command blocks while its dialog is open, so a test first sets up
 * a NextDialog, whose timer fires inside the dialog's event loop, fills the fields and closes it;
 * only then does the command return. The commands work on a FakeDocument that logs the calls made
 * to it. Connection counts are kept in the settings store, which is a fresh file for each test.
 * The last test goes on to save, reload and mirror the registered site to a local FTP server.
 */
#include "ui/site_commands.h"
#include "ui/site_new_host_page.h"

#include "message_box_spy.h"
#include "site/connection_count.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QWizard>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {
// Stands in for the application's document. `calls` keeps the order of the calls, so a test can
// tell both what a command did and what it left alone.
class FakeDocument : public SiteCommandDocument {
  public:
    SiteDocumentFields& Fields() override { return fields; }
    CSyncFtpSite& Site() override { return *site; }
    bool NewDocument() override {
        calls << "new";
        // Replaces the site object, so a reference taken through Site() earlier is dangling after
        // this call; fetch it anew.
        site = std::make_unique<CSyncFtpSite>();
        fields = SiteDocumentFields();
        return true;
    }
    bool ForgetPath() override {
        calls << "forget";
        return true;
    }
    void SetTitle(const std::string& title) override {
        calls << "title " + QString::fromStdString(title);
    }
    void MarkModifiedAndNotify() override { calls << "modified"; }

    std::unique_ptr<CSyncFtpSite> site = std::make_unique<CSyncFtpSite>();
    SiteDocumentFields fields;
    QStringList calls;
};

QWidget* CurrentWizardPage(QWizard* wizard) {
    return wizard->currentPage();
}

// Types over what the field holds. With an empty `text` no key is sent, so the old text stays:
// this cannot clear a field.
void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

struct Logon {
    QString host = "ftp.example.jp", user = "me", password = "secret";
    int transport = -1; // the entry chosen in the transport list; -1 leaves the offered one
};

// Fills the wizard's pages as a new user does and presses Finish.
void RegisterSite(QWizard* wizard, const QString& localFolder, const Logon& logon = Logon()) {
    // The name typed here becomes the registered name and the document's title.
    QTest::keyClicks(CurrentWizardPage(wizard)->findChild<QComboBox*>(), "Example");
    wizard->button(QWizard::NextButton)->click();
    // The fields have no names to look for; they are told apart by their order, here host, user,
    // password. A field added to the page ahead of these shifts the indexes.
    QList<QLineEdit*> fields = CurrentWizardPage(wizard)->findChildren<QLineEdit*>();
    Type(fields[0], logon.host);
    Type(fields[1], logon.user);
    Type(fields[2], logon.password);
    if (logon.transport >= 0) {
        CurrentWizardPage(wizard)->findChild<QComboBox*>()->setCurrentIndex(logon.transport);
    }
    wizard->button(QWizard::NextButton)->click();
    // Next has changed the current page, so its fields are looked up again: the local folder, then
    // the host folder.
    Type(CurrentWizardPage(wizard)->findChildren<QLineEdit*>()[0], localFolder);
    Type(CurrentWizardPage(wizard)->findChildren<QLineEdit*>()[1], "www");
    // Page 6 is the one with Finish. A page that refuses its values keeps the id as it is, so what
    // is typed above must be valid for the loop to end.
    while (wizard->currentId() < 6) {
        wizard->button(QWizard::NextButton)->click();
    }
    wizard->button(QWizard::FinishButton)->click();
}

void Accept(QDialog* dialog) {
    FindButton(dialog, "OK")->click();
}
} // namespace

class SiteNewCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function and again before each data row, so a count
    // stored by one row is not there for the next.
    void init() {
        m_settings = std::make_unique<ScopedSettingsFile>();
        CSiteNewHost::SetTlsProbe(
            [](const std::string&, std::uint16_t) { return TlsOffer::Offered; });
    }
    // Ends the settings scope before the next init opens one. The assignment in init alone would
    // build the new object while the old one still lived.
    void cleanup() { m_settings.reset(); }

    void wizardRegistersANewSite() {
        FakeDocument document;
        // The wizard has no field for these two, so they are set to see that registering keeps
        // them.
        document.site->Mirror().lockCheck = 1;
        document.site->Mirror().reserved2 = 7;
        NextDialog drive([this](QDialog* dialog) {
            RegisterSite(qobject_cast<QWizard*>(dialog), QString::fromStdString(m_dir.Path()));
        });
        QVERIFY(NewSiteCommand(nullptr, document, m_dir / "none.txt"));
        QVERIFY(drive.Seen());
        // No "new" or "forget": nothing was loaded, so there was nothing to discard and no
        // question to ask.
        QCOMPARE(document.calls, QStringList({"title Example", "modified"}));
        QVERIFY(document.fields.loaded);
        QCOMPARE(document.fields.registeredName, std::string("Example"));
        QCOMPARE(document.site->Connection().host, std::string("ftpes://ftp.example.jp"));
        QCOMPARE(document.site->Connection().password, std::string("secret"));
        QCOMPARE(document.site->Mirror().localFolder, m_dir.Path());
        QCOMPARE(document.site->Mirror().hostFolder, std::string("www"));
        QCOMPARE(document.site->Connection().connectTimeoutMs, 60000);
        QCOMPARE(document.site->Mirror().lockCheck, 1);
        QCOMPARE(document.site->Mirror().reserved2, 7);
    }

    void finishingWithoutAChangeTakesNothingOver() {
        FakeDocument document;
        // These values let each page pass with nothing typed, so Finish is reached without a
        // change.
        document.fields.registeredName = "Kept";
        document.site->Connection().host = "ftp.kept.jp";
        document.site->Connection().user = "me";
        document.site->Mirror().localFolder = m_dir.Path();
        document.site->Mirror().hostFolder = "www";
        // Not a whole number of seconds: if it were taken over by way of seconds, it would come
        // back as 1000.
        document.site->Connection().connectTimeoutMs = 1500;
        NextDialog drive([](QDialog* dialog) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            while (wizard->currentId() < 6) {
                wizard->button(QWizard::NextButton)->click();
            }
            wizard->button(QWizard::FinishButton)->click();
        });
        // Finish alone is not enough for success: the command returns false when the values are as
        // they were.
        QVERIFY(!NewSiteCommand(nullptr, document, m_dir / "none.txt"));
        QVERIFY(drive.Seen());
        QVERIFY(!document.fields.loaded);
        QVERIFY(document.calls.isEmpty());
        QCOMPARE(document.site->Connection().connectTimeoutMs, 1500);
    }

    void aLoadedSiteAsksWhetherToDiscardIt_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("hostShown");
        // Yes empties the document, so the wizard's host field is blank. No only drops the path,
        // and the wizard opens with the old values as a start for the new site.
        QTest::newRow("yes starts empty") << int(QMessageBox::Yes) << "new"
                                          << "";
        QTest::newRow("no starts from a copy") << int(QMessageBox::No) << "forget"
                                               << "ftp.old.jp";
    }
    void aLoadedSiteAsksWhetherToDiscardIt() {
        QFETCH(int, answer);
        FakeDocument document;
        document.fields.loaded = true;
        document.fields.registeredName = "Old";
        document.site->Connection().host = "ftp.old.jp";
        // Both helpers run at once without clashing: the spy takes message boxes only, and
        // NextDialog passes them over and waits for the wizard.
        MessageBoxSpy spy({QMessageBox::StandardButton(answer)});
        QString hostShown;
        NextDialog drive([&hostShown](QDialog* dialog) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            QTest::keyClicks(wizard->currentPage()->findChild<QComboBox*>(), "New");
            wizard->button(QWizard::NextButton)->click();
            hostShown = wizard->currentPage()->findChild<QLineEdit*>()->text();
            // The wizard is given up once the host has been read, so the command returns false.
            dialog->reject();
        });
        QVERIFY(!NewSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(spy.texts, QStringList{"既に登録されている内容を破棄しますか？"});
        QCOMPARE(spy.icons[0], QMessageBox::Question);
        // The whole log is compared, so this also shows that no "modified" followed the cancelled
        // wizard.
        QTEST(document.calls.join(','), "call");
        QTEST(hostShown, "hostShown");
    }

    void editingShowsTimeOutsInSecondsAndStoresThemBack() {
        FakeDocument document;
        FillValidSite(document);
        // Chosen to show the rounding: 1500 ms appears as 1 second and is stored back as 1000 ms.
        document.site->Connection().connectTimeoutMs = 1500;
        int shown = -1;
        NextDialog drive([&shown](QDialog* dialog) {
            dialog->findChild<QTabWidget*>()->setCurrentIndex(7);
            QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
            shown = spins[0]->value();
            // Raises the retries from 5 to 6. Without a real change OK would store nothing, and
            // the time-out would stay 1500.
            QTest::keyClick(spins[1], Qt::Key_Up);
            Accept(dialog);
        });
        QVERIFY(EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(shown, 1);
        QCOMPARE(document.site->Connection().connectTimeoutMs, 1000);
        QCOMPARE(document.site->Connection().connectRetries, 6);
        QCOMPARE(document.site->Connection().dataTimeoutMs, 60000);
        QCOMPARE(document.calls, QStringList{"modified"});
        // Editing does not turn the document into a loaded one.
        QVERIFY(!document.fields.loaded);
    }

    // The count lives in the settings store, by host, port and user: the document keeps none.
    void editingShowsTheConnectionCountAndStoresItForTheSite() {
        FakeDocument document;
        FillValidSite(document);
        // Stored under the same host, port and user that the dialog will look up.
        StoreConnections(document.site->Connection(), 3);
        int shown = -1;
        NextDialog drive([&shown](QDialog* dialog) {
            dialog->findChild<QTabWidget*>()->setCurrentIndex(7);
            // The count is the last spin box of the dialog; one added after it would be taken
            // instead.
            QSpinBox* count = dialog->findChildren<QSpinBox*>().last();
            shown = count->value();
            QTest::keyClick(count, Qt::Key_Up);
            Accept(dialog);
        });
        QVERIFY(EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(shown, 3);
        QCOMPARE(StoredConnections(document.site->Connection()), 4);
        // Only the user differs now, which is enough to make it another account, with no count
        // stored.
        document.site->Connection().user = "someone else";
        QCOMPARE(StoredConnections(document.site->Connection()), kDefaultConnections);
    }

    // The wizard shows no count: the account's stored one stays for the new site.
    void wizardLeavesTheAccountsStoredCount() {
        FakeDocument first;
        NextDialog register1([this](QDialog* dialog) {
            RegisterSite(qobject_cast<QWizard*>(dialog), QString::fromStdString(m_dir.Path()));
        });
        QVERIFY(NewSiteCommand(nullptr, first, m_dir / "none.txt"));
        // Stored between the two registrations, under the account that both of them use.
        StoreConnections(first.site->Connection(), 4);
        FakeDocument second;
        NextDialog register2([this](QDialog* dialog) {
            RegisterSite(qobject_cast<QWizard*>(dialog), QString::fromStdString(m_dir.Path()));
        });
        QVERIFY(NewSiteCommand(nullptr, second, m_dir / "none.txt"));
        QCOMPARE(StoredConnections(second.site->Connection()), 4);
    }

    // A site moved to another user takes its count along, unless that account has a count of
    // its own: that one is shown and kept. The old account's count stays as it was.
    void movingTheSiteToAnotherAccountLosesNoCount_data() {
        QTest::addColumn<int>("othersCount"); // 0: none stored
        QTest::addColumn<int>("expected");
        // With nothing stored for the other account, the 3 of the first one moves along; with 1
        // stored there, the 1 wins over the 3.
        QTest::newRow("the other account has none") << 0 << 3;
        QTest::newRow("the other account has its own") << 1 << 1;
    }
    void movingTheSiteToAnotherAccountLosesNoCount() {
        QFETCH(int, othersCount);
        FakeDocument document;
        FillValidSite(document);
        StoreConnections(document.site->Connection(), 3);
        // A copy that differs in the user only, to read and write the other account's count
        // without touching the document.
        SiteConnection other = document.site->Connection();
        other.user = "other";
        if (othersCount > 0)
            StoreConnections(other, othersCount);
        int shown = -1;
        NextDialog drive([&shown](QDialog* dialog) {
            auto* tabs = dialog->findChild<QTabWidget*>();
            tabs->setCurrentIndex(1);
            Type(tabs->currentWidget()->findChildren<QLineEdit*>()[1], "other");
            tabs->setCurrentIndex(7);
            // Read after the user was changed on the other tab: the count shown must already be
            // that of the new account.
            shown = tabs->currentWidget()->findChildren<QSpinBox*>().last()->value();
            Accept(dialog);
        });
        QVERIFY(EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(document.site->Connection().user, std::string("other"));
        QTEST(shown, "expected");
        QTEST(StoredConnections(other), "expected");
        QCOMPARE(StoredConnections(document.site->Connection()), shown);
        // Puts the first user back to look up the old account's count, which the move must leave
        // at 3.
        document.site->Connection().user = "me";
        QCOMPARE(StoredConnections(document.site->Connection()), 3);
    }

    // The count takes 1 to 8 only: what else is typed is not taken, the field shows the count
    // it had again, and OK keeps it.
    void aCountOutOfRangeIsNotTaken_data() {
        QTest::addColumn<QString>("typed");
        for (const char* typed : {"0", "-3", "9", "99", "abc", ""})
            QTest::newRow(typed) << typed;
    }
    void aCountOutOfRangeIsNotTaken() {
        QFETCH(QString, typed);
        FakeDocument document;
        FillValidSite(document);
        StoreConnections(document.site->Connection(), 3);
        int shown = -1;
        MessageBoxSpy spy;
        NextDialog drive([&](QDialog* dialog) {
            dialog->findChild<QTabWidget*>()->setCurrentIndex(7);
            QList<QSpinBox*> spins = dialog->findChildren<QSpinBox*>();
            QTest::keyClick(spins[1], Qt::Key_Up); // a change to take over
            QSpinBox* count = spins.last();
            // Selecting the text makes the first accepted key replace the 3 instead of adding to
            // it. In the row with the empty string no key is sent at all, and the 3 simply stays.
            count->setFocus();
            count->selectAll();
            QTest::keyClicks(count, typed);
            Accept(dialog);
            // The dialog still exists after OK, because the command's modal loop cannot return
            // before this function does.
            shown = count->value();
            QCOMPARE(count->text(), QString("3"));
        });
        QVERIFY(EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(shown, 3);
        QCOMPARE(StoredConnections(document.site->Connection()), 3);
        // The spy would answer a box and let the test go on, so its empty list is what proves that
        // the bad input raised no message.
        QCOMPARE(spy.texts, QStringList());
    }

    void okWithoutAChangeTakesNothingOver() {
        FakeDocument document;
        FillValidSite(document);
        // The time-out tab shows this as 1 second. Opening the tab and pressing OK must not write
        // 1000 back.
        document.site->Connection().connectTimeoutMs = 1500;
        NextDialog drive([](QDialog* dialog) {
            // Tab 0 is open from the start; the loop opens the others, so that each page has
            // loaded its values before OK.
            for (int tab = 1; tab < 9; ++tab) {
                dialog->findChild<QTabWidget*>()->setCurrentIndex(tab);
            }
            Accept(dialog);
        });
        QVERIFY(!EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QVERIFY(drive.Seen());
        QCOMPARE(document.site->Connection().connectTimeoutMs, 1500);
        QVERIFY(document.calls.isEmpty());
    }

    void cancelTakesNothingOver() {
        FakeDocument document;
        FillValidSite(document);
        NextDialog drive([](QDialog* dialog) {
            // Makes a real change first, so that the cancel has something to throw away.
            Type(dialog->findChildren<QLineEdit*>()[0], "Renamed");
            dialog->reject();
        });
        QVERIFY(!EditSiteCommand(nullptr, document, m_dir / "none.txt"));
        QCOMPARE(document.fields.registeredName, std::string("site"));
    }

    void registeredSiteIsSavedAndMirroredToTheHost() {
        FtpTestServer server;
        QVERIFY2(server.Started(), server.Error().c_str());
        // Made beforehand, as the host folder that the wizard registers.
        std::filesystem::create_directory(server.Root() + "/www");
        WriteFile(m_dir / "index.htm", "home");
        WriteFile(m_dir / "img/logo.png", "png");

        FakeDocument document;
        // Picks the first transport entry. The one offered by default follows the TLS answer set
        // in init, which says nothing about this server.
        const Logon logon{"127.0.0.1", QString::fromStdString(server.User()),
                          QString::fromStdString(server.Password()), 0};
        NextDialog wizard([this, &logon](QDialog* dialog) {
            RegisterSite(qobject_cast<QWizard*>(dialog), QString::fromStdString(m_dir.Path()),
                         logon);
        });
        QVERIFY(NewSiteCommand(nullptr, document, m_dir / "none.txt"));
        // The port, passive mode and a fixed time difference are on the advanced tab.
        NextDialog edit([&server](QDialog* dialog) {
            dialog->findChild<QTabWidget*>()->setCurrentIndex(8);
            QWidget* page = dialog->findChild<QTabWidget*>()->currentWidget();
            QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
            Type(fields[0], QString::number(server.Port()));
            Type(fields[2], "+0.0");
            FindButton(page, "PASSIVEﾓｰﾄﾞを使う")->click();
            Accept(dialog);
        });
        QVERIFY(EditSiteCommand(nullptr, document, m_dir / "none.txt"));

        // The site goes through a file and into a new object, so the transfer below uses what was
        // saved and not what the dialogs left in memory.
        TempDir documents;
        std::vector<std::string> messages;
        const std::string path = documents / "example.vlt";
        QVERIFY(SaveSiteDocument(path, document.Site().Record(), document.Fields(), messages));
        SiteRecord record;
        SiteDocumentFields fields;
        QVERIFY(LoadSiteDocument(path, record, fields, messages));
        CSyncFtpSite site;
        site.SetRecord(record);
        QCOMPARE(fields.registeredName, std::string("Example"));

        ScriptedPrompter prompter;
        RecordingOutput output;
        // The worker gets pointers to the two locals, so both must stay alive for as long as it
        // runs.
        QVERIFY(site.Start(SyncEnvironment{&prompter, &output, {}, false}));
        // Keeps the event loop running while it waits, for 30 seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(site.WorkerEnded(), 30000);
        // An exit code other than 0 means success here. On failure the last line of output becomes
        // the test's message.
        QVERIFY2(site.ExitCode() != 0, output.lines.empty() ? "" : output.lines.back().c_str());
        QCOMPARE(ReadFile(server.Root() + "/www/index.htm"), std::string("home"));
        QCOMPARE(ReadFile(server.Root() + "/www/img/logo.png"), std::string("png"));
        // index.htm and img/logo.png make 2; the folder img is not counted.
        QCOMPARE(site.Counters().filesToHost, 2);
    }

  private:
    // Gives the dialogs the values they need to accept OK. It writes to the members directly, so
    // `calls` stays empty, and it leaves the document not loaded.
    void FillValidSite(FakeDocument& document) {
        document.fields.registeredName = "site";
        document.site->Connection().host = "ftp.example.jp";
        document.site->Connection().user = "me";
        document.site->Mirror().localFolder = m_dir.Path();
        document.site->Mirror().hostFolder = "www";
    }

    // One folder for the whole run: files written by one test are still there in the next.
    // "none.txt" is not among them, so the commands get the path of a file that does not exist.
    TempDir m_dir;
    std::unique_ptr<ScopedSettingsFile> m_settings;
};

QTEST_MAIN(SiteNewCommandsTest)
#include "site_new_commands_test.moc"
