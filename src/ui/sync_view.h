#pragma once

#include "site/site_chain.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class CPictureStrip;
class CSyncLogTab;
class CSyncProgressTab;
class CSyncVolumeTab;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QtPrompter;
class QtSessionOutput;
class SyncViewContext;

// The purpose texts by the document's purpose index 0..7; empty for any other index.
QString PurposeText(int purposeIndex);

// The automatic view: the loaded site's name and purpose, the progress of a transfer that runs
// on the site's worker, and the commands that start and stop it. It polls the run once a
// second and, after a successful run, chains to the next site or ends the program.
class CSyncView : public QWidget {
    Q_OBJECT
  public:
    explicit CSyncView(SyncViewContext& context, QWidget* parent = nullptr);
    ~CSyncView() override;

    // Command 3004.
    void StartTransfer();
    // The toggle "監視して自動転送": a transfer, then one after each saved change, until stopped.
    void StartWatch();
    bool Watching() const { return m_watching; }
    // Stops the watch; `then` runs once it has wound down (closing the window waits for it).
    void EndWatch(std::function<void()> then);
    // Command 3006: the first request lets the run wind down; a second one offers to end it
    // by force.
    void StopTransfer();
    // After a document was opened or created, or the site was edited.
    void DocumentChanged();
    // Timer 1: once a second while a transfer runs.
    void Poll();

    // From the start of a transfer until the poll has seen its end.
    bool TransferRunning() const { return m_running; }
    // The watch toggle's state, also while no run is polled (a forced end winding down).
    void UpdateWatchControls();

    QtSessionOutput& Output() const { return *m_output; }
    QtPrompter& Asker() const { return *m_prompter; }
    CSyncLogTab* LogTab() const { return m_logTab; }
    CSyncProgressTab* ProgressTab() const { return m_progressTab; }
    CSyncVolumeTab* VolumeTab() const { return m_volumeTab; }
    CPictureStrip* BusyAnimation() const { return m_busy; }
    CPictureStrip* StatusLight() const { return m_light; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* WatchButton() const { return m_watchButton; }
    QLabel* WatchStateLabel() const { return m_watchState; }
    // The files moving on the run's extra connections, one a line.
    QLabel* InFlightLabel() const { return m_inFlight; }
    // Name, purpose, directories and files processed, local and host folder as shown.
    QStringList FormTexts() const;

  private:
    QWidget* BuildStatusColumn();
    void BuildTabs();
    QWidget* BuildWatchRow(QWidget* parent);
    void Begin(bool watch);
    void WatchToggled(bool on);
    void Refresh();
    void SetIdle();
    void RunEnded(int exitCode);
    void CopyLogToClipboard();

    SyncViewContext& m_context;
    CPictureStrip* m_busy;
    CPictureStrip* m_light;
    QLabel* m_name;
    QLabel* m_purpose;
    QLabel* m_dirsProcessed;
    QLabel* m_filesProcessed;
    QLabel* m_localFolder;
    QLabel* m_hostFolder;
    QLabel* m_caption;
    QProgressBar* m_progress;
    QLabel* m_rate;
    QLabel* m_inFlight;
    QPushButton* m_watchButton;
    QLabel* m_watchState;
    QTabWidget* m_tabs;
    CSyncLogTab* m_logTab;
    CSyncProgressTab* m_progressTab;
    CSyncVolumeTab* m_volumeTab;
    QtSessionOutput* m_output;
    QtPrompter* m_prompter;
    QTimer m_pollTimer;
    bool m_running = false;
    bool m_minimized = false;
    bool m_watching = false;
    bool m_watchStopping = false;
    std::function<void()> m_afterWatch;
    // The documents the current chain of runs went through; set while a run starts as the
    // next site of the one before.
    SiteChain m_chain;
    bool m_chaining = false;
};
