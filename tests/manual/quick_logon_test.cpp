// Quick logon: the dialog's buttons and recent addresses, and a new site made from an address
// alone that connects at once, typed or picked from the list.
#include "manual/file_list_pane.h"
#include "manual/quick_logon_dialog.h"
#include "manual/recent_addresses.h"
#include "manual_fixture.h"
#include "platform/data_folders.h"
#include "ui/command_ids.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

namespace {

// Fills the dialog's four fields in the order address, user, password, folder.
void Fill(QDialog* dialog, const QString& address, const QString& user, const QString& password) {
    // The cast is not checked at run time, so the dialog passed in must really be a
    // CQuickLogonDialog.
    auto* logon = static_cast<CQuickLogonDialog*>(dialog);
    logon->AddressBox()->setEditText(address);
    // Looking at direct children only leaves out the line edit that lives inside the editable
    // combo box, which would otherwise shift the indexes. What remains is user at 0, password at 1
    // and folder at 2; the folder is left to the caller.
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    edits[0]->setText(user);
    edits[1]->setText(password);
}

} // namespace

class QuickLogonTest : public QObject {
    Q_OBJECT
  private slots:
    void buttonsFillTheFieldsAndClearEmptiesTheList() {
        ScopedSettingsFile settings;
        SettingsStore store;
        SaveRecentAddresses(store, {"old.example.jp", "older.example.jp"});
        CQuickLogonDialog dialog(store);
        QCOMPARE(dialog.AddressBox()->count(), 2);
        // The list is filled from the store, yet the address field starts empty: no recent address
        // is chosen beforehand.
        QCOMPARE(dialog.Address(), std::string());
        FindButton(&dialog, "匿名")->click();
        FindButton(&dialog, "適当")->click();
        QCOMPARE(dialog.User(), std::string("anonymous"));
        QCOMPARE(dialog.Password(), std::string(CQuickLogonDialog::kPlaceholderPassword));
        dialog.AddressBox()->setEditText("new.example.jp");
        // The address is typed before the click so that the checks can tell the two apart: the
        // list drops from 2 to 0 while the field keeps its text.
        FindButton(&dialog, "ｸﾘｱ")->click();
        QCOMPARE(dialog.AddressBox()->count(), 0);
        QCOMPARE(dialog.Address(), std::string("new.example.jp"));
        // After accepting, the store holds the typed address alone, since the two older ones went
        // with the cleared list.
        dialog.accept();
        QCOMPARE(LoadRecentAddresses(store), std::vector<std::string>{"new.example.jp"});

        CQuickLogonDialog cancelled(store);
        cancelled.AddressBox()->setEditText("never.example.jp");
        cancelled.reject();
        QCOMPARE(LoadRecentAddresses(store), std::vector<std::string>{"new.example.jp"});
    }

    void anAddressTypedOrPickedMakesANewSiteAndConnects() {
        ViewFixture fixture;
        // The fixture starts with a loaded site; turning this off makes SiteLoaded() report none
        // until NameNewSite() sets it again.
        fixture.context.loaded = false;
        // The cache file of a site without a local folder lives on between runs.
        const std::string cache = CacheFolder() + "/127.0.0.1_" +
                                  std::to_string(fixture.server.Port()) + "." +
                                  fixture.server.User() + ".cache";
        // A leftover is removed first, so that the removal at the end, which returns true only for
        // a file that existed, proves this run wrote the cache.
        std::filesystem::remove(cache);
        WriteFile(fixture.server.Root() + "/pub/file.txt", "pub");
        FtpView2& view = *fixture.view;
        const QString address = QString("127.0.0.1:%1").arg(fixture.server.Port());
        const QString user = QString::fromStdString(fixture.server.User());
        const QString password = QString::fromStdString(fixture.server.Password());
        QVERIFY(!view.IsEnabled(CmdConnect)); // no site yet
        QVERIFY(view.IsEnabled(CmdQuickLogon));

        NextDialog typed([&](QDialog* dialog) {
            Fill(dialog, address, user, password);
            dialog->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)[2]->setText("/pub");
            dialog->accept();
        });
        view.Run(CmdQuickLogon);
        QVERIFY(fixture.Idle());
        QVERIFY(view.LoggedOn());
        QCOMPARE(fixture.context.namedAs, address.toStdString());
        // The typed "host:port" has been split into its two parts, while namedAs above keeps the
        // whole text. The site is read through the context each time because NewDocument()
        // replaces the object, and a reference taken before the command would dangle.
        QCOMPARE(fixture.context.site->Connection().host, std::string("127.0.0.1"));
        QCOMPARE(int(fixture.context.site->Connection().port), fixture.server.Port());
        QCOMPARE(view.HostFolder(), std::string("/pub"));
        QVERIFY(fixture.Idle());
        QCOMPARE(view.HostList()->Entries().size(), std::size_t(1));
        // No local folder: the host cache file goes to the program's Cache folder.
        QVERIFY(!view.IsEnabled(CmdQuickLogon));

        // Quick logon is disabled during a session, so each further logon has to disconnect and
        // wait first.
        view.Run(CmdDisconnect);
        QVERIFY(fixture.Idle());
        NextDialog picked([&](QDialog* dialog) {
            auto* logon = static_cast<CQuickLogonDialog*>(dialog);
            // The one entry is the address the first logon saved.
            QCOMPARE(logon->AddressBox()->count(), 1);
            logon->AddressBox()->setCurrentIndex(0);
            // Choosing an index also sets the edit text, so currentText() is the picked address
            // and Fill puts the same text back.
            Fill(dialog, logon->AddressBox()->currentText(), user, password);
            dialog->accept();
        });
        view.Run(CmdQuickLogon);
        QVERIFY(fixture.Idle());
        QVERIFY(picked.Seen());
        QVERIFY(view.LoggedOn());
        // Using the same address twice leaves one entry, not two.
        QCOMPARE(LoadRecentAddresses(fixture.context.store),
                 std::vector<std::string>{address.toStdString()});
        view.Run(CmdDisconnect);
        QVERIFY(fixture.Idle());

        // An empty password is asked for at the logon, and not kept in the site.
        NextDialog noPassword([&](QDialog* dialog) {
            Fill(dialog, address, user, "");
            dialog->accept();
        });
        view.Run(CmdQuickLogon);
        // Set up only once Run has returned, so this handler meets the password question, which
        // comes up while Idle() turns the event loop, and not the logon dialog.
        NextDialog asked([&](QDialog* dialog) {
            dialog->findChild<QLineEdit*>()->setText(password);
            dialog->accept();
        });
        QVERIFY(fixture.Idle());
        QVERIFY(asked.Seen());
        QVERIFY(view.LoggedOn());
        QCOMPARE(fixture.context.site->Connection().password, std::string());
        view.Run(CmdDisconnect);
        QVERIFY(fixture.Idle());
        QVERIFY(std::filesystem::remove(cache));
    }
};

QTEST_MAIN(QuickLogonTest)
#include "quick_logon_test.moc"
