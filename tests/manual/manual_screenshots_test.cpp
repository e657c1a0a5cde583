// Pictures of the manual view for the documentation, taken when VELTRANE_SCREENSHOT_DIR names a
// folder (run under a real display server, e.g. Xvfb with QT_QPA_PLATFORM=xcb).
#include "../app/site_fixture.h"
#include "../ui/message_box_spy.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "manual/file_list_pane.h"
#include "manual/ftp_view2.h"
#include "manual/pane_layout.h"
#include "manual/quick_logon_dialog.h"
#include "manual/recent_addresses.h"
#include "platform/settings_store.h"
#include "ui/command_ids.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Empty when the variable is not set, which is what init() tests for.
QString ScreenshotDir() {
    return qEnvironmentVariable("VELTRANE_SCREENSHOT_DIR");
}

// Polls with qWait so that events are still handled while the host thread works. It returns after
// 20 seconds even if the view is still busy, so callers check the result they need themselves.
void WaitIdle(const FtpView2& view) {
    QElapsedTimer waited;
    waited.start();
    while (view.Busy() && waited.elapsed() < 20000)
        QTest::qWait(10);
}

// The pause lets pending layout and painting finish before the grab. A failed save marks the test
// as failed but leaves only this helper, so the remaining pictures are still tried.
void Save(QWidget& widget, const QString& name) {
    QTest::qWait(300);
    QVERIFY(widget.grab().save(ScreenshotDir() + "/" + name));
}

} // namespace

// Runs the whole program against a loopback server with a sample site and saves a picture at each
// stage. The steps of manualView build on each other: the view must be open before connecting, and
// connected before files are selected and copied.
class ManualScreenshots : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test slot, and a skip here skips that slot.
    void init() {
        if (ScreenshotDir().isEmpty())
            QSKIP("VELTRANE_SCREENSHOT_DIR is not set");
    }

    void manualView() {
        TempDir home;
        // Set before the program object is made, so that what it looks up through HOME falls in
        // the temporary folder.
        qputenv("HOME", QByteArray::fromStdString(home.Path()));
        const std::string local = home / "www.example.jp";
        WriteSampleSite(local, "ローカル");
        WriteFile(local + "/会社案内.html", "<p>会社案内</p>\n");
        WriteFile(local + "/cgi-bin/count.pl", "#!/usr/bin/perl\n");
        ScopedSettingsFile settings;
        SettingsStore store;
        store.WriteInt("FtpView", "ListStyle", 1);
        // Bars as a person would drag them for a window of this size.
        store.WriteBinary("FtpView", "SplitterHorz", EncodeBar({0, 210, 0, 213}));
        // The zero ends are placeholders: fitting the bars to the view stretches them to its full
        // width or height.
        store.WriteBinary("FtpView", "SplitterHorz2", EncodeBar({0, 420, 0, 423}));
        store.WriteBinary("FtpView", "SplitterVert", EncodeBar({200, 0, 203, 0}));
        FtpTestServer server;
        WriteSampleSite(server.Root() + "/public_html", "ホスト");
        WriteFile(server.Root() + "/public_html/製品一覧.html", std::string(2300, 'x'));
        WriteFile(server.Root() + "/public_html/img/logo.png", std::string(14000, 'x'));
        WriteFile(server.Root() + "/public_html/cgi-bin/count.pl", "#!/usr/bin/perl\n");
        TestSite test = Local(local);
        QVERIFY(WriteTestSite(home / "site.vlt", server, test));
        CVeltraneApp app(store);
        MessageBoxSpy boxes;
        CSyncFrame& frame = app.Frame();
        QVERIFY(app.OpenDocumentFile(home / "site.vlt"));
        frame.show();
        QVERIFY(frame.RunCommand(CmdManualView));
        frame.resize(980, 640);
        // The command makes the manual view the central widget. The cast gives null for another
        // widget, hence the check before its use.
        auto* view = qobject_cast<FtpView2*>(frame.centralWidget());
        QVERIFY(view);
        Save(frame, "manual-view-offline.png");

        QVERIFY(frame.RunCommand(CmdConnect));
        WaitIdle(*view);
        QVERIFY(view->OpenHostChild("public_html"));
        WaitIdle(*view);
        // The names can be selected only once the folder's listing has arrived, so this comes
        // after the wait.
        view->HostList()->SelectNames({"index.html", "style.css"});
        view->HostList()->View()->setFocus();
        view->SetFocusSide(true, true);
        Save(frame, "manual-view-connected.png");

        frame.RunCommand(CmdLargeIcons);
        Save(frame, "manual-view-icons.png");
        // Back to the details list for the pictures that follow.
        frame.RunCommand(CmdDetails);

        // A long download in ASCII mode (the server converts it slowly), caught on its way.
        std::string text;
        for (int line = 0; text.size() < 80'000'000; ++line)
            text += "<p>" + std::to_string(line) + "</p>\n";
        WriteFile(server.Root() + "/public_html/access.log", text);
        // The file was written behind the view's back, so the host list must be read again before
        // it can be selected by name.
        frame.RunCommand(CmdReload);
        WaitIdle(*view);
        frame.RunCommand(CmdAscii);
        view->HostList()->SelectNames({"access.log"});
        view->SetFocusSide(true, true);
        QVERIFY(frame.RunCommand(CmdCopyToLocal));
        auto* caption = frame.findChild<QLabel*>("caption");
        QTRY_VERIFY_WITH_TIMEOUT(caption->text().startsWith("<<<"), 20000);
        QTest::qWait(150);
        // Grabbed directly, because Save would wait another 300 ms while the transfer runs on.
        QVERIFY(frame.grab().save(ScreenshotDir() + "/manual-view-copying.png"));
        // Stops the download instead of waiting for it; the view must be idle again before the
        // disconnect.
        FindButton(frame.statusBar(), "中止")->click();
        WaitIdle(*view);
        frame.RunCommand(CmdDisconnect);
        WaitIdle(*view);
    }

    void quickLogon() {
        ScopedSettingsFile settings;
        SettingsStore store;
        // Stored before the dialog is made, since its constructor fills the list from the store.
        // The dialog is only shown, never accepted, so no server is needed.
        SaveRecentAddresses(store, {"ftp.example.jp", "www2.example.ne.jp", "192.0.2.10:2121"});
        CQuickLogonDialog dialog(store);
        dialog.show();
        dialog.AddressBox()->setEditText("ftp.example.jp");
        Save(dialog, "manual-quick-logon.png");
    }
};

QTEST_MAIN(ManualScreenshots)
#include "manual_screenshots_test.moc"
