// The sync view's transfer life cycle against a scripted run: start, poll, the end of a run
// with its chaining and exit, stop and forced end, and the log tab.
#include "message_box_spy.h"
#include "site/site_document.h"
#include "ui/picture_strip.h"
#include "ui/qt_session_output.h"
#include "ui/sync_log_tab.h"
#include "ui/sync_progress_tab.h"
#include "ui/sync_run.h"
#include "ui/sync_view.h"
#include "ui/sync_view_context.h"
#include "ui/sync_volume_tab.h"

#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

// Stands in for the transfer so that the view can be driven through whole runs with no worker or
// network. The view reaches this run through ScriptedContext::Run, which also hands it the site's
// fields and records the opens, exits and window changes it asks for. A test sets the public
// fields, calls the view and then Poll, which is where the view reads the status and notices an
// end. Clearing running, with exitCode set beforehand, is how a test finishes a run.
class ScriptedRun : public SyncRun {
  public:
    // The path is recorded before the answer is known, so a refused start is counted in starts as
    // well.
    bool Start(const std::string& logPath, Prompter&, SessionOutput&) override {
        starts.push_back(logPath);
        running = accept;
        return accept;
    }
    // A watch is entered in both lists: starts counts runs of either kind, watchStarts only
    // watches. An empty starts therefore rules out both.
    bool StartWatch(const std::string& logPath, Prompter&, SessionOutput&,
                    std::chrono::milliseconds settle) override {
        watchStarts.push_back(settle);
        starts.push_back(logPath);
        running = accept;
        return accept;
    }
    bool CanWatch() const override { return canWatch; }
    CSyncFtpSite::WatchState Watch() const override { return watchState; }
    bool WorkerEnded() override { return !running; }
    bool WindingDown() const override { return windingDown; }
    std::int32_t ExitCode() const override { return exitCode; }
    // Returns the count before this request: 0 for the first stop, 1 for the second. The non-zero
    // answer is what leads the view to offer a forced end.
    int StopRequest() override { return stopFlag++; }
    // Ends the run at once with -1, an exit code after which the view must neither chain nor exit.
    void ForcedEnd() override {
        forcedEnds++;
        running = false;
        exitCode = -1;
    }
    SyncRunStatus Status() const override { return status; }

    bool accept = true;
    bool running = false;
    bool windingDown = false;
    // 1 is success, 0 failure and -1 a forced end; only success may lead on to the next site or to
    // the exit.
    int exitCode = 1;
    int stopFlag = 0;
    int forcedEnds = 0;
    SyncRunStatus status;
    std::vector<std::string> starts;
    std::vector<std::chrono::milliseconds> watchStarts;
    bool canWatch = true;
    CSyncFtpSite::WatchState watchState = CSyncFtpSite::WatchState::Off;
};

class ScriptedContext : public SyncViewContext {
  public:
    const SiteDocumentFields& Fields() const override { return fields; }
    std::string Title() const override { return title; }
    std::int32_t ClusterSize() const override { return 512; }
    SyncRun& Run() override { return run; }
    SyncViewSettings Settings() const override { return settings; }
    std::string DocumentPath() const override { return path; }
    // Records the request even when it fails, but changes fields and path only on success.
    // nextFields is not advanced, so a second open would load the same site again.
    bool OpenDocumentFile(const std::string& file) override {
        opened.push_back(file);
        if (!openSucceeds)
            return false;
        fields = nextFields;
        path = file;
        return true;
    }
    void PostExit() override { exits++; }
    void SetMinimized(bool minimized) override { minimizedCalls.push_back(minimized); }
    void TransferEnded() override { ends++; }

    SiteDocumentFields fields;
    SiteDocumentFields nextFields;
    std::string path;
    std::string title = "a.b.vlt";
    // Together with the title "a.b.vlt" these give the log path "/logs/a.b_fixed.log": the folder,
    // then the pattern with %%s replaced by the title without its last extension.
    SyncViewSettings settings{false, true, "%%s_fixed.log", "/logs"};
    ScriptedRun run;
    bool openSucceeds = true;
    std::vector<std::string> opened;
    std::vector<bool> minimizedCalls;
    int exits = 0;
    int ends = 0;
};

// A capacity of 2048 bytes shows as 2.00 in the 1024-byte unit, which the volume checks below rely
// on.
SiteDocumentFields LoadedSite(const std::string& next = "", bool quit = false) {
    SiteDocumentFields fields;
    fields.loaded = true;
    fields.registeredName = "ホーム";
    fields.purposeIndex = 6;
    fields.capacity = 2048;
    fields.nextSitePath = next;
    fields.quitWhenNoNextSite = quit;
    return fields;
}

