// Quick logon: a new, unsaved site made from an address alone, connected at once.
#include "manual/ftp_view2.h"
#include "manual/manual_view_context.h"
#include "manual/quick_logon_address.h"
#include "manual/quick_logon_dialog.h"
#include "platform/data_folders.h"
#include "site/sync_ftp_site.h"

#include <QDir>

// Takes the dialog's values and has QuickLogon turn them into a new site, which Connect then logs
// on to. A cancelled dialog leaves the present site as it is.
void FtpView2::QuickLogonCommand() {
    CQuickLogonDialog dialog(m_context.Store(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QuickLogon(dialog.Address(), dialog.User(), dialog.Password(), dialog.Folder());
}

void FtpView2::QuickLogon(const std::string& address, const std::string& user,
                          const std::string& password, const std::string& folder) {
    // If no new document is made, nothing is changed and no connection is started.
    if (!m_context.NewDocument())
        return;
    CSyncFtpSite& site = m_context.Site();
    SiteConnection& connection = site.Connection();
    const LogonAddress server = SplitLogonAddress(address, connection.port);
    connection.host = server.server;
    connection.port = server.port;
    connection.user = user;
    connection.password = password;
    site.Mirror().hostFolder = folder;
    m_context.NameNewSite(address);
    // The program's cache folder is created before Connect, which passes it on to the logon.
    const std::string cache = CacheFolder();
    QDir().mkpath(QString::fromStdString(cache));
    Connect(cache);
}
