/*
 * Starts, watches and stops the transfer of the current document and shows how it is going. Begin
 * hands the prompter and the output to the run and starts a timer. Each tick calls Poll, which
 * refreshes the labels while the worker runs and puts the view back to idle once it has ended. A
 * plain transfer may then lead on to the next site through RunEnded, while a watch runs the
 * callback left by EndWatch. m_running, m_watching and m_watchStopping hold the state that the
 * stop logic and the watch button go by, so UpdateWatchControls follows their changes.
 */
#include "ui/sync_view.h"

#include "site/log_file_name.h"
#include "site/site_document.h"
#include "ui/count_format.h"
#include "ui/picture_strip.h"
#include "ui/qt_prompter.h"
#include "ui/qt_session_output.h"
#include "ui/sync_log_tab.h"
#include "ui/sync_progress_tab.h"
#include "ui/sync_run.h"
#include "ui/sync_view_context.h"
#include "ui/sync_volume_tab.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <ctime>

namespace {

// The view learns of a run's end only by polling, so the end may show about this much late.
constexpr int kPollMs = 1000;
constexpr int kBusyFrameMs = 200;
constexpr std::chrono::milliseconds kSettle{1000};

QString WatchStateText(CSyncFtpSite::WatchState state) {
    switch (state) {
    case CSyncFtpSite::WatchState::Waiting:
        return "監視中";
    case CSyncFtpSite::WatchState::Passing:
        return "監視中: 転送中";
    case CSyncFtpSite::WatchState::HostAway:
        return "監視中: ﾎｽﾄに再接続待ち";
    case CSyncFtpSite::WatchState::Off:
        break;
    }
    return {};
}

QLabel* ValueLabel(QWidget* parent, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Long folder names must not widen the fixed-size form.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setMinimumWidth(60);
    return label;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString PurposeText(int purposeIndex) {
    static const char* const texts[] = {"メイン",      "ミラー",        "カスタム設定",
                                        "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ", "GeoCities",     "ﾎｰﾑﾀﾞｳﾝﾛｰﾄﾞ",
                                        "ﾎｰﾑｱｯﾌﾟﾛｰﾄﾞ", "時間差まちまち"};
    // The bound is the length of the table above and must change with it. Index 1 gives "ミラー",
    // while -1 and 8 give an empty text.
    if (purposeIndex < 0 || purposeIndex >= 8)
        return {};
    return texts[purposeIndex];
}

// Members are initialised in the order the class declares them, not in the order written here. The
// tab widget has to come before its three tabs, and the log tab, progress bar, rate and caption
// before the output that is built from them.
CSyncView::CSyncView(SyncViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_busy(new CPictureStrip(QPixmap(":/veltrane/busy.png"), 32, 12,
                               CPictureStrip::Top | CPictureStrip::Right, false, this)),
      m_light(new CPictureStrip(QPixmap(":/veltrane/light.png"), 24, 2,
                                CPictureStrip::Left | CPictureStrip::Top, true, this)),
      m_name(ValueLabel(this)), m_purpose(ValueLabel(this)), m_dirsProcessed(ValueLabel(this)),
      m_filesProcessed(ValueLabel(this)), m_localFolder(ValueLabel(this)),
      m_hostFolder(ValueLabel(this)), m_caption(new QLabel("ﾌｧｲﾙ名", this)),
      m_progress(new QProgressBar(this)), m_rate(new QLabel("000.00 KB/秒", this)),
      m_inFlight(new QLabel(this)), m_watchButton(new QPushButton("監視して自動転送", this)),
      m_watchState(new QLabel(this)), m_tabs(new QTabWidget(this)),
      m_logTab(new CSyncLogTab(m_tabs)), m_progressTab(new CSyncProgressTab(m_tabs)),
      m_volumeTab(new CSyncVolumeTab(m_tabs)),
      m_output(new QtSessionOutput(m_logTab->List(), m_progress, m_rate, m_caption, this)),
      m_prompter(new QtPrompter(this, this)) {
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_pollTimer.setInterval(kPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &CSyncView::Poll);
    connect(m_logTab->ClearButton(), &QPushButton::clicked, this, [this] { m_output->Clear(); });
    connect(m_logTab->CopyButton(), &QPushButton::clicked, this, &CSyncView::CopyLogToClipboard);
    m_watchButton->setCheckable(true);
    connect(m_watchButton, &QPushButton::toggled, this, &CSyncView::WatchToggled);

    BuildTabs();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(BuildStatusColumn());
    layout->addWidget(m_tabs, 1);
    DocumentChanged();
}

CSyncView::~CSyncView() = default;

QWidget* CSyncView::BuildStatusColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(300);
    auto* site = new QGridLayout;
    site->addWidget(m_light, 0, 0, 2, 1);
    site->addWidget(new QLabel("名称", column), 0, 1);
    site->addWidget(m_name, 0, 2);
    site->addWidget(new QLabel("目的", column), 1, 1);
    site->addWidget(m_purpose, 1, 2);
    site->addWidget(m_busy, 0, 3, 2, 1);
    site->setColumnStretch(2, 1);
    m_light->setFixedSize(24, 32);
    m_busy->setFixedSize(32, 32);

    auto* processed = new QGroupBox("処理済数", column);
    auto* processedGrid = new QGridLayout(processed);
    processedGrid->addWidget(new QLabel("ﾃﾞｨﾚｸﾄﾘ", processed), 0, 0);
    processedGrid->addWidget(m_dirsProcessed, 0, 1);
    processedGrid->addWidget(new QLabel("ﾌｧｲﾙ", processed), 0, 2);
    processedGrid->addWidget(m_filesProcessed, 0, 3);
    m_dirsProcessed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filesProcessed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* current = new QGroupBox("現在ﾃﾞｨﾚｸﾄﾘ", column);
    auto* currentGrid = new QGridLayout(current);
    currentGrid->addWidget(new QLabel("ﾛｰｶﾙ", current), 0, 0);
    currentGrid->addWidget(m_localFolder, 0, 1);
    currentGrid->addWidget(new QLabel("ｻｲﾄ", current), 1, 0);
    currentGrid->addWidget(m_hostFolder, 1, 1);
    currentGrid->setColumnStretch(1, 1);

    auto* status = new QGroupBox("転送ｽﾃｰﾀｽ", column);
    auto* statusLayout = new QVBoxLayout(status);
    // The caption shows file names of any length, so its width is ignored and the column keeps its
    // size.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusLayout->addWidget(m_caption);
    statusLayout->addWidget(m_progress);
    statusLayout->addWidget(m_rate, 0, Qt::AlignRight);
    // Only the width is ignored here: the height may grow, as Refresh writes one line for each
    // moving file.
    m_inFlight->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLayout->addWidget(m_inFlight);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(site);
    layout->addWidget(processed);
    layout->addWidget(current);
    layout->addWidget(status);
    layout->addWidget(BuildWatchRow(column));
    layout->addStretch();
    return column;
}

QWidget* CSyncView::BuildWatchRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_watchButton);
    layout->addWidget(m_watchState, 1);
    m_watchState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return row;
}

