#pragma once

#include <cstdint>
#include <string>

class SyncRun;
struct SiteDocumentFields;

// The application settings a transfer of the sync view follows.
struct SyncViewSettings {
    bool iconicInTransfer = false; // IconicIntrans
    bool enableLogging = true;     // EnableLoging
    std::string logFileFormat = "%%s%m%d.txt";
    std::string logFolder;
};

// What the sync view needs of its document, its frame and the application. The view keeps no
// copy of the site: it asks each time, because opening a document replaces the site.
class SyncViewContext {
  public:
    virtual ~SyncViewContext() = default;

    virtual const SiteDocumentFields& Fields() const = 0;
    // The document's title: the file's name, or the default name of a new site.
    virtual std::string Title() const = 0;
    virtual std::int32_t ClusterSize() const = 0;
    virtual SyncRun& Run() = 0;
    virtual SyncViewSettings Settings() const = 0;

    // The open document's file, empty for a new site.
    virtual std::string DocumentPath() const = 0;
    // Opens a site document as the open command does; false when it did not open.
    virtual bool OpenDocumentFile(const std::string& path) = 0;
    // Posts the exit command to the main window.
    virtual void PostExit() = 0;
    virtual void SetMinimized(bool minimized) = 0;
    // The run ended: the frame brings its commands up to date at once.
    virtual void TransferEnded() = 0;
};