// A view over a loaded site whose transfer has started.
struct RunningView {
    // The fields must be in the context before DocumentChanged, because the view reads them from
    // there.
    explicit RunningView(SiteDocumentFields fields) {
        context.fields = std::move(fields);
        view.DocumentChanged();
        view.StartTransfer();
    }
    // The exit code is set before Poll, since the view acts on it in the same call that finds the
    // worker ended.
    void EndRun(int exitCode) {
        context.run.exitCode = exitCode;
        context.run.running = false;
        view.Poll();
    }
    // Declared before the view, which is built with a reference to it; members are destroyed in
    // reverse order, so the view goes first.
    ScriptedContext context;
    CSyncView view{context};
};

} // namespace

// Slots that need a run's progress call Poll themselves, which makes the moment of each change
// exact. A fresh context and view per slot keep the recorded calls from mixing.
class SyncViewTest : public QObject {
    Q_OBJECT
  private slots:
    void documentChangeShowsNamePurposeAndVolume() {
        ScriptedContext context;
        context.fields = LoadedSite();
        CSyncView view(context);
        view.DocumentChanged();
        QCOMPARE(view.FormTexts().mid(0, 2), QStringList({"ホーム", "ﾎｰﾑｱｯﾌﾟﾛｰﾄﾞ"}));
        // Cluster size, capacity, used and free volume, in that order; with nothing used, free
        // equals the capacity.
        QCOMPARE(view.VolumeTab()->Texts(),
                 QStringList({"512     ﾊﾞｲﾄ", "2.00 ｷﾛﾊﾞｲﾄ", "0     ﾊﾞｲﾄ", "2.00 ｷﾛﾊﾞｲﾄ"}));
        QCOMPARE(view.Tabs()->currentIndex(), 0);
        QCOMPARE(PurposeText(8), QString());
    }

    void startGivesTheLogPathAndShowsTheRun() {
        RunningView running(LoadedSite());
        // Only the last extension is cut: "a.b.vlt" becomes "a.b", not "a".
        QCOMPARE(running.context.run.starts, std::vector<std::string>{"/logs/a.b_fixed.log"});
        QVERIFY(running.view.TransferRunning());
        QVERIFY(running.view.BusyAnimation()->IsRunning());
        QCOMPARE(running.view.StatusLight()->Frame(), 1);
        // A second run command while one runs starts nothing.
        running.view.StartTransfer();
        QCOMPARE(running.context.run.starts.size(), size_t(1));
    }

    void noLogWhenLoggingIsOffAndNoRunWithoutASite() {
        ScriptedContext context;
        context.settings.enableLogging = false;
        CSyncView view(context);
        view.StartTransfer();
        QVERIFY(context.run.starts.empty());
        context.fields = LoadedSite();
        view.StartTransfer();
        // Switched-off logging is passed on as an empty path; the run itself still starts.
        QCOMPARE(context.run.starts, std::vector<std::string>{""});
    }

    void refusedStartLeavesTheViewIdle() {
        ScriptedContext context;
        context.fields = LoadedSite();
        context.settings.iconicInTransfer = true;
        context.run.accept = false;
        CSyncView view(context);
        view.StartTransfer();
        QVERIFY(!view.TransferRunning());
        QVERIFY(!view.BusyAnimation()->IsRunning());
        QCOMPARE(view.StatusLight()->Frame(), 0);
        // The window is minimised before the run has accepted, so a refusal has to restore it.
        // Without the second call it would stay minimised with nothing running.
        QCOMPARE(context.minimizedCalls, std::vector<bool>({true, false}));
    }

