#pragma once

#include "app/recent_files.h"
#include "ui/app_settings.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class CManualViewDocument;
class CSiteCommandDocument;
class CSiteRun;
class CSyncFrame;
class CVeltraneDoc;
class FtpView2;
class QtPrompter;
class SettingsStore;
class SyncRun;
struct CommandLineInfo;

// The application object: the settings, the recent-file list, the one document and the main
// window, and the commands that belong to no document.
class CVeltraneApp : public QObject {
    Q_OBJECT
  public:
    // Reads the application settings and the recent-file list from `store`.
    explicit CVeltraneApp(SettingsStore& store);
    ~CVeltraneApp() override;

    // The start-up steps after the settings: opens the named document (or a new site), the
    // most recent one when OpenMRU asks for it, runs ExecAtCommand and posts the run command
    // for /DoSync. False when the program must end at once.
    bool Start(const CommandLineInfo& commandLine);
    // Writes the application settings and the recent-file list back.
    void SaveSettings();

    // Opens a site document as the open command does. A document that is open already stays
    // in place; nothing is opened while a transfer runs or when the person cancels saving
    // the changed document.
    bool OpenDocumentFile(const std::string& path);
    // A new, empty site, after offering to save a changed document; false when the person
    // cancelled or a transfer runs.
    bool NewDocumentFile();
    // Offers the document's changes for saving; false when the person cancelled or the save
    // failed.
    bool SaveModifiedDocument();

    SettingsStore& Store() { return m_store; }
    CAppSettings& Settings() { return m_settings; }
    const CAppSettings& Settings() const { return m_settings; }
    CRecentFileList& RecentFiles() { return m_recent; }
    CVeltraneDoc& Doc() { return *m_doc; }
    const CVeltraneDoc& Doc() const { return *m_doc; }
    SyncRun& Run();
    CSyncFrame& Frame() { return *m_frame; }
    QtPrompter& Asker() { return *m_prompter; }

  private:
    void RegisterCommands();
    void PlugManualView();
    void OpenSiteCommand();
    void OpenLogCommand();
    void DeleteLogsCommand(int days);
    void AdjustClockCommand();
    void PropertiesCommand();
    void ShowStartUpTip(const CommandLineInfo& commandLine);

    SettingsStore& m_store;
    CAppSettings m_settings;
    CRecentFileList m_recent;
    std::unique_ptr<QtPrompter> m_prompter;
    std::unique_ptr<CVeltraneDoc> m_doc;
    std::unique_ptr<CSiteRun> m_run;
    std::unique_ptr<CSiteCommandDocument> m_siteCommandDocument;
    std::unique_ptr<CManualViewDocument> m_manualDocument;
    std::unique_ptr<CSyncFrame> m_frame;
    QPointer<FtpView2> m_manualView;
};
