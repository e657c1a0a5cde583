// The sync view's number formats, the pie gauge's rules and the commands' enabling rules.
#include "ui/command_ids.h"
#include "ui/command_rules.h"
#include "ui/count_format.h"
#include "ui/pie_gauge.h"

#include <QTest>

// Checks pure formatting and enabling functions against tables of expected results, and one
// painted widget by its pixels. QtTest calls a slot named with _data first and then runs the
// matching slot once per row, where QFETCH reads the columns by name and type. The command tests
// fill a CommandState by hand and ask IsCommandEnabled, so no window or running transfer is
// needed. The slots share no state and can run in any order.
class SyncFormatsTest : public QObject {
    Q_OBJECT
  private slots:
    void counts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "0 個";
        QTest::newRow("999") << 999 << "999 個";
        QTest::newRow("1000") << 1000 << "1,000 個";
        // Each group after the first must keep its leading zeros: 1002003 splits into 1, 002 and
        // 003, not "1,2,3".
        QTest::newRow("inner zeros") << 1002003 << "1,002,003 個";
        QTest::newRow("1234567") << 1234567 << "1,234,567 個";
    }
    void counts() {
        QFETCH(int, count);
        QFETCH(QString, text);
        // fromStdString decodes UTF-8, so CountText has to return its unit in that encoding.
        QCOMPARE(QString::fromStdString(CountText(count)), text);
    }

    // The values are wrapped in qint64 because QtTest requires each streamed value to have exactly
    // its column's type.
    void sizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The unit changes at 1024. Plain bytes have no decimals and are followed by five spaces,
        // while larger units show two decimals: 1536 / 1024 = 1.50.
        QTest::newRow("1023") << qint64(1023) << "1023     ﾊﾞｲﾄ";
        QTest::newRow("1024") << qint64(1024) << "1.00 ｷﾛﾊﾞｲﾄ";
        QTest::newRow("1536") << qint64(1536) << "1.50 ｷﾛﾊﾞｲﾄ";
        QTest::newRow("1048576") << qint64(1048576) << "1.00 ﾒｶﾞﾊﾞｲﾄ";
        // Above 2 GiB: a capacity read as unsigned 32 bits.
        QTest::newRow("3 GiB") << qint64(3221225472) << "3072.00 ﾒｶﾞﾊﾞｲﾄ";
        // Over capacity: the free space keeps its sign instead of turning into 4 GiB.
        QTest::newRow("minus 1 MiB") << qint64(-1048576) << "-1.00 ﾒｶﾞﾊﾞｲﾄ";
        // The unit follows the magnitude, not the sign: -5 stays in bytes just as -1048576 goes to
        // the larger unit.
        QTest::newRow("minus 5") << qint64(-5) << "-5     ﾊﾞｲﾄ";
    }
    void sizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(SizeText(bytes)), text);
    }

    void gauge_data() {
        QTest::addColumn<uint>("minimum");
        QTest::addColumn<uint>("maximum");
        QTest::addColumn<uint>("position");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("text");
        // An empty range must give 0 instead of dividing by zero, whatever the position is.
        QTest::newRow("no capacity") << 0u << 0u << 5000u << 0.0 << false << true << "0.0%";
        // 250 of 100 would be 2.5; the fraction is held at 1.0, so the text stops at 100.0%.
        QTest::newRow("over capacity") << 0u << 100u << 250u << 1.0 << true << false << "100.0%";
        QTest::newRow("half") << 0u << 1000u << 500u << 0.5 << true << true << "50.0%";
        // A sliver of 0.005 is left out of the pie although the text still reports it. The next
        // row is the mirror case, where the free part is dropped.
        QTest::newRow("0.5 %") << 0u << 1000u << 5u << 0.005 << false << true << "0.5%";
        QTest::newRow("99.5 %") << 0u << 1000u << 995u << 0.995 << true << false << "99.5%";
        QTest::newRow("4 GiB range")
            << 0u << 4294967295u << 2147483648u << 0.5 << true << true << "50.0%";
    }
    void gauge() {
        QFETCH(uint, minimum);
        QFETCH(uint, maximum);
        QFETCH(uint, position);
        QFETCH(double, fraction);
        QFETCH(bool, used);
        QFETCH(bool, free);
        QFETCH(QString, text);
        const double f = GaugeFraction(minimum, maximum, position);
        // The 4 GiB row yields about 0.5000000001, which QCOMPARE's much tighter tolerance for
        // doubles would reject.
        QVERIFY(qAbs(f - fraction) < 1e-6);
        QCOMPARE(GaugePartsFor(f).used, used);
        QCOMPARE(GaugePartsFor(f).free, free);
        QCOMPARE(GaugeText(f), text);
    }

    // In a 100 by 100 widget the centre is near (50, 50), so each probed pixel lies well inside
    // one quadrant. Position 25 of 0 to 100 is a quarter turn clockwise from the top.
    void gaugePaintsTheUsedShareFromTwelveOClock() {
        CPieGauge gauge;
        gauge.resize(100, 100);
        gauge.SetRange(0, 100);
        gauge.SetPosition(25);
        const QImage image = gauge.grab().toImage();
        // A quarter used: the upper right quadrant is red, the other three blue.
        QCOMPARE(image.pixelColor(75, 25), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(25, 25), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(75, 80), QColor(0, 0, 255));
    }

    void commandRules_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("enabled");
        // These six share one rule: a site must be loaded and no transfer running. The command's
        // number goes into the row name so that a failure tells which one broke.
        for (int id :
             {CmdRun, CmdBrokenLinks, CmdKatakana, CmdLocalLinks, CmdUnusedFiles, CmdManualView}) {
            const QByteArray name = QByteArray::number(id);
            QTest::newRow(name + " not loaded") << id << false << false << false;
            QTest::newRow(name + " loaded") << id << true << false << true;
            QTest::newRow(name + " running") << id << true << true << false;
        }
        // Stop works the other way round: it is enabled by the running transfer that disables the
        // others.
        QTest::newRow("stop idle") << int(CmdStop) << true << false << false;
        QTest::newRow("stop running") << int(CmdStop) << true << true << true;
        QTest::newRow("save as not loaded") << int(CmdSaveAs) << false << false << false;
        QTest::newRow("save as loaded") << int(CmdSaveAs) << true << false << true;
        QTest::newRow("ping not loaded") << int(CmdPing) << false << false << false;
        QTest::newRow("edit running") << int(CmdSiteEdit) << true << true << false;
        QTest::newRow("edit not loaded") << int(CmdSiteEdit) << false << false << false;
        QTest::newRow("edit loaded") << int(CmdSiteEdit) << true << false << true;
        QTest::newRow("open running") << int(CmdSiteOpen) << true << true << false;
        // With no site loaded and a transfer running, New is still refused.
        QTest::newRow("new running") << int(CmdSiteNew) << false << true << false;
        // Disabled even when loaded and idle, the state that enables the loop's commands.
        QTest::newRow("blank diet") << int(CmdBlankDiet) << true << false << false;
    }
    void commandRules() {
        QFETCH(int, command);
        QFETCH(bool, loaded);
        QFETCH(bool, running);
        QFETCH(bool, enabled);
        // Fields without a column keep their defaults, so these rows also depend on what
        // CommandState starts with.
        CommandState state;
        state.siteLoaded = loaded;
        state.transferRunning = running;
        QCOMPARE(IsCommandEnabled(command, state), enabled);
    }

    void loggedOnManualViewDisablesNewOpenEdit() {
        CommandState state;
        state.siteLoaded = true;
        // The "edit loaded" row has Edit enabled with the default value here, so it is the logon
        // that turns it off.
        state.loggedOn = true;
        for (int id : {CmdSiteNew, CmdSiteOpen, CmdFileOpen, CmdSiteEdit})
            QVERIFY2(!IsCommandEnabled(id, state), QByteArray::number(id));
    }

    void saveFollowsModifiedAndCacheClearTheCacheFile() {
        CommandState state;
        state.siteLoaded = true;
        QVERIFY(!IsCommandEnabled(CmdSave, state));
        QVERIFY(!IsCommandEnabled(CmdClearCache, state));
        state.modified = true;
        state.cacheFileExists = true;
        QVERIFY(IsCommandEnabled(CmdSave, state));
        QVERIFY(IsCommandEnabled(CmdClearCache, state));
        // The cache file still exists at this point; the running transfer alone must disable
        // clearing it.
        state.transferRunning = true;
        QVERIFY(!IsCommandEnabled(CmdClearCache, state));
    }
};

// Supplies main with the application object. The moc file is included below because a Q_OBJECT
// class defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(SyncFormatsTest)
#include "sync_formats_test.moc"