void CSyncView::BuildTabs() {
    const QPixmap icons(":/veltrane/tabs.png");
    // The picture holds square icons side by side, so its height is also the width of one. In a
    // strip 16 pixels high, icon 2 starts at x = 32. The tabs use the icons in an order of their
    // own.
    const auto icon = [&icons](int index) {
        const int side = icons.height();
        return QIcon(icons.copy(index * side, 0, side, side));
    };
    m_tabs->addTab(m_logTab, icon(2), "転送ﾛｸﾞ");
    m_tabs->addTab(m_progressTab, icon(0), "進行状況");
    m_tabs->addTab(m_volumeTab, icon(1), "ｻｲﾄ容量");
    m_tabs->setCurrentIndex(0);
    m_tabs->setFixedWidth(360);
}

void CSyncView::StartTransfer() {
    Begin(false);
}

void CSyncView::StartWatch() {
    Begin(true);
}

// Common start of a transfer and a watch. A refused start still updates the watch button, because
// the person's click has already checked it and it must go back to the real state.
void CSyncView::Begin(bool watch) {
    if (m_running || !m_context.Fields().loaded || (watch && !m_context.Run().CanWatch())) {
        UpdateWatchControls();
        return;
    }
    // A start by the person opens a new chain at this document. When RunEnded has just opened the
    // next site, the chain goes on instead. The flag counts for one start only and is cleared
    // right after.
    if (!m_chaining)
        m_chain.Start(m_context.DocumentPath());
    m_chaining = false;
    const SyncViewSettings settings = m_context.Settings();
    // The view takes on its running look before the worker is started. SetIdle takes all of it
    // back if the start fails.
    m_running = true;
    m_pollTimer.start();
    m_busy->Start(kBusyFrameMs);
    m_light->SetFrame(1);
    // A watch lasts: its window stays where the person can see its state.
    if (settings.iconicInTransfer && !watch) {
        // Remembers that the view minimised the window itself, so that SetIdle restores it only in
        // that case.
        m_minimized = true;
        m_context.SetMinimized(true);
    }
    const std::string logPath = settings.enableLogging
                                    ? TransferLogPath(settings.logFolder, settings.logFileFormat,
                                                      m_context.Title(), std::time(nullptr))
                                    : std::string();
    SyncRun& run = m_context.Run();
    m_watching = watch;
    // A run that did not start goes back to idle and is reported as ended, but RunEnded is not
    // called: there is no beep and no next site.
    if (!(watch ? run.StartWatch(logPath, *m_prompter, *m_output, kSettle)
                : run.Start(logPath, *m_prompter, *m_output))) {
        SetIdle();
        m_context.TransferEnded();
    }
    UpdateWatchControls();
}

