// The application object's rules that need no window: window rectangle keys, the library
// version check, deleting old transfer logs, the recent-file list and the command line.
#include "app/command_line.h"
#include "app/log_cleanup.h"
#include "app/recent_files.h"
#include "app/version_check.h"
#include "app/window_rects.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

#include <QTest>

#include <filesystem>
#include <sys/time.h>

namespace {

// Sets both the access and the modification time to `now - ageSeconds`, so a negative age puts the
// file in the future. The times are set after the write, which would otherwise stamp the file with
// the real clock.
void WriteAged(const std::string& path, std::int64_t now, std::int64_t ageSeconds) {
    WriteFile(path, "log");
    const timeval times[2] = {{static_cast<time_t>(now - ageSeconds), 0},
                              {static_cast<time_t>(now - ageSeconds), 0}};
    utimes(path.c_str(), times);
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, except libraryVersions_data, which
// supplies the rows for libraryVersions.
class AppRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void rectangleKeysPerScreenSize() {
        QCOMPARE(SyncViewRectKey({1024, 768}).group, std::string("SyncView"));
        QCOMPARE(SyncViewRectKey({1024, 768}).name, std::string("SyncViewRect1024x768"));
        QCOMPARE(FtpViewRectKey({1280, 1024}).group, std::string("FtpView"));
        QCOMPARE(FtpViewRectKey({1280, 1024}).name, std::string("FtpViewRect1280x1024"));

        // Declared before the store, so it is destroyed after it.
        ScopedSettingsFile settings;
        SettingsStore store;
        WriteViewRect(store, SyncViewRectKey({1024, 768}), QRect(-10, 20, 300, 200));
        QRect rect;
        // A rectangle stored for 1024x768 must not be found under another screen size, and the
        // failed read leaves `rect` null.
        QVERIFY(!ReadViewRect(store, SyncViewRectKey({1280, 1024}), rect));
        QVERIFY(rect.isNull());
        QVERIFY(ReadViewRect(store, SyncViewRectKey({1024, 768}), rect));
        QCOMPARE(rect, QRect(-10, 20, 300, 200));
    }

    // The layout is four 32-bit little-endian numbers: left, top, right, bottom. QRect(1, 2, 3, 4)
    // has width 3 and height 4, so the last two are 1 + 3 = 4 and 2 + 4 = 6. The explicit length
    // 16 is needed because the literal contains zero bytes.
    void rectangleBytes() {
        const std::string bytes = EncodeRect(QRect(1, 2, 3, 4));
        QCOMPARE(bytes, std::string("\1\0\0\0\2\0\0\0\4\0\0\0\6\0\0\0", 16));
        QRect rect(7, 7, 7, 7);
        // One byte short is refused, as is a rectangle of zero width on the next line. Both must
        // leave the caller's rectangle as it was.
        QVERIFY(!DecodeRect(bytes.substr(0, 15), rect));
        QVERIFY(!DecodeRect(EncodeRect(QRect(5, 5, 0, 10)), rect));
        QCOMPARE(rect, QRect(7, 7, 7, 7));
    }

    void libraryVersions_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("noticeStart");
        QTest::addColumn<bool>("fault1");
        QTest::addColumn<bool>("fault2");
        const QString ie5se = "このコンピュータにはWindows98 SEに付属のIE5";
        QTest::newRow("98 SE first seen") << "00005.00000.02614.03500"
                                          << "" << ie5se << true << true;
        // The same version as last time suppresses the notice, but both faults are still reported.
        QTest::newRow("98 SE again") << "00005.00000.02614.03500"
                                     << "00005.00000.02614.03500"
                                     << "" << true << true;
        QTest::newRow("IE4.01 SP1") << "00004.00072.03110.00000"
                                    << ""
                                    << "このコンピュータにはIE4.01" << true << false;
        // This build number lies above the 03110 of the row before and gets the same notice and
        // faults, so versions are not matched by equality alone.
        QTest::newRow("between rows") << "00004.00072.03612.01700"
                                      << ""
                                      << "このコンピュータにはIE4.01" << true << false;
        QTest::newRow("IE4.0") << "00004.00072.02106.00005"
                               << ""
                               << "このコンピュータにはIE4.0が" << true << false;
        // Lower than the IE4.0 row in its second group, which decides although the later groups
        // are larger.
        QTest::newRow("too old") << "00004.00071.09999.09999"
                                 << ""
                                 << "" << false << false;
        QTest::newRow("none reported") << ""
                                       << "00006.00000.00000.00000"
                                       << "" << false << false;
    }
    void libraryVersions() {
        QFETCH(QString, current);
        QFETCH(QString, previous);
        QFETCH(QString, noticeStart);
        QFETCH(bool, fault1);
        QFETCH(bool, fault2);
        const LibraryVersionCheck check =
            CheckLibraryVersion(current.toStdString(), previous.toStdString());
        const QString notice = QString::fromStdString(check.notice);
        // An empty expectation needs its own test, because startsWith("") is true for every string
        // and would let an unwanted notice pass.
        QVERIFY2(noticeStart.isEmpty() ? notice.isEmpty() : notice.startsWith(noticeStart),
                 qPrintable(notice));
        QCOMPARE(check.dateFault1, fault1);
        QCOMPARE(check.dateFault2, fault2);
    }

