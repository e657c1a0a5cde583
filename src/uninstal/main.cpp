/*
 * Uninstalls from a temporary copy of this program, so that the installed executable is not the
 * one doing the work. Started without arguments, main copies the program and starts the copy with
 * "@" and its own process id; started with "@", it uninstalls and then deletes the copy. If the
 * copy cannot be made or run, the first process uninstalls by itself. StartTemporaryCopy reports
 * that case as -1, which main tells apart from a real exit status.
 */
#include "platform/data_folders.h"
#include "platform/settings_store.h"
#include "setup/qt_setup_questions.h"
#include "setup/setup_application.h"
#include "uninstal/temporary_copy.h"
#include "uninstal/uninstaller.h"

#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <chrono>
#include <memory>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const kCaption = "Veltrane ｱﾝｲﾝｽﾄｰﾙ";

// The installed copy only starts the temporary one. Unattended it waits for it, so a script
// sees the result; with windows it ends at once.
int StartTemporaryCopy(bool unattended) {
    const std::string copy = CopySelfToTemporaryFolder();
    if (copy.empty())
        return -1;
    QStringList arguments = {"@", QString::number(getpid())};
    if (unattended)
        arguments << "--unattended";
    if (!unattended)
        return QProcess::startDetached(QString::fromStdString(copy), arguments) ? 0 : -1;
    QProcess process;
    // Lets what the copy prints appear on this process's own output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(copy), arguments);
    // Waits without a time limit. A copy that failed to start or crashed has not deleted itself,
    // so its file is removed here.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        unlink(copy.c_str());
        return -1;
    }
    return process.exitCode();
}

// Waits (at most five seconds) until the installed copy that started this one has ended.
void WaitForStarter(pid_t starter) {
    // Signal 0 sends nothing and only tests whether the process exists; 50 rounds of 100 ms make
    // the five seconds. A starter of 0 means there is none, and kill(0, 0) would address the own
    // process group.
    for (int i = 0; i < 50 && starter > 0 && kill(starter, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

int Uninstall(bool unattended, pid_t starter) {
    QDir::setCurrent(QDir::tempPath());
    std::unique_ptr<SetupQuestions> questions;
    if (unattended)
        questions = std::make_unique<PrintedSetupQuestions>();
    else
        questions = std::make_unique<QtSetupQuestions>();
    // Declining counts as success: the status is 0 and main still deletes the copy.
    if (!unattended && !questions->Ask("Veltraneのｱﾝｲﾝｽﾄｰﾙを開始しますか？", kCaption))
        return 0;
    // Unattended, the starter is itself waiting for this process, so waiting for it would use up
    // the full five seconds.
    if (!unattended)
        WaitForStarter(starter);
    SettingsStore store;
    Uninstaller uninstaller(store, *questions);
    if (!uninstaller.Uninstall())
        return 1;
    questions->Show("ｱﾝｲﾝｽﾄｰﾙが完了しました。", kCaption, SetupQuestions::Icon::Information);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application = MakeSetupApplication(argc, argv, "uninstal");
    QCommandLineParser parser;
    parser.setApplicationDescription("Removes what setup installed for this user.");
    parser.addHelpOption();
    parser.addOption(
        {"unattended", "Uninstall without questions; files setup did not write stay."});
    parser.addPositionalArgument("@", "(internal) the temporary copy's mark");
    parser.process(*application);
    const bool unattended = parser.isSet("unattended");
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        const int status = StartTemporaryCopy(unattended);
        // A temporary folder that cannot run programs: this process does the work itself.
        return status >= 0 ? status : Uninstall(unattended, 0);
    }
    // Without a readable process id the starter is 0 and no wait takes place.
    const int status = Uninstall(unattended, rest.size() > 1 ? rest[1].toInt() : 0);
    const std::string self = ExecutablePath();
    // Checked because "@" can also be typed by hand. Unlinking a running program removes its name,
    // while the process can still finish and return `status`.
    if (IsTemporaryCopy(self))
        unlink(self.c_str());
    return status;
}
