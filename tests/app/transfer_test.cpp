// Transfers of the main window against a loopback FTP server: closing is refused while the
// worker runs, and a successful run chains to the next site and ends the program.
#include "../ui/message_box_spy.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "platform/settings_store.h"
#include "site_fixture.h"
#include "support/temp_dir.h"
#include "ui/command_ids.h"
#include "ui/command_rules.h"
#include "ui/sync_log_tab.h"
#include "ui/sync_progress_tab.h"
#include "ui/sync_view.h"

#include <QDeadlineTimer>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct AppFixture {
    AppFixture() {
        store.WriteInt("SyncProp", "EnableLoging", 0);
        app = std::make_unique<CVeltraneApp>(store);
        app->Frame().show();
    }
    ScopedSettingsFile settings;
    SettingsStore store;
    std::unique_ptr<CVeltraneApp> app;
};

constexpr int kRunTimeoutMs = 30000;

// Polls `condition` until it holds once. QTRY_VERIFY checks again after the loop, and a watch
// may have begun the next write by then (a cache file saved through a temporary one).
bool Eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(kRunTimeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The FTP command log of the sync view, for a failure's message.
QByteArray CommandLog(CSyncFrame& frame) {
    QStringList lines;
    const QListWidget* list = frame.SyncView().LogTab()->List();
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines.join('\n').toUtf8();
}

} // namespace

class TransferTest : public QObject {
    Q_OBJECT
  private slots:
    void closingIsRefusedWhileTheWorkerRuns() {
        AppFixture fixture;
        FtpTestServer server;
        QVERIFY2(server.Started(), server.Error().c_str());
        TempDir dir;
        WriteSampleSite(dir / "local", "one");
        TestSite site = Local(dir / "local");
        site.storePassword = false; // the worker waits on the password question
        QVERIFY(WriteTestSite(dir / "a.vlt", server, site));
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        CSyncFrame& frame = fixture.app->Frame();

        MessageBoxSpy spy;
        bool closedWhileAsked = true;
        NextDialog onPassword([&](QDialog* dialog) {
            QVERIFY(frame.CurrentCommandState().transferRunning);
            QVERIFY(!frame.Action(CmdRun)->isEnabled());
            QVERIFY(frame.Action(CmdStop)->isEnabled());
            QVERIFY(!frame.Action(CmdSiteOpen)->isEnabled());
            closedWhileAsked = frame.close();
            dialog->reject();
        });
        QVERIFY(frame.RunCommand(CmdRun));
        QTRY_VERIFY_WITH_TIMEOUT(onPassword.Seen(), kRunTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.SyncView().TransferRunning(), kRunTimeoutMs);
        QVERIFY(!closedWhileAsked);
        QVERIFY(spy.texts.contains("現在転送中です。中止してから終了させてください。"));
        QVERIFY(frame.isVisible());
        QVERIFY(frame.Action(CmdRun)->isEnabled());
        QVERIFY(frame.close());
    }

    void successfulRunChainsToTheNextSiteAndQuits() {
        AppFixture fixture;
        FtpTestServer first, second;
        QVERIFY2(first.Started(), first.Error().c_str());
        QVERIFY2(second.Started(), second.Error().c_str());
        TempDir dir;
        WriteSampleSite(dir / "one", "one");
        WriteSampleSite(dir / "two", "two");
        WriteFile(dir / "two/images/logo.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
        TestSite last = Local(dir / "two");
        last.quit = true;
        QVERIFY(WriteTestSite(dir / "two.vlt", second, last));
        TestSite chained = Local(dir / "one");
        chained.nextSitePath = dir / "two.vlt";
        QVERIFY(WriteTestSite(dir / "one.vlt", first, chained));
        QVERIFY(fixture.app->OpenDocumentFile(dir / "one.vlt"));

        CSyncFrame& frame = fixture.app->Frame();
        QVERIFY(frame.RunCommand(CmdRun));
        QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), kRunTimeoutMs);
        QCOMPARE(fixture.app->Doc().Title(), std::string("two.vlt"));
        QCOMPARE(FileTree(first.Root()), FileTree(dir / "one"));
        QCOMPARE(FileTree(second.Root()), FileTree(dir / "two"));
        QVERIFY(frame.SyncView().LogTab() != nullptr);
    }

    // The watch toggle on a real site: the first transfer, then a saved file reaches the host;
    // closing the window ends the watch, and the window closes once it has.
    void watchKeepsTheHostInStepAndClosingEndsIt() {
        AppFixture fixture;
        FtpTestServer server;
        QVERIFY2(server.Started(), server.Error().c_str());
        TempDir dir;
        WriteSampleSite(dir / "local", "one");
        QVERIFY(WriteTestSite(dir / "a.vlt", server, Local(dir / "local")));
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        CSyncFrame& frame = fixture.app->Frame();
        // The watch keeps its run lock file beside the cache file all along.
        const auto site = [&dir] {
            auto tree = FileTree(dir / "local");
            std::erase_if(tree, [](const auto& entry) { return entry.first.ends_with(".lock"); });
            return tree;
        };
        const auto inStep = [&] { return FileTree(server.Root()) == site(); };
        frame.SyncView().WatchButton()->click();
        QVERIFY2(Eventually(inStep), CommandLog(frame));
        WriteFile(dir / "local/news/2027.html", "<p>new</p>\n");
        QVERIFY2(Eventually(inStep), CommandLog(frame));
        QVERIFY(frame.SyncView().Watching());
        QVERIFY(!frame.Action(CmdRun)->isEnabled());
        QVERIFY(!frame.close());
        QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), kRunTimeoutMs);
        QVERIFY(!frame.SyncView().Watching());
    }

    void successWithoutQuitFlagStaysOpen() {
        AppFixture fixture;
        FtpTestServer server;
        TempDir dir;
        WriteSampleSite(dir / "local", "one");
        QVERIFY(WriteTestSite(dir / "a.vlt", server, Local(dir / "local")));
        QVERIFY(fixture.app->OpenDocumentFile(dir / "a.vlt"));
        CSyncFrame& frame = fixture.app->Frame();
        QVERIFY(frame.RunCommand(CmdRun));
        QTRY_VERIFY_WITH_TIMEOUT(!frame.SyncView().TransferRunning(), kRunTimeoutMs);
        QCOMPARE(FileTree(server.Root()), FileTree(dir / "local"));
        QTest::qWait(100);
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.SyncView().ProgressTab()->Texts().at(1), QString("4 個"));
    }
};

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
