// The program as a person starts it for an unattended run: veltrane SITE.vlt /DoSync
// /NoSplash /NoTip mirrors the site and, as the site's quit flag asks, ends by itself.
#include "platform/settings_store.h"
#include "site_fixture.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QTest>

class VeltraneEndToEndTest : public QObject {
    Q_OBJECT
  private slots:
    void unattendedRunMirrorsTheSiteAndEnds() {
        FtpTestServer server;
        QVERIFY2(server.Started(), server.Error().c_str());
        TempDir dir;
        WriteSampleSite(dir / "site", "e2e");
        // The length is given because the data holds a zero byte, at which a plain literal would
        // end: eight signature bytes and three more make 11.
        WriteFile(dir / "site/images/logo.png", std::string("\x89PNG\r\n\x1a\n\0\1\2", 11));
        TestSite site = Local(dir / "site");
        site.quit = true;
        QVERIFY(WriteTestSite(dir / "site.vlt", server, site));
        const std::string settingsFile = dir / "Veltrane.conf";
        {
            // The inner block destroys this store before the program starts, so two stores never
            // have the file open at once.
            SettingsStore store(settingsFile);
            store.WriteInt("SyncProp", "EnableLoging", 0);
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the real windows be created on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VELTRANE_SETTINGS", QString::fromStdString(settingsFile));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(VELTRANE_PROGRAM_DIR "/veltrane",
                      {QString::fromStdString(dir / "site.vlt"), "/DoSync", "/NoSplash", "/NoTip"});
        QVERIFY(program.waitForStarted());
        // Ending within the minute is itself under test, as nobody closes the window. A run that
        // hangs is killed first, and then reported.
        const bool ended = program.waitForFinished(60000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "veltrane did not end by itself");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Both trees are compared whole, so a missing, surplus or altered file on the host fails
        // the test.
        QCOMPARE(FileTree(server.Root()), FileTree(dir / "site"));
        // The recent-file list was written back at the end.
        SettingsStore store(settingsFile);
        // The store is opened afresh after the exit, so the entry read here comes from the file
        // the child process left.
        QVERIFY(!store.ReadString("Veltrane/Recent File List", "File1", "").empty());
    }
};

QTEST_MAIN(VeltraneEndToEndTest)
#include "veltrane_e2e_test.moc"
