/*
 * Declares an adapter that keeps nothing but a reference to the application, so its answers follow
 * a change of document or site, and the application must outlive it.
 */
#pragma once

#include "manual/manual_view_context.h"

class CVeltraneApp;

// The manual view's view of the application's document, frame and settings.
class CManualViewDocument : public ManualViewContext {
  public:
    explicit CManualViewDocument(CVeltraneApp& app) : m_app(app) {}

    CSyncFtpSite& Site() override;
    bool SiteLoaded() const override;
    SettingsStore& Store() override;
    Prompter& Asker() override;
    QStatusBar* StatusBar() override;
    void CommandsChanged() override;
    bool NewDocument() override;
    void NameNewSite(const std::string& address) override;

  private:
    CVeltraneApp& m_app;
};
