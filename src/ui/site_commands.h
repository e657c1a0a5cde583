#pragma once

#include <string>

class CSyncFtpSite;
class QWidget;
struct SiteDocumentFields;

// What the site commands need of the open document. The frame implements it over its
// document.
class SiteCommandDocument {
  public:
    virtual ~SiteCommandDocument() = default;

    virtual SiteDocumentFields& Fields() = 0;
    virtual CSyncFtpSite& Site() = 0;
    // The application's new-document command: the document and a new site object with their
    // defaults. False when it did not happen (the person kept the old document).
    virtual bool NewDocument() = 0;
    // Forgets the file path, takes the untitled title and marks the document unchanged, once
    // its changes were offered for saving. False when the person kept the old document.
    virtual bool ForgetPath() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Marks the document modified and tells every view that it changed.
    virtual void MarkModifiedAndNotify() = 0;
};

// Command 3000 "新規作成(&N)" and 3002 "編集(&E)" are disabled while the session is logged on or
// a transfer runs; editing also needs a loaded site.
bool CanCreateSite(bool loggedOn, bool transferRunning);
bool CanEditSite(bool loggedOn, bool transferRunning, bool loaded);

// Command 3000: registers a new site with the wizard. True when the wizard's settings were
// taken over. `presetFile` is the FTP server preset list; empty means the one beside the
// program.
bool NewSiteCommand(QWidget* parent, SiteCommandDocument& document,
                    const std::string& presetFile = std::string());

// Command 3002: edits the open site in the tabbed sheet. True when its settings were taken over.
bool EditSiteCommand(QWidget* parent, SiteCommandDocument& document,
                     const std::string& presetFile = std::string());