    void pollShowsTheRunsValues() {
        RunningView running(LoadedSite());
        // A reference into the script: the assignments below reach the view only when Poll reads
        // the status.
        SyncRunStatus& status = running.context.run.status;
        status.localFolder = "/site/news";
        status.hostFolder = "/www/news";
        status.counters.dirsProcessed = 1234567;
        status.counters.filesProcessed = 999;
        status.counters.filesToHost = 1000;
        status.counters.hostFilesDeleted = 2;
        status.counters.usedVolume = 3072; // above the 2048 bytes of capacity
        status.filesInFlight = {">>> a.htm", ">>> b.png"};
        running.view.Poll();
        QCOMPARE(running.view.InFlightLabel()->text(), QString(">>> a.htm\n>>> b.png"));
        QCOMPARE(running.view.FormTexts().mid(2),
                 QStringList({"1,234,567 個", "999 個", "/site/news", "/www/news"}));
        QCOMPARE(running.view.ProgressTab()->Texts(),
                 QStringList({"0 個", "1,000 個", "0 個", "2 個", "0 個", "0 個"}));
        // Free volume is 2048 - 3072 = -1024 bytes, shown with its sign as -1.00 rather than held
        // at zero.
        QCOMPARE(running.view.VolumeTab()->Texts().mid(2),
                 QStringList({"3.00 ｷﾛﾊﾞｲﾄ", "-1.00 ｷﾛﾊﾞｲﾄ"}));
        QVERIFY(running.view.TransferRunning());
    }

    void endOfARunRestoresTheIdleState() {
        RunningView running(LoadedSite());
        running.EndRun(1);
        QVERIFY(!running.view.TransferRunning());
        QVERIFY(!running.view.BusyAnimation()->IsRunning());
        // The animation must return to its first frame, not merely stop wherever it happened to
        // be.
        QCOMPARE(running.view.BusyAnimation()->Frame(), 0);
        QCOMPARE(running.view.StatusLight()->Frame(), 0);
        QCOMPARE(running.context.ends, 1);
    }

