#pragma once

#include "ui/site_commands.h"

class CVeltraneApp;

// The site wizard's and property sheet's view of the application's document.
class CSiteCommandDocument : public SiteCommandDocument {
  public:
    explicit CSiteCommandDocument(CVeltraneApp& app) : m_app(app) {}

    SiteDocumentFields& Fields() override;
    CSyncFtpSite& Site() override;
    bool NewDocument() override;
    bool ForgetPath() override;
    void SetTitle(const std::string& title) override;
    void MarkModifiedAndNotify() override;

  private:
    CVeltraneApp& m_app;
};
