// Runs of the main window on three connections against a loopback FTP server, as a person sees
// them: the files in flight and the counts at the end against a run on one connection, the
// questions, a stop and a forced end, a host that takes fewer connections.
#include "../ui/message_box_spy.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "platform/data_folders.h"
#include "platform/settings_store.h"
#include "site/connection_count.h"
#include "site_fixture.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"
#include "ui/command_ids.h"
#include "ui/command_rules.h"
#include "ui/ignored_errors_dialog.h"
#include "ui/sync_log_tab.h"
#include "ui/sync_progress_tab.h"
#include "ui/sync_view.h"
#include "ui/sync_volume_tab.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr int kRunTimeoutMs = 60000;
// Slow enough that the files of a run are seen moving side by side.
const char kSlowUploads[] = "throttle:STOR:300000";
// Slow enough that the files still move when the person has answered about them.
const char kCrawlingUploads[] = "throttle:STOR:40000";

// The program over one site document of `server` whose runs use three connections, with the
// transfer log on and every dialog that opens recorded.
struct ThreeConnections {
    ThreeConnections(const FtpTestServer& server, int files) {
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir / "state"));
        store.WriteInt("SyncProp", "EnableLoging", 1);
        store.WriteString("SyncProp", "LogFileFormat", "%%s.log");
        app = std::make_unique<CVeltraneApp>(store);
        app->Frame().show();
        for (int i = 0; i < files; ++i)
            WriteFile(Local(i), RandomBytes(std::size_t(20000 + i * 3001), unsigned(i)));
        if (!WriteTestSite(dir / "a.vlt", server, ::Local(dir / "local")) ||
            !app->OpenDocumentFile(dir / "a.vlt"))
            QFAIL("no site document");
        StoreConnections(app->Doc().Site().Connection(), 3);
        QObject::connect(&dialogWatch, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr)
                return;
            dialogs.insert(dialog->metaObject()->className());
            if (auto* errors = qobject_cast<CIgnoredErrorsDialog*>(dialog)) {
                ignoredErrors << errors->Text();
                errors->accept();
            }
        });
        dialogWatch.start(5);
    }

    // Four folders deep in all, four files a folder.
    std::string Local(int file) const {
        static const char* const folders[] = {"", "a/", "a/b/", "c/"};
        return dir / "local/" + folders[file / 4 % 4] + "f" + std::to_string(file % 4) + ".bin";
    }
    CSyncView& View() { return app->Frame().SyncView(); }
    std::string TransferLog() const { return LogFolder() + "/a.log"; }
    void Run() {
        QVERIFY(app->Frame().RunCommand(CmdRun));
        QTRY_VERIFY_WITH_TIMEOUT(!View().TransferRunning(), kRunTimeoutMs);
    }
    // Starts a run and waits until both extra connections move a file.
    void StartUntilTwoInFlight() {
        QVERIFY(app->Frame().RunCommand(CmdRun));
        QTRY_VERIFY_WITH_TIMEOUT(InFlight().size() == 2, kRunTimeoutMs);
    }
    // The files the view shows moving on the extra connections.
    QStringList InFlight() {
        const QString text = View().InFlightLabel()->text();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

    TempDir dir;
    ScopedSettingsFile settings;
    SettingsStore store;
    std::unique_ptr<CVeltraneApp> app;
    // Answers every message box; a test that answers them itself lets it go.
    std::unique_ptr<MessageBoxSpy> boxes = std::make_unique<MessageBoxSpy>();
    QTimer dialogWatch;
    std::set<QString> dialogs; // the classes of the modal dialogs seen
    QStringList ignoredErrors; // the texts of the ignored transfer errors dialogs, closed
};

// What a run leaves for the person to read: the counts of the form, the progress and volume
// pages, the copies in the log tab, the transfer log's records (logon lines aside).
struct Outcome {
    QStringList shown;
    std::multiset<QString> copies;
    std::multiset<std::string> records;
};

Outcome Read(ThreeConnections& run) {
    Outcome outcome;
    CSyncView& view = run.View();
    outcome.shown =
        view.FormTexts().mid(2, 2) + view.ProgressTab()->Texts() + view.VolumeTab()->Texts();
    const QListWidget* log = view.LogTab()->List();
    for (int i = 0; i < log->count(); ++i) {
        const QString line = log->item(i)->text();
        if (line.contains("をﾎｽﾄへｺﾋﾟｰ"))
            outcome.copies.insert(line.mid(line.indexOf('/')));
    }
    std::ifstream file(run.TransferLog());
    for (std::string line; std::getline(file, line);)
        if (line.rfind("LOGON,", 0) != 0 && line.rfind("=====", 0) != 0)
            outcome.records.insert(line);
    return outcome;
}

void Empty(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

} // namespace

class ParallelRunTest : public QObject {
    Q_OBJECT
    // The run after a stopped one leaves the master on the host and nothing besides.
    static void NextRunCompletes(ThreeConnections& run, const FtpTestServer& server) {
        run.Run();
        QCOMPARE(FileTree(server.Root()), FileTree(run.dir / "local"));
        QCOMPARE(Leftovers(server.Root(), run.dir / "local", true), std::vector<std::string>());
    }

