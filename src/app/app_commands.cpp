// The commands of the application object, which belong to no document.
#include "app/log_cleanup.h"
#include "app/site_command_document.h"
#include "app/sync_frame.h"
#include "app/tool_commands.h"
#include "app/veltrane_app.h"
#include "clock/clock_adjust.h"
#include "clock/ntp_server_list.h"
#include "platform/data_folders.h"
#include "platform/system_clock.h"
#include "ui/command_ids.h"
#include "ui/context_help.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/properties_sheet.h"
#include "ui/qt_prompter.h"
#include "ui/tip_window.h"
#include "ui/version_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

#include <ctime>

namespace {

constexpr char kHomePage[] = "https://www.brackenby.example/veltrane/";
constexpr char kSupportPage[] = "https://www.brackenby.example/veltrane/support/";

} // namespace

// The handlers hold only `this` and look up the frame, prompter and store when a command runs, so
// the application object must outlive them. The frame itself must exist before this call, because
// it is dereferenced at once.
void CVeltraneApp::RegisterCommands() {
    CSyncFrame& frame = *m_frame;
    frame.SetCommandHandler(CmdSiteNew,
                            [this] { NewSiteCommand(m_frame.get(), *m_siteCommandDocument); });
    frame.SetCommandHandler(CmdSiteEdit,
                            [this] { EditSiteCommand(m_frame.get(), *m_siteCommandDocument); });
    frame.SetCommandHandler(CmdSiteOpen, [this] { OpenSiteCommand(); });
    // The second copy is a process of its own and keeps running after this one ends. The switches
    // spare the user the splash and the tip again.
    frame.SetCommandHandler(CmdNewWindow, [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {"/NoSplash", "/NoTip"});
    });
    frame.SetCommandHandler(CmdOpenLog, [this] { OpenLogCommand(); });
    // The number is the age in days handed to DeleteLogsCommand. 0 stands for all logs, and the
    // menu's one and three months are counted as 30 and 90 days.
    frame.SetCommandHandler(CmdDeleteLogsAll, [this] { DeleteLogsCommand(0); });
    frame.SetCommandHandler(CmdDeleteLogsWeek, [this] { DeleteLogsCommand(7); });
    frame.SetCommandHandler(CmdDeleteLogsMonth, [this] { DeleteLogsCommand(30); });
    frame.SetCommandHandler(CmdDeleteLogsQuarter, [this] { DeleteLogsCommand(90); });
    frame.SetCommandHandler(CmdHomePage, [] { QDesktopServices::openUrl(QUrl(kHomePage)); });
    frame.SetCommandHandler(CmdSupport, [] { QDesktopServices::openUrl(QUrl(kSupportPage)); });
    frame.SetCommandHandler(CmdAdjustClock, [this] { AdjustClockCommand(); });
    frame.SetCommandHandler(CmdProperties, [this] { PropertiesCommand(); });
    frame.SetCommandHandler(CmdTip, [this] { CTipDlg(m_store, m_frame.get()).exec(); });
    frame.SetCommandHandler(CmdAbout, [this] { CVersionDlg(m_frame.get()).exec(); });
    // The view is asked for when help is called, so the topic follows a change of view without
    // registering again.
    frame.SetCommandHandler(CmdHelp, [this] {
        ShowHelpTopic(m_frame.get(), HelpTopicForView(m_frame->CurrentView()));
    });
    frame.SetCommandHandler(CmdContextHelp, [] { CContextHelp::Start(); });
    frame.SetCommandHandler(
        CmdHelpIndex, [this] { ShowHelpTopic(m_frame.get(), QString::fromLatin1(kHelpContents)); });
    // Unlike the handlers above, this evaluates Doc() now, so the document must be there before
    // the commands are registered.
    RegisterToolCommands(frame, Doc(), m_store);
}

void CVeltraneApp::PropertiesCommand() {
    CSyncProp sheet({m_settings, m_store, NtpServerListPath()}, m_frame.get());
    sheet.exec();
}

void CVeltraneApp::OpenSiteCommand() {
    const QString path =
        QFileDialog::getOpenFileName(m_frame.get(), "開く", QString::fromStdString(MySiteFolder()),
                                     "Veltraneﾌｧｲﾙ (*.vlt);;すべてのﾌｧｲﾙ (*)");
    // The path is empty when the user cancels the dialog, and the current document then stays as
    // it is.
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

void CVeltraneApp::OpenLogCommand() {
    const QString path = QFileDialog::getOpenFileName(
        m_frame.get(), "開く", QString::fromStdString(LogFolder() + "/*.txt"),
        "ログファイル(*.txt);;すべてのファイル(*.*)");
    // The desktop's own program for the file type shows the log. fromLocalFile is needed because a
    // plain path parsed as a URL has no scheme, and a "#" in it would start a fragment.
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CVeltraneApp::DeleteLogsCommand(int days) {
    // The current time is passed in, so the age limit is measured from the moment of the command.
    const LogCleanupResult result = DeleteLogsOlderThan(LogFolder(), days, std::time(nullptr));
    const std::string message = LogCleanupMessage(result);
    // An empty message means there is nothing to tell, and no box appears. Otherwise a failure
    // selects the error style, even if other logs were deleted.
    if (!message.empty())
        m_prompter->Message(message, result.failed ? Prompter::Error : Prompter::Information,
                            Prompter::Ok);
}

void CVeltraneApp::AdjustClockCommand() {
    RunAdjustCommand(*m_prompter, RealSystemClock(), m_store);
}