    void endOfARun_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<int>("opens");
        QTest::addColumn<int>("exits");
        // The exit needs three things together: success, the quit flag and no next site.
        QTest::newRow("success, quit flag") << 1 << "" << true << 0 << 1;
        QTest::newRow("success, no quit flag") << 1 << "" << false << 0 << 0;
        // A next site takes precedence over the quit flag, so the view opens it and does not exit.
        QTest::newRow("success, next site") << 1 << "/s/next.vlt" << true << 1 << 0;
        QTest::newRow("failure") << 0 << "/s/next.vlt" << true << 0 << 0;
        QTest::newRow("forced end") << -1 << "/s/next.vlt" << true << 0 << 0;
        QTest::newRow("forced end, quit flag") << -1 << "" << true << 0 << 0;
    }
    void endOfARun() {
        QFETCH(int, exitCode);
        QFETCH(QString, next);
        QFETCH(bool, quit);
        QFETCH(int, opens);
        QFETCH(int, exits);
        RunningView running(LoadedSite(next.toStdString(), quit));
        // The opened site must be loaded or it would not start, and it names no next site, so the
        // chain is one link long.
        running.context.nextFields = LoadedSite();
        running.EndRun(exitCode);
        QCOMPARE(int(running.context.opened.size()), opens);
        QCOMPARE(running.context.exits, exits);
        // A chained site starts at once.
        QCOMPARE(running.view.TransferRunning(), opens == 1);
        // One start comes from RunningView and one more from each site opened by the chain.
        QCOMPARE(int(running.context.run.starts.size()), 1 + opens);
    }

    void chainThatComesRoundEndsAsItsLastSiteWould() {
        // a.vlt names b.vlt beside it, which names a.vlt again.
        ScriptedContext context;
        context.path = "/s/a.vlt";
        context.fields = LoadedSite("b.vlt");
        context.nextFields = LoadedSite("a.vlt", true);
        CSyncView view(context);
        view.DocumentChanged();
        view.StartTransfer();
        // First pass: a.vlt ends, "b.vlt" is resolved beside it to /s/b.vlt, opened and started.
        // Second pass: b.vlt names a.vlt, which has already run, so it isn't opened again and
        // b.vlt's own quit flag brings the exit.
        for (int run = 0; run < 2; ++run) {
            context.run.exitCode = 1;
            context.run.running = false;
            view.Poll();
            // After the second pass nothing has been started, yet the script claims to run.
            // TransferRunning must still be false, so the view can't simply repeat what the run
            // says.
            context.run.running = true;
        }
        QCOMPARE(context.opened, std::vector<std::string>{"/s/b.vlt"});
        QCOMPARE(int(context.run.starts.size()), 2);
        QCOMPARE(context.exits, 1);
        QVERIFY(!view.TransferRunning());
    }

    void chainEndsWhenTheNextSiteDoesNotOpen() {
        RunningView running(LoadedSite("/s/missing.vlt", true));
        running.context.openSucceeds = false;
        running.EndRun(1);
        QCOMPARE(running.context.opened, std::vector<std::string>{"/s/missing.vlt"});
        // The quit flag is set, but a chain broken by a failed open does not count as finished, so
        // the program stays open.
        QCOMPARE(running.context.exits, 0);
        QVERIFY(!running.view.TransferRunning());
    }

    void minimisedWhileRunningWhenAsked() {
        ScriptedContext context;
        context.fields = LoadedSite();
        context.settings.iconicInTransfer = true;
        CSyncView view(context);
        view.StartTransfer();
        QCOMPARE(context.minimizedCalls, std::vector<bool>{true});
        context.run.running = false;
        view.Poll();
        QCOMPARE(context.minimizedCalls, std::vector<bool>({true, false}));
    }

    void secondStopOffersTheForcedEnd() {
        RunningView running(LoadedSite());
        running.view.StopTransfer();
        // The light goes out on the request itself, while the run is still going on.
        QCOMPARE(running.view.StatusLight()->Frame(), 0);
        QCOMPARE(running.context.run.stopFlag, 1);
        {
            // Answering No must leave the run untouched. The block ends this spy before the next
            // one is made with a different answer.
            MessageBoxSpy spy({QMessageBox::No});
            running.view.StopTransfer();
            QCOMPARE(spy.texts, QStringList{"既に中止処理に入っています。\n強制終了しますか？"});
            QCOMPARE(spy.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
        }
        QCOMPARE(running.context.run.forcedEnds, 0);
        QVERIFY(running.view.TransferRunning());
        {
            MessageBoxSpy spy({QMessageBox::Yes});
            running.view.StopTransfer();
        }
        QCOMPARE(running.context.run.forcedEnds, 1);
        // Its connections still wind down and report a file: the view shows none moving, and
        // no watch starts until they have.
        running.context.run.status.filesInFlight = {">>> a.htm"};
        running.context.run.windingDown = true;
        running.view.Output().SetCaption(">>> b.htm"); // the last the session showed
        running.view.Output().SetProgress(40);
        // ForcedEnd has cleared running, so this Poll takes the view to idle although the status
        // still lists a file.
        running.view.Poll();
        QVERIFY(!running.view.TransferRunning());
        QCOMPARE(running.view.InFlightLabel()->text(), QString());
        // Searches every label in the view, because the session's caption may be shown in one
        // other than InFlightLabel.
        for (const QLabel* label : running.view.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(".htm"), qPrintable(label->text()));
        QCOMPARE(running.view.findChild<QProgressBar*>()->value(), 0);
        QVERIFY(!running.view.WatchButton()->isEnabled());
        running.context.run.windingDown = false;
        // Nothing else here tells the view that winding down is over; this call makes it look
        // again and release the button.
        running.view.UpdateWatchControls();
        QVERIFY(running.view.WatchButton()->isEnabled());
    }

    void workerLinesArriveInOrderWithinTheLimit() {
        ScriptedContext context;
        CSyncView view(context);
        QtSessionOutput& output = view.Output();
        constexpr int kLimit = 1000, kLines = 5000;
        std::atomic<bool> done{false};
        // The session keeps its log short the way CFtp::Log does, from the worker thread.
        std::thread worker([&] {
            for (int line = 0; line < kLines; ++line) {
                // Trimming comes before appending, so the log never grows past 1000 lines. The
                // loop needs LineCount to fall after RemoveFirstLine, as seen from the worker
                // thread.
                while (output.LineCount() >= kLimit)
                    output.RemoveFirstLine();
                output.AppendLine("line " + std::to_string(line));
                output.SetProgress(line % 101);
            }
            output.SetCaption(">>> last.html");
            // Set last, so once the main thread sees it all of the worker's output calls have been
            // made.
            done = true;
        });
        // Waits while handling events, so updates queued for the main thread can be delivered
        // during the run. Joining straight away would block them.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        worker.join();
        // Brings output still pending into the list; with the worker joined, no more can follow.
        output.Flush();
        QListWidget* list = view.LogTab()->List();
        QCOMPARE(list->count(), kLimit);
        QCOMPARE(list->item(0)->text(), QString("line %1").arg(kLines - kLimit));
        QCOMPARE(list->item(kLimit - 1)->text(), QString("line %1").arg(kLines - 1));
        // The selection follows the newest line, which keeps the end of the log in view.
        QCOMPARE(list->currentRow(), kLimit - 1);
    }

    // The toggle starts a watch and shows its state; off is one stop request, and the view goes
    // idle without chaining when the watch has ended; closing waits for that end.
    void watchToggleStartsStopsAndEndsTheWatch() {
        ScriptedContext context;
        // A next site and the quit flag are both set, and the script's exit code is 1. An ordinary
        // run ending like this would chain, so the final checks show that a watch does not.
        context.fields = LoadedSite("next.vlt", true);
        CSyncView view(context);
        view.DocumentChanged();
        QVERIFY(view.WatchButton()->isEnabled());
        view.WatchButton()->click();
        QCOMPARE(context.run.watchStarts.size(), std::size_t(1));
        QVERIFY(view.Watching() && view.TransferRunning());
        context.run.watchState = CSyncFtpSite::WatchState::HostAway;
        view.Poll();
        QCOMPARE(view.WatchStateLabel()->text(), QString("監視中: ﾎｽﾄに再接続待ち"));

        view.WatchButton()->click();
        QCOMPARE(context.run.stopFlag, 1);
        // Between the stop request and the actual end the button is off and disabled, so no new
        // watch can be started over the old one.
        QVERIFY(!view.WatchButton()->isChecked() && !view.WatchButton()->isEnabled());
        bool closed = false;
        // The stop is already under way, so closing only registers what to do at the end. A second
        // request would return 1 and could bring up the forced-end question.
        view.EndWatch([&closed] { closed = true; });
        QCOMPARE(context.run.stopFlag, 1); // no second request, no forced-end question
        context.run.running = false;
        view.Poll();
        QVERIFY(!view.Watching() && !view.TransferRunning());
        QVERIFY(view.WatchButton()->isEnabled() && !view.WatchButton()->isChecked());
        QVERIFY(view.WatchStateLabel()->text().isEmpty());
        // The callback may run from the event loop after Poll has returned, hence the waiting
        // check.
        QTRY_VERIFY(closed);
        QVERIFY(context.opened.empty());
        QCOMPARE(context.exits, 0);
    }

    // The picture of a watch for the documentation, when VELTRANE_SCREENSHOT_DIR names a folder.
    void watchScreenshot() {
        const QString folder = qEnvironmentVariable("VELTRANE_SCREENSHOT_DIR");
        // An unset variable and an empty one both skip the test, so normal runs write no file.
        if (folder.isEmpty())
            QSKIP("VELTRANE_SCREENSHOT_DIR is not set");
        ScriptedContext context;
        context.fields = LoadedSite();
        context.run.status.localFolder = "/home/user/site/news";
        context.run.status.hostFolder = "/www/news";
        context.run.watchState = CSyncFtpSite::WatchState::Waiting;
        CSyncView view(context);
        view.DocumentChanged();
        view.WatchButton()->click();
        view.Output().AppendLine("/home/user/site を監視して、変更を自動で転送します。");
        view.Output().AppendLine("変更を転送します: /news");
        view.Output().AppendLine("index.htm をｺﾋﾟｰ");
        view.Output().AppendLine("ﾛｸﾞｵﾌ");
        view.Poll();
        view.resize(680, 360);
        view.show();
        // Gives the event loop time to lay out and paint the shown window before it is grabbed.
        QTest::qWait(300);
        QVERIFY(view.grab().save(folder + "/sync-view-watch.png"));
    }

    void hostReferenceSiteCannotBeWatched() {
        ScriptedContext context;
        context.fields = LoadedSite();
        context.run.canWatch = false;
        CSyncView view(context);
        view.DocumentChanged();
        QVERIFY(!view.WatchButton()->isEnabled());
        // Called directly because a disabled button would not pass on a click; StartWatch has to
        // refuse by itself.
        view.StartWatch();
        QVERIFY(context.run.starts.empty());
    }

    void clearAndCopyTheLog() {
        ScriptedContext context;
        CSyncView view(context);
        view.Output().AppendLine("ﾛｸﾞｵﾝ中...");
        view.Output().AppendLine("ﾛｸﾞｵﾝ成功");
        view.LogTab()->CopyButton()->click();
        // Each line ends in CR LF, the last one included. No Flush comes before the click, so
        // lines written from the main thread must be there at once.
        QCOMPARE(QApplication::clipboard()->text(), QString("ﾛｸﾞｵﾝ中...\r\nﾛｸﾞｵﾝ成功\r\n"));
        view.LogTab()->ClearButton()->click();
        QCOMPARE(view.LogTab()->List()->count(), 0);
        // The line count has to be reset along with the list, because a session trims its log by
        // that count.
        QCOMPARE(view.Output().LineCount(), 0);
    }
};

// The widgets and the clipboard need the QApplication that this main creates.
QTEST_MAIN(SyncViewTest)
#include "sync_view_test.moc"
