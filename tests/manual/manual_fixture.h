#pragma once

// A manual view over a site of its own for a loopback test server, with a settings file of its
// own and the person's answers given by the message-box spy.

#include "../ui/message_box_spy.h"
#include "manual/ftp_view2.h"
#include "manual/manual_view_context.h"
#include "platform/settings_store.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"
#include "ui/qt_prompter.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTest>

#include <memory>

class TestContext : public ManualViewContext {
  public:
    TestContext() : prompter(nullptr) { NewSite(); }

    CSyncFtpSite& Site() override { return *site; }
    bool SiteLoaded() const override { return loaded; }
    SettingsStore& Store() override { return store; }
    Prompter& Asker() override { return prompter; }
    QStatusBar* StatusBar() override { return &statusBar; }
    void CommandsChanged() override {}
    bool NewDocument() override {
        NewSite();
        if (view)
            view->DocumentChanged();
        return true;
    }
    void NameNewSite(const std::string& address) override {
        namedAs = address;
        loaded = true;
    }

    void NewSite() {
        site = std::make_unique<CSyncFtpSite>();
        site->Mirror().timeDifference = "+0.0";
    }

    ScopedSettingsFile settings;
    SettingsStore store;
    QtPrompter prompter;
    QStatusBar statusBar;
    std::unique_ptr<CSyncFtpSite> site;
    bool loaded = true;
    std::string namedAs;
    FtpView2* view = nullptr;
};

// A view over a site whose local folder is `local`, for `server`, shown and sized.
struct ViewFixture {
    ViewFixture() {
        server.Configure(*context.site);
        context.site->Mirror().localFolder = local.Path();
        view = std::make_unique<FtpView2>(context);
        context.view = view.get();
        view->resize(900, 600);
        view->show();
    }
    ~ViewFixture() { context.view = nullptr; }

    // The person's confirmation setting `name` (SyncProp/Confirm), as the next command reads it.
    void Confirm(const char* name, bool ask) {
        context.store.WriteInt("SyncProp/Confirm", name, ask ? 1 : 0);
        context.store.Flush();
    }
    // Waits for the host thread; false when it is still busy after `ms`.
    bool Idle(int ms = 20000) {
        QElapsedTimer waited;
        waited.start();
        while (view->Busy() && waited.elapsed() < ms)
            QTest::qWait(5);
        return !view->Busy();
    }
    bool Connect() {
        view->Run(3036);
        return Idle() && view->LoggedOn();
    }

    FtpTestServer server;
    TempDir local;
    TestContext context;
    MessageBoxSpy boxes;
    std::unique_ptr<FtpView2> view;
};