  private slots:
    // Each file of the extra connections is shown while it moves, and the run ends with what a
    // run on one connection leaves: the same trees, counts, copies logged and log records.
    void threeConnectionsShowTheFilesInFlightAndEndAsOneDoes() {
        FtpTestServer server(FtpTestServer::Options().Fault(kSlowUploads));
        QVERIFY2(server.Started(), server.Error().c_str());
        ThreeConnections run(server, 16);
        QVERIFY(run.app->Frame().RunCommand(CmdRun));
        QSet<QString> moving;
        int most = 0;
        while (run.View().TransferRunning()) {
            const QStringList inFlight = run.InFlight();
            most = std::max(most, int(inFlight.size()));
            moving.unite(QSet<QString>(inFlight.begin(), inFlight.end()));
            QTest::qWait(20);
        }
        QCOMPARE(most, 2);
        QVERIFY(
            moving.subtract({">>> f0.bin", ">>> f1.bin", ">>> f2.bin", ">>> f3.bin"}).isEmpty());
        QCOMPARE(run.InFlight(), QStringList());
        QCOMPARE(FileTree(server.Root()), FileTree(run.dir / "local"));
        const Outcome three = Read(run);
        QCOMPARE(three.shown.mid(1, 3), QStringList({"16 個", "0 個", "16 個"}));
        QCOMPARE(three.copies.size(), std::size_t(16));
        QCOMPARE(std::set<QString>(three.copies.begin(), three.copies.end()).size(),
                 std::size_t(16));
        QCOMPARE(three.records.size(), std::size_t(16 + 3));

        Empty(server.Root());
        fs::remove(run.app->Doc().Site().CacheFilePath(run.dir / "local"));
        fs::remove(run.TransferLog());
        run.View().LogTab()->ClearButton()->click();
        StoreConnections(run.app->Doc().Site().Connection(), 1);
        run.Run();
        QCOMPARE(FileTree(server.Root()), FileTree(run.dir / "local"));
        const Outcome one = Read(run);
        QCOMPARE(three.shown, one.shown);
        QCOMPARE(three.copies, one.copies);
        QCOMPARE(three.records, one.records);
        QCOMPARE(run.boxes->texts, QStringList());
        QCOMPARE(run.dialogs, std::set<QString>());
    }