    void deletingLogsByAge() {
        TempDir logs;
        // A fixed time keeps the ages exact, whatever the real clock says.
        const std::int64_t now = 1700000000;
        const std::int64_t day = 86400;
        WriteAged(logs / "today.txt", now, 60);
        // One hour short of the limit: 604800 - 3600 = 601200 seconds. This file must stay, while
        // week.txt at exactly 604800 seconds must go.
        WriteAged(logs / "six-days-23h.txt", now, 7 * day - 3600);
        WriteAged(logs / "week.txt", now, 7 * day);
        WriteAged(logs / "future-hours.txt", now, -3600);
        WriteAged(logs / "future-days.txt", now, -2 * day);
        std::filesystem::create_directory(logs / "keep-folder");

        const LogCleanupResult week = DeleteLogsOlderThan(logs.Path(), 7, now);
        QCOMPARE(week.deleted, 1);
        QVERIFY(!std::filesystem::exists(logs / "week.txt"));
        QVERIFY(std::filesystem::exists(logs / "six-days-23h.txt"));
        QCOMPARE(LogCleanupMessage(week), std::string("1個のﾛｸﾞﾌｧｲﾙを削除しました"));

        // With a limit of 0 days the three deleted files are today.txt, six-days-23h.txt and
        // future-hours.txt. A time one hour ahead does not protect a file, but one two days ahead
        // does.
        const LogCleanupResult all = DeleteLogsOlderThan(logs.Path(), 0, now);
        QCOMPARE(all.deleted, 3);
        QVERIFY(std::filesystem::exists(logs / "future-days.txt"));
        QVERIFY(std::filesystem::exists(logs / "keep-folder"));
        // A run that deletes nothing gives an empty message, not one with a zero in it.
        QCOMPARE(LogCleanupMessage(DeleteLogsOlderThan(logs.Path(), 0, now)), std::string());
    }

    // After five additions the list is e, d, c, b, with a pushed out. Adding "/s/x/../c.vlt" is
    // recognised as the c already there, which moves to the front without a second entry: c, e, d,
    // b.
    void recentFilesKeepFourNewestFirst() {
        ScopedSettingsFile settings;
        CRecentFileList recent;
        for (const char* name : {"/s/a.vlt", "/s/b.vlt", "/s/c.vlt", "/s/d.vlt", "/s/e.vlt"})
            recent.Add(name);
        recent.Add("/s/x/../c.vlt");
        const std::vector<std::string> expected{"/s/c.vlt", "/s/e.vlt", "/s/d.vlt", "/s/b.vlt"};
        QCOMPARE(recent.Entries(), expected);
        {
            // The inner block ends this store before the next one is made, so Load depends on what
            // was really saved.
            SettingsStore store;
            recent.Save(store);
            QCOMPARE(store.ReadString("Veltrane/Recent File List", "File1", ""),
                     std::string("/s/c.vlt"));
        }
        SettingsStore store;
        CRecentFileList loaded;
        loaded.Load(store);
        QCOMPARE(loaded.Entries(), expected);
    }

    void commandLineSwitchesInAnyCaseAndOrderAndTheFirstFileName() {
        using Args = std::vector<std::string>;
        // Each row gives the arguments, then the expected results. Both "/" and "-" introduce a
        // switch, yet "/home/u/MySite/a b.vlt" is a file name. After "--" even a name with a
        // leading dash is a file, and a lone "-" is one too.
        struct Case {
            Args args;
            std::string fileName;
            bool showSplash, showTip, runNow;
        } cases[] = {
            {{}, "", true, true, false},
            {{"site.vlt"}, "site.vlt", true, true, false},
            {{"/NoSplash", "/NoTip", "/DoSync", "a.vlt"}, "a.vlt", false, false, true},
            {{"/nosplash", "-NOTIP", "a.vlt", "/dosync"}, "a.vlt", false, false, true},
            {{"-DoSync", "/home/u/MySite/a b.vlt"}, "/home/u/MySite/a b.vlt", true, true, true},
            {{"--nosplash", "a.vlt"}, "a.vlt", false, true, false},
            {{"--", "-odd.vlt"}, "-odd.vlt", true, true, false},
            {{"-", "/DoSync"}, "-", true, true, true},
        };
        for (const auto& c : cases) {
            const CommandLineInfo info = ParseCommandLine(c.args);
            // The row's index in `cases`, shown on failure to tell which row it was.
            const QByteArray where = QByteArray::number(&c - cases);
            QVERIFY2(info.fileName == c.fileName, where);
            QVERIFY2(info.showSplash == c.showSplash, where);
            QVERIFY2(info.showTip == c.showTip, where);
            QVERIFY2(info.runNow == c.runNow, where);
        }
    }

    // A switch must match as a whole: "/NoSplashX" is unknown and leaves the splash on. The first
    // name becomes the document, the second is passed on as extra, and a switch after both still
    // counts.
    void commandLineKeepsUnknownSwitchesAndLaterNamesForTheCaller() {
        using Args = std::vector<std::string>;
        const CommandLineInfo info = ParseCommandLine(
            {"/p", "first.vlt", "-Embedding", "/NoSplashX", "second.vlt", "/DoSync"});
        QCOMPARE(info.fileName, std::string("first.vlt"));
        QCOMPARE(info.unknownSwitches, (Args{"/p", "-Embedding", "/NoSplashX"}));
        QCOMPARE(info.extraArguments, Args{"second.vlt"});
        QVERIFY(info.showSplash);
        QVERIFY(info.runNow);
    }
};

// Supplies main. The moc output is included below because the Q_OBJECT class is defined in this
// source file, not in a header.
QTEST_MAIN(AppRulesTest)
#include "app_rules_test.moc"
