// The tip of the day, the version window and the guide behind the help commands.
#include "message_box_spy.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "ui/command_ids.h"
#include "ui/context_help.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/tip_text.h"
#include "ui/tip_window.h"
#include "ui/version_info.h"
#include "ui/version_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

const std::string kTips = "; comment\r\nfirst|line\r\n\tindented\r\n\r\n second\r\nsecond\r\nlast";

// Gives an empty string when the resource can't be opened, so a search for an anchor in it simply
// fails.
QString GuidePage(const QString& page) {
    QFile file(":/guide/" + page);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// QTest runs each private slot as a test of its own.
class HelpAndTipsTest : public QObject {
    Q_OBJECT
  private slots:
    // ReadNextTip takes the place to start from and moves it on for the next call, so every step
    // checks both the tip and the new position.
    void tipsSkipCommentsBreakAtBarsAndWrap() {
        struct Step {
            std::int32_t from;
            std::string tip;
        };
        const std::int32_t afterFirst = std::int32_t(kTips.find("\tindented"));
        const std::int32_t afterSecond = std::int32_t(kTips.find("last"));
        // The size of the text, 5000 and -3 all lie outside the lines that can be read, and all of
        // them start over at the first tip.
        for (const Step& step :
             {Step{0, "first\nline"}, Step{afterFirst, "second"}, Step{afterSecond, "last"},
              Step{std::int32_t(kTips.size()), "first\nline"}, Step{5000, "first\nline"},
              Step{-3, "first\nline"},
              // Inside a line, as a position from an older text may be.
              Step{afterFirst + 2, "second"}}) {
            // A copy, because the step is const and the call writes the new position back.
            std::int32_t position = step.from;
            QCOMPARE(ReadNextTip(kTips, position), step.tip);
            // The end of the text is a valid position to be left with: it is where reading "last"
            // may stop, and the next call then wraps.
            QVERIFY(position > 0 && position <= std::int32_t(kTips.size()));
        }
        // A text without a single tip has to give an empty string, not go round for ever looking
        // for one.
        std::int32_t position = 0;
        QCOMPARE(ReadNextTip("; only\r\n\r\n", position), std::string());
        QCOMPARE(ReadNextTip("", position), std::string());
    }

    // The first read is followed by twelve that must differ from it; the thirteenth after it wraps
    // to the first tip again. Adding or removing a shipped tip changes this count.
    void shippedTipsComeRoundAfterThirteen() {
        std::int32_t position = 0;
        const std::string first = ReadNextTip(ShippedTipText(), position);
        QVERIFY(first.find('\n') != std::string::npos);
        for (int i = 1; i < 13; ++i)
            QVERIFY(ReadNextTip(ShippedTipText(), position) != first);
        QCOMPARE(ReadNextTip(ShippedTipText(), position), first);
    }

    void tipWindowGoesOnWhereItStoppedAndStoresItsCheckBox() {
        TempDir dir;
        SettingsStore store(dir / "Veltrane.conf");
        // Position 20 lies inside "first|line", so if it were used the window would open with
        // "second". The old version number makes it start from 0.
        store.WriteInt(kTipGroup, "Version", 0); // an older format: start again
        store.WriteInt(kTipGroup, "FilePos", 20);
        {
            CTipDlg tip(store, nullptr, kTips);
            QCOMPARE(tip.windowTitle(), "Veltraneのﾜﾝﾎﾟｲﾝﾄ");
            QCOMPARE(tip.Tip(), "first\nline");
            QVERIFY(tip.StartUp());
            auto* next = FindButton(&tip, "次を表示(&N)");
            // Three clicks go through "second" and "last" and then round to the first tip.
            next->click();
            QCOMPARE(tip.Tip(), "second");
            next->click();
            next->click();
            QCOMPARE(tip.Tip(), "first\nline");
            tip.StartUpBox()->setChecked(false);
        }
        // The first window is destroyed by now, so anything it stores on closing counts too. The
        // default of -1 tells a stored 0 from a key that isn't there.
        QCOMPARE(store.ReadInt(kTipGroup, "StartUp", -1), 0);
        QCOMPARE(store.ReadInt(kTipGroup, "Version", -1), 1);
        CTipDlg again(store, nullptr, kTips);
        // The first window ended on "first\nline", so the stored position leads the next window to
        // "second".
        QCOMPARE(again.Tip(), "second");
        QVERIFY(!again.StartUp());
    }

    void versionLineKeyAndWindow() {
        // A fourth part of 0 is left out of the line, while 2 becomes the letter B.
        QCOMPARE(VersionWindowLine({2, 1, 5, 0}), std::string("Veltrane Version 2.1.5"));
        QCOMPARE(VersionWindowLine({2, 1, 5, 2}), std::string("Veltrane Version 2.1.5B"));
        // The last argument, the table of strings, is empty, so asking for LegalCopyright below
        // must report failure.
        const CVersionInfo library({5, 0, 2614, 3500}, {5, 0, 0, 0}, {});
        // Padding each part to five digits makes keys compare as text in the same order as their
        // numbers; unpadded, "10" would sort before "9".
        QCOMPARE(library.FileVersionKey(), std::string("00005.00000.02614.03500"));
        QCOMPARE(library.FileVersionText(), std::string("5.0.2614.3500"));
        std::string value;
        QVERIFY(!library.StringValue("LegalCopyright", value));

        CVersionDlg window;
        QCOMPARE(window.windowTitle(), "ﾊﾞｰｼﾞｮﾝ情報(Veltrane)");
        QStringList texts;
        for (QLabel* label : window.findChildren<QLabel*>())
            texts << label->text();
        // The expected line is built from the program's own version, so a new release doesn't
        // break the test.
        const QString line = QString::fromStdString(
            VersionWindowLine(CVersionInfo::Program().ProductVersionParts()));
        QVERIFY2(texts.contains(line), qPrintable(texts.join('|')));
        QVERIFY(texts.filter("Copyright").size() == 1);
        // value(0) gives an empty string when no label mentions libcurl, so the checks below fail
        // without an index out of range.
        const QString libraries = texts.filter("libcurl").value(0);
        // qVersion() is the Qt library loaded at run time, not the one compiled against.
        QVERIFY(libraries.startsWith(QString("Qt ") + qVersion() + "\n"));
        QVERIFY(libraries.contains("iconv (GNU C Library "));
        QVERIFY(libraries.endsWith("FTPコマンドサポート\n"));
    }

    // Gathers topics from the constants, the two views, the command ids and the links inside the
    // guide, then looks each one up.
    void everyTopicAndLinkOfTheGuideLeadsToAPageAndAnchor() {
        QStringList topics{kHelpContents,
                           kHelpConfirm,
                           kHelpSite,
                           kHelpExclusion,
                           HelpTopicForView(CmdAutoView),
                           HelpTopicForView(CmdManualView)};
        // Runs over every number up to CmdHelp, so ids between the real commands must give an
        // existing topic as well.
        for (int id = 0; id <= CmdHelp; ++id)
            if (!topics.contains(HelpTopicForCommand(id)))
                topics << HelpTopicForCommand(id);
        // The class leaves out colons, so links with a scheme, such as mailto:, are not followed.
        const QRegularExpression link("href=\"([^\":]+)\"");
        QDirIterator pages(":/guide");
        while (pages.hasNext()) {
            const QString page = QFileInfo(pages.next()).fileName();
            for (const auto& match : link.globalMatch(GuidePage(page)))
                if (match.captured(1) != "style.css")
                    topics << match.captured(1);
        }
        for (const QString& topic : topics) {
            // "properties.html#clock" splits into the page "properties.html" and the anchor
            // "clock"; without a # the anchor is empty and only the page is checked.
            const QString page = topic.section('#', 0, 0), anchor = topic.section('#', 1);
            QVERIFY2(HelpTopicExists(topic), qPrintable(topic));
            QVERIFY2(anchor.isEmpty() || GuidePage(page).contains("id=\"" + anchor + "\""),
                     qPrintable(topic));
        }
    }

    void helpOpensTheTopicOnceAndRefusesAnUnknownOne() {
        QWidget owner;
        QVERIFY(ShowHelpTopic(&owner, "properties.html#clock"));
        CHelpWindow* window = CHelpWindow::Current();
        QVERIFY(window);
        QCOMPARE(window->Browser()->source(), QUrl("qrc:/guide/properties.html#clock"));
        QVERIFY(window->windowTitle().endsWith("プロパティ"));
        QVERIFY(ShowHelpTopic(&owner, "manual.html"));
        // The second topic must load in the same window, otherwise backward() below would have no
        // history to return to.
        QCOMPARE(CHelpWindow::Current(), window);
        window->Browser()->backward();
        QCOMPARE(window->Browser()->source(), QUrl("qrc:/guide/properties.html#clock"));
        // Has to exist before the call, which reports the unknown topic in a message box that
        // needs an answer.
        MessageBoxSpy spy;
        QVERIFY(!ShowHelpTopic(&owner, "nothing.html"));
        QCOMPARE(spy.texts, QStringList{"ﾍﾙﾌﾟのﾄﾋﾟｯｸが見つかりません。\n(nothing.html)"});
    }

    // The action's own topic wins over that of the widgets around it; a widget without one takes
    // it from the nearest parent that has one.
    void contextHelpTakesTheTopicOfTheCommandOrTheNearestOwner() {
        QWidget view;
        view.setProperty("helpTopic", "transfer.html");
        auto* inner = new QWidget(&view);
        QAction action("run");
        action.setProperty("helpTopic", "tools.html");
        auto* button = new QToolButton(&view);
        button->setDefaultAction(&action);
        QCOMPARE(CContextHelp::TopicAt(button, {}), "tools.html");
        QCOMPARE(CContextHelp::TopicAt(inner, {}), "transfer.html");
        // A disabled button passes its click to its tool bar.
        QToolBar bar;
        bar.addAction(&action);
        bar.resize(200, 40);
        bar.show();
        // The bar must be laid out before actionGeometry() gives a usable rectangle.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QRect place = bar.actionGeometry(&action);
        // The rectangle is in the bar's coordinates, while TopicAt expects a position on the
        // screen.
        QCOMPARE(CContextHelp::TopicAt(&bar, bar.mapToGlobal(place.center())), "tools.html");
        QWidget stranger;
        QCOMPARE(CContextHelp::TopicAt(&stranger, {}), QString());
    }
};

QTEST_MAIN(HelpAndTipsTest)
#include "help_and_tips_test.moc"
