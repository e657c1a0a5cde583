#include "ui/site_commands.h"

#include "site/connection_count.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "ui/site_new.h"
#include "ui/site_new_checks.h"

namespace {
// Runs the sheet on a copy of the document's settings; true when it ended with Finish or OK
// after a change, and then the settings are copied back (the connection count to the store,
// when the sheet shows it: the wizard leaves the account's stored count alone).
bool RunSheet(CSiteNew& sheet, SiteCommandDocument& document) {
    sheet.Record() = document.Site().Record();
    sheet.Fields() = document.Fields();
    sheet.OpenConnections(StoredConnections(sheet.Record().connection));
    if (!sheet.Exec() || !sheet.Changed()) {
        return false;
    }
    document.Site().SetRecord(sheet.Record());
    document.Fields() = sheet.Fields();
    if (sheet.GetMode() == CSiteNew::Mode::Edit) {
        StoreConnections(sheet.Record().connection, sheet.Connections());
    }
    return true;
}
} // namespace

bool CanCreateSite(bool loggedOn, bool transferRunning) {
    return !loggedOn && !transferRunning;
}

bool CanEditSite(bool loggedOn, bool transferRunning, bool loaded) {
    return CanCreateSite(loggedOn, transferRunning) && loaded;
}

bool NewSiteCommand(QWidget* parent, SiteCommandDocument& document, const std::string& presetFile) {
    if (document.Fields().loaded) {
        if (AskYesNo(parent, QStringLiteral("既に登録されている内容を破棄しますか？"))) {
            if (!document.NewDocument()) {
                return false;
            }
        } else if (!document.ForgetPath()) {
            return false;
        }
    }
    CSiteNew sheet(CSiteNew::Mode::Wizard, parent, presetFile);
    if (!RunSheet(sheet, document)) {
        return false;
    }
    document.SetTitle(document.Fields().registeredName);
    document.Fields().loaded = true;
    document.MarkModifiedAndNotify();
    return true;
}

bool EditSiteCommand(QWidget* parent, SiteCommandDocument& document,
                     const std::string& presetFile) {
    CSiteNew sheet(CSiteNew::Mode::Edit, parent, presetFile);
    if (!RunSheet(sheet, document)) {
        return false;
    }
    document.MarkModifiedAndNotify();
    return true;
}
