// The program ended from outside (SIGTERM, as at a shutdown) in the middle of an unattended run
// on three connections: what it was sending stays under temporary names only, and the next run
// clears them and completes the mirror.
#include "platform/settings_store.h"
#include "site/connection_count.h"
#include "site/sync_ftp_site.h"
#include "site_fixture.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

void StartRun(QProcess& program, const std::string& document) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(VELTRANE_PROGRAM_DIR "/veltrane",
                  {QString::fromStdString(document), "/DoSync", "/NoSplash", "/NoTip"});
}

} // namespace

class QuitMidRunTest : public QObject {
    Q_OBJECT
  private slots:
    void aTerminatedRunLeavesOnlyPartsThatTheNextRunClears() {
        FtpTestServer server(FtpTestServer::Options().Fault("throttle:STOR:200000"));
        QVERIFY2(server.Started(), server.Error().c_str());
        TempDir dir;
        ScopedSettingsFile settings; // the program's too, through the environment
        for (int i = 0; i < 9; ++i)
            WriteFile(dir / ("site/d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".bin"),
                      RandomBytes(std::size_t(150000 + i * 1000), unsigned(i)));
        TestSite site = Local(dir / "site");
        site.quit = true;
        QVERIFY(WriteTestSite(dir / "site.vlt", server, site));
        SettingsStore().WriteInt("SyncProp", "EnableLoging", 0);
        CSyncFtpSite account;
        server.Configure(account);
        StoreConnections(account.Connection(), 3);

        QProcess program;
        StartRun(program, dir / "site.vlt");
        // Two files on the way at least.
        QTRY_VERIFY_WITH_TIMEOUT(Leftovers(server.Root(), dir / "site", true).size() >= 2, 30000);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(Leftovers(server.Root(), dir / "site", false), std::vector<std::string>());

        QProcess next;
        StartRun(next, dir / "site.vlt");
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(FileTree(server.Root()), FileTree(dir / "site"));
        QCOMPARE(Leftovers(server.Root(), dir / "site", true), std::vector<std::string>());
    }
};

QTEST_MAIN(QuitMidRunTest)
#include "quit_mid_run_test.moc"