// Handles clicks on the watch button. Switching it off stops a watch only, never a plain transfer,
// and the last call sets the button to what really happened.
void CSyncView::WatchToggled(bool on) {
    if (on)
        StartWatch();
    else if (m_watching)
        StopTransfer();
    UpdateWatchControls();
}

// Stops the watch and keeps `then` for Poll to run once the worker has ended, so a watch must be
// running for it to be called. A second call during the stop replaces the callback without another
// stop request, which would bring up the question about a forced end.
void CSyncView::EndWatch(std::function<void()> then) {
    m_afterWatch = std::move(then);
    if (!m_watchStopping)
        StopTransfer();
    UpdateWatchControls();
}

void CSyncView::UpdateWatchControls() {
    // setChecked would otherwise emit toggled and enter WatchToggled, which could start or stop a
    // run merely because the button was updated.
    const QSignalBlocker blocker(m_watchButton);
    m_watchButton->setChecked(m_watching && !m_watchStopping);
    // Stopping a watch is one click: it stays off until the watch has wound down.
    const SyncRun& run = m_context.Run();
    // During a run the button works only for a watch that is not yet stopping, so a plain transfer
    // disables it. When idle it waits until a run ended by force has wound down.
    m_watchButton->setEnabled(m_context.Fields().loaded && run.CanWatch() &&
                              (m_running ? m_watching && !m_watchStopping : !run.WindingDown()));
    m_watchState->setText(m_watching ? WatchStateText(m_context.Run().Watch()) : QString());
}

// The first call asks the run to stop, and the view stays in its running state until Poll sees the
// worker end. A further call finds the flag already set and offers the forced end.
void CSyncView::StopTransfer() {
    if (!m_running)
        return;
    SyncRun& run = m_context.Run();
    m_watchStopping = m_watching;
    // The previous value tells the two cases apart: 0 means this is the first request, so the
    // light goes out and nothing is asked.
    if (run.StopRequest() == 0) {
        m_light->SetFrame(0);
        return;
    }
    const Prompter::Answer answer = m_prompter->Message(
        "既に中止処理に入っています。\n強制終了しますか？", Prompter::Information, Prompter::YesNo);
    if (answer == Prompter::AnswerYes) {
        run.ForcedEnd();
        // A question the run asked meanwhile is of no use now.
        m_prompter->DropWaiting();
    }
}

void CSyncView::Poll() {
    if (!m_running)
        return;
    SyncRun& run = m_context.Run();
    if (!run.WorkerEnded()) {
        Refresh();
        return;
    }
    // Kept before SetIdle clears it, because the steps after the end differ for a watch and a
    // transfer.
    const bool watched = m_watching;
    SetIdle();
    // Comes after SetIdle so that the last counts are shown while the list of moving files is
    // emptied.
    Refresh();
    // A forced end cuts the run off from the view before its session clears the file it shows.
    if (run.ExitCode() == -1) {
        m_output->SetCaption({});
        m_output->SetProgress(0);
    }
    // The context hears of the end before RunEnded, which may already start the next site's
    // transfer.
    m_context.TransferEnded();
    if (!watched) {
        RunEnded(run.ExitCode());
        return;
    }
    // The exchange empties m_afterWatch, so the callback runs once. The zero timer calls it from
    // the event loop after Poll has returned, and drops it if the view is destroyed before then.
    if (auto then = std::exchange(m_afterWatch, nullptr))
        QTimer::singleShot(0, this, std::move(then));
}