    // The questions of a run come one at a time while three connections work, and No keeps
    // the file as it is: not copied up, not deleted.
    void questionsComeOneAtATimeAndNoKeepsTheFile() {
        FtpTestServer server;
        QVERIFY2(server.Started(), server.Error().c_str());
        WriteFile(server.Root() + "/old.htm", "old");
        WriteFile(server.Root() + "/a/old.htm", "old a");
        ThreeConnections run(server, 16);
        run.store.WriteInt("SyncProp/Confirm", "CopytoFile", 1);
        run.store.WriteInt("SyncProp/Confirm", "DeleteHostFile", 1);
        int most = 0;
        QStringList asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QList<QDialog*> shown;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->inherits("CTransferConfirmDialog") && widget->isVisible() &&
                    !widget->property("answered").toBool())
                    shown << static_cast<QDialog*>(widget);
            most = std::max(most, int(shown.size()));
            for (QDialog* dialog : shown) {
                dialog->setProperty("answered", true);
                const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
                const QString names = fields.at(1)->text() + "|" + fields.at(4)->text();
                asked << names;
                const bool keep = names.contains("f1.bin") || names.contains("old.htm");
                FindButton(dialog, keep ? "いいえ(&N)" : "はい(&Y)")->click();
            }
        });
        answer.start(2);
        run.Run();
        QCOMPARE(most, 1);
        QCOMPARE(asked.size(), 18);
        QCOMPARE(asked.count("(なし)|old.htm"), 2);
        std::map<std::string, std::string> expected = FileTree(run.dir / "local");
        std::erase_if(expected, [](const auto& file) { return file.first.ends_with("f1.bin"); });
        expected["old.htm"] = "old";
        expected["a/old.htm"] = "old a";
        QCOMPARE(FileTree(server.Root()), expected);
        QCOMPARE(run.View().ProgressTab()->Texts().at(1), QString("12 個"));
        QCOMPARE(run.View().ProgressTab()->Texts().at(3), QString("0 個"));
    }

    // A stop mid-run lets the files in flight land, leaves nothing partial anywhere on the
    // host, and the next run completes the mirror.
    void aStopLeavesNoPartAndTheNextRunCompletes() {
        FtpTestServer server(FtpTestServer::Options().Fault("throttle:STOR:60000"));
        QVERIFY2(server.Started(), server.Error().c_str());
        ThreeConnections run(server, 16);
        run.boxes->Answer(QMessageBox::Yes); // stop the files now
        run.StartUntilTwoInFlight();
        QVERIFY(run.app->Frame().RunCommand(CmdStop));
        QTRY_VERIFY_WITH_TIMEOUT(!run.View().TransferRunning(), kRunTimeoutMs);
        QCOMPARE(run.boxes->texts.size(), 1);
        QVERIFY(run.boxes->texts.at(0).startsWith("ﾌｧｲﾙ転送中です。"));
        // The files the stop cut are the run's only errors.
        for (const QString& text : run.ignoredErrors)
            for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
                QVERIFY2(line.startsWith("*COPYTO,"), qPrintable(line));
        QCOMPARE(Leftovers(server.Root(), run.dir / "local", true), std::vector<std::string>());
        QVERIFY(FileTree(server.Root()) != FileTree(run.dir / "local"));
        QCOMPARE(run.InFlight(), QStringList());
        NextRunCompletes(run, server);
    }

    // A forced end leaves the view idle with no file shown moving, and the next run completes
    // the mirror with nothing partial left.
    void aForcedEndShowsNoFileMovingAndTheNextRunCompletes() {
        FtpTestServer server(FtpTestServer::Options().Fault(kCrawlingUploads));
        QVERIFY2(server.Started(), server.Error().c_str());
        ThreeConnections run(server, 16);
        run.boxes->Answer(QMessageBox::No);  // let the files in flight finish
        run.boxes->Answer(QMessageBox::Yes); // end by force
        run.StartUntilTwoInFlight();
        // The second stop comes right after the answer, while the files are still moving.
        QTimer secondStop;
        connect(&secondStop, &QTimer::timeout, [&] {
            if (run.boxes->texts.size() == 1 && secondStop.isActive()) {
                secondStop.stop();
                QVERIFY(run.app->Frame().RunCommand(CmdStop));
            }
        });
        secondStop.start(1);
        QVERIFY(run.app->Frame().RunCommand(CmdStop));
        QTRY_VERIFY_WITH_TIMEOUT(!run.View().TransferRunning(), kRunTimeoutMs);
        QCOMPARE(run.boxes->texts.at(1),
                 QString("既に中止処理に入っています。\n強制終了しますか？"));
        const CSyncFtpSite& site = run.app->Doc().Site();
        QCOMPARE(site.ExitCode(), -1);
        QVERIFY(site.WorkerDone() || run.app->Frame().CurrentCommandState().transferRunning);
        QCOMPARE(run.InFlight(), QStringList());
        for (const QLabel* label : run.View().findChildren<QLabel*>())
            QVERIFY2(!label->text().startsWith(">>> "), qPrintable(label->text()));
        QCOMPARE(run.View().findChild<QProgressBar*>()->value(), 0);
        // The connections wind down meanwhile; the run command waits for them.
        QTRY_VERIFY_WITH_TIMEOUT(run.app->Frame().Action(CmdRun)->isEnabled(), kRunTimeoutMs);
        NextRunCompletes(run, server);
    }

    // Stop pressed twice at once: the forced-end question is the only one on show. The run's
    // own stop question, which comes meanwhile, waits behind it and is then not asked at all.
    void stopTwiceAtOnceAsksOneQuestion() {
        FtpTestServer server(FtpTestServer::Options().Fault(kCrawlingUploads));
        QVERIFY2(server.Started(), server.Error().c_str());
        ThreeConnections run(server, 16);
        run.boxes.reset();
        run.StartUntilTwoInFlight();
        int most = 0;
        QStringList shown;
        QElapsedTimer sinceStop;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QList<QMessageBox*> boxes;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                    boxes << box;
            most = std::max(most, int(boxes.size()));
            if (sinceStop.elapsed() < 1500) // time for the run to ask its own
                return;
            for (QMessageBox* box : boxes) {
                shown << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start(5);
        QVERIFY(run.app->Frame().RunCommand(CmdStop));
        sinceStop.start();
        QVERIFY(run.app->Frame().RunCommand(CmdStop));
        QTRY_VERIFY_WITH_TIMEOUT(!run.View().TransferRunning(), kRunTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(most, 1);
        QCOMPARE(shown, QStringList{"既に中止処理に入っています。\n強制終了しますか？"});
        QCOMPARE(run.app->Doc().Site().ExitCode(), -1);
    }

    // A host that takes one connection from this address: the run goes on with the main one
    // and ends well, with no message and no dialog.
    void aHostTakingOneConnectionStillCompletes() {
        FtpTestServer server(FtpTestServer::Options().MaxConnections(1));
        QVERIFY2(server.Started(), server.Error().c_str());
        ThreeConnections run(server, 8);
        run.Run();
        QVERIFY(run.app->Doc().Site().ExitCode() > 0);
        QCOMPARE(FileTree(server.Root()), FileTree(run.dir / "local"));
        QCOMPARE(run.View().ProgressTab()->Texts().at(1), QString("8 個"));
        QCOMPARE(run.boxes->texts, QStringList());
        QCOMPARE(run.dialogs, std::set<QString>());
    }
};

QTEST_MAIN(ParallelRunTest)
#include "parallel_run_test.moc"
