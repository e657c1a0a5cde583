#pragma once

#include <string>

class CSyncFtpSite;
class Prompter;
class QStatusBar;
class SettingsStore;

// What the manual view needs of its document, its frame and the application. The view keeps no
// copy of the site: it asks each time, because opening a document replaces the site.
class ManualViewContext {
  public:
    virtual ~ManualViewContext() = default;

    virtual CSyncFtpSite& Site() = 0;
    // The document holds a site (opened, registered or made by quick logon).
    virtual bool SiteLoaded() const = 0;
    virtual SettingsStore& Store() = 0;
    // Questions and messages over the main window; callable from any thread.
    virtual Prompter& Asker() = 0;
    virtual QStatusBar* StatusBar() = 0;
    // The commands' enabling changed (focus, selection, logon).
    virtual void CommandsChanged() = 0;

    // Quick logon: a new, empty document after the usual question whether to save the old one;
    // false when the person cancelled.
    virtual bool NewDocument() = 0;
    // Quick logon: the new document is named after `address`, holds a site and is modified.
    virtual void NameNewSite(const std::string& address) = 0;
};