// Undoes what Begin set up, both after a failed start and at a run's end. It clears m_running,
// without which Begin would refuse the next start.
void CSyncView::SetIdle() {
    m_running = false;
    m_watching = m_watchStopping = false;
    m_pollTimer.stop();
    m_busy->Stop();
    m_busy->Reset();
    m_light->SetFrame(0);
    if (m_minimized) {
        m_minimized = false;
        m_context.SetMinimized(false);
    }
}

// Decides what follows a plain transfer. Codes 0 (failure) and -1 (forced end) stop here after the
// beep; any other value, such as 1, goes on to the next site.
void CSyncView::RunEnded(int exitCode) {
    // A forced end is the person's stop, not a success: it neither chains nor ends the program.
    QApplication::beep();
    if (exitCode == 0 || exitCode == -1)
        return;
    const SiteDocumentFields fields = m_context.Fields();
    std::string next;
    switch (m_chain.Follow(m_context.DocumentPath(), fields.nextSitePath, next)) {
    case SiteChain::Step::Next:
        // If the next document cannot be opened, the chain ends here and the program stays open,
        // whatever quitWhenNoNextSite says.
        if (m_context.OpenDocumentFile(next)) {
            // Must be set before StartTransfer, as Begin would otherwise start a new chain from
            // this site.
            m_chaining = true;
            StartTransfer();
        }
        break;
    case SiteChain::Step::Loop:
        // A chain that comes round again ends as its last site would.
        m_output->AppendLine(next + " はこの連続転送で転送済みなので、ここで終わります。");
        [[fallthrough]];
    case SiteChain::Step::End:
        if (fields.quitWhenNoNextSite)
            m_context.PostExit();
        break;
    }
}

// Copies one reading of the run into the labels and tabs. Poll calls it on each tick and once more
// after the end, so the final counts are shown too.
void CSyncView::Refresh() {
    const SyncRunStatus status = m_context.Run().Status();
    const SyncCounters& counters = status.counters;
    m_localFolder->setText(Text(status.localFolder));
    m_hostFolder->setText(Text(status.hostFolder));
    m_dirsProcessed->setText(Text(CountText(counters.dirsProcessed)));
    m_filesProcessed->setText(Text(CountText(counters.filesProcessed)));
    // Past the run's end (a forced one leaves its connections winding down) nothing moves
    // that the person could still stop.
    QStringList moving;
    if (m_running) {
        for (const std::string& caption : status.filesInFlight)
            moving << Text(caption);
    }
    m_inFlight->setText(moving.join('\n'));
    m_progressTab->Show(counters);
    m_volumeTab->ShowUsed(counters.usedVolume);
    // The watch changes its state in the worker without telling the view, so its text is brought
    // up to date with each reading.
    UpdateWatchControls();
}

// Shows the settings of the current document and sets the progress tab to zero counts. The folder
// and processed-count labels are written by Refresh alone and keep their texts until it runs.
void CSyncView::DocumentChanged() {
    const SiteDocumentFields& fields = m_context.Fields();
    m_name->setText(Text(fields.registeredName));
    m_purpose->setText(PurposeText(fields.purposeIndex));
    m_progressTab->Show(SyncCounters{});
    m_volumeTab->Reset(m_context.ClusterSize(), fields.capacity);
    UpdateWatchControls();
}

void CSyncView::CopyLogToClipboard() {
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(m_output->Text());
}

// Gives what the labels show at this moment without asking the run, so during a transfer the texts
// are those of the last poll.
QStringList CSyncView::FormTexts() const {
    return {m_name->text(),           m_purpose->text(),     m_dirsProcessed->text(),
            m_filesProcessed->text(), m_localFolder->text(), m_hostFolder->text()};
}
