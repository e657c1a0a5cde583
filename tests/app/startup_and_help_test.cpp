// The program's start-up tip, its help commands and the command-line answers it gives
// without a display.
#include "../ui/message_box_spy.h"
#include "app/program_usage.h"
#include "app/splash_window.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/command_line.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "ui/command_ids.h"
#include "ui/help_window.h"
#include "ui/tip_window.h"
#include "ui/version_info.h"

#include <QProcess>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// The members depend on one another, so their order below matters. A test may still write to the
// store between construction and Start, and the application works with what it then finds there.
struct App {
    App() {
        // Both values go into the store before the application is constructed, so it cannot start
        // from other settings.
        store.WriteInt("SyncProp", "EnableLoging", 0);
        store.WriteInt("SyncProp", "OpenMRU", 0);
        app = std::make_unique<CVeltraneApp>(store);
    }
    // A missing entry reads as -1, so "greater than 0" holds only once a position has been saved.
    int TipPosition() const { return store.ReadInt(kTipGroup, "FilePos", -1); }
    // A closed dialog may linger among the top-level widgets, hence the visibility test. Returns
    // null when no tip is showing.
    static CTipDlg* OpenTip() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CTipDlg*>(widget); tip && tip->isVisible())
                return tip;
        return nullptr;
    }

    // Built top to bottom and destroyed in reverse: the application goes first, then the store it
    // was given, then the settings file.
    ScopedSettingsFile settings;
    SettingsStore store;
    std::unique_ptr<CVeltraneApp> app;
};

CommandLineInfo NoSplash() {
    CommandLineInfo commandLine;
    commandLine.showSplash = false;
    return commandLine;
}

// Runs the built program to its end, or for ten seconds at most. The caller owns the returned
// process; the tests hold it in a unique_ptr.
QProcess* RunProgram(const QStringList& arguments) {
    auto* program = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these three the child finds neither a display nor a platform plugin named, even when
    // the tests themselves run under one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    program->setProcessEnvironment(environment);
    program->start(VELTRANE_PROGRAM_DIR "/veltrane", arguments);
    program->waitForFinished(10000);
    return program;
}

} // namespace

class StartupAndHelpTest : public QObject {
    Q_OBJECT
  private slots:
    void tipShowsAtStartUpAfterTheSplash() {
        App f;
        CommandLineInfo commandLine;
        QVERIFY(f.app->Start(commandLine));
        QVERIFY(CSplashWindow::Current());
        QVERIFY(!App::OpenTip());
        // Closing the splash is what lets the tip through. It arrives from the event loop, so the
        // next check has to poll.
        CSplashWindow::Current()->close();
        QTRY_VERIFY(App::OpenTip());
        App::OpenTip()->close();
        QTRY_VERIFY(f.TipPosition() > 0);
    }

    void noTipOverAnUnattendedRunOrWhenSwitchedOff() {
        // The third entry is no switch but a label for the stored setting; its leading S selects
        // that case below.
        for (const char* which : {"/NoTip", "/DoSync", "StartUp 0"}) {
            App f;
            CommandLineInfo commandLine = NoSplash();
            // For /DoSync showTip stays true, so that pass proves that runNow alone holds the tip
            // back.
            commandLine.showTip = std::string(which) != "/NoTip";
            commandLine.runNow = std::string(which) == "/DoSync";
            if (which[0] == 'S')
                f.store.WriteInt(kTipGroup, "StartUp", 0);
            QVERIFY(f.app->Start(commandLine));
            // Gives a tip that opens late the time to appear; checking at once would pass even if
            // one were on its way.
            QTest::qWait(20);
            QVERIFY2(!App::OpenTip(), which);
            // Switched off, the tip still moves on, so the one shown later is a new one.
            QCOMPARE(f.TipPosition() > 0, which[0] == 'S');
        }
    }

    void helpKeyOpensThePageOfTheCurrentView() {
        App f;
        QVERIFY(f.app->Frame().RunCommand(CmdHelp));
        // Only the first help command has to wait for a window; the second reuses it, so its page
        // is compared directly.
        QTRY_VERIFY(CHelpWindow::Current());
        QCOMPARE(CHelpWindow::Current()->Browser()->source(), QUrl("qrc:/guide/transfer.html"));
        QVERIFY(f.app->Frame().RunCommand(CmdHelpIndex));
        QCOMPARE(CHelpWindow::Current()->Browser()->source(), QUrl("qrc:/guide/index.html"));
    }

    void helpAndVersionAnswerWithoutADisplay() {
        std::unique_ptr<QProcess> version(RunProgram({"--version"}));
        QCOMPARE(version->exitStatus(), QProcess::NormalExit);
        QCOMPARE(version->exitCode(), 0);
        const QString printed = QString::fromUtf8(version->readAllStandardOutput());
        QVERIFY2(printed.startsWith(
                     QString::fromStdString("veltrane " + ProgramVersionText() + "\nQt ")),
                 qPrintable(printed));
        // The help switch is found in upper case and behind another switch.
        std::unique_ptr<QProcess> help(RunProgram({"/NoTip", "-H"}));
        QCOMPARE(help->exitCode(), 0);
        QVERIFY(QString::fromUtf8(help->readAllStandardOutput()).startsWith("使い方: veltrane"));
        // An ordinary start, by contrast, ends with status 1 and a message on standard error, and
        // does not crash.
        std::unique_ptr<QProcess> start(RunProgram({"/NoSplash"}));
        QCOMPARE(start->exitStatus(), QProcess::NormalExit);
        QCOMPARE(start->exitCode(), 1);
        QVERIFY(QString::fromUtf8(start->readAllStandardError()).startsWith("画面に接続できない"));
    }

    void displayIsNeededOnlyWhenNoWindowSystemIsNamed() {
        // Stands in for the environment: an unset name gives an empty string. The inner lambda
        // holds its own copy of the map, since the parameter is gone when it is called.
        const auto env = [](std::map<std::string, std::string> values) {
            return [values](const char* name) {
                const auto found = values.find(name);
                return found == values.end() ? std::string() : found->second;
            };
        };
        // The answer is the text of the problem, so an empty string means that the start may go
        // ahead.
        QVERIFY(!DisplayProblem({}, env({})).empty());
        QVERIFY(DisplayProblem({}, env({{"DISPLAY", ":0"}})).empty());
        QVERIFY(DisplayProblem({}, env({{"WAYLAND_DISPLAY", "wayland-0"}})).empty());
        QVERIFY(DisplayProblem({}, env({{"QT_QPA_PLATFORM", "offscreen"}})).empty());
        // A platform given as an argument counts as much as one in the environment.
        QVERIFY(DisplayProblem({"-platform", "offscreen"}, env({})).empty());
    }
};

QTEST_MAIN(StartupAndHelpTest)
#include "startup_and_help_test.moc"
