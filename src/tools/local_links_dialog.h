#pragma once

#include "site/sync_actions.h"
#include "tools/local_links.h"
#include "tools/search_dialog.h"

#include <optional>

class SettingsStore;

// "ﾛｰｶﾙﾌｧｲﾙへのﾘﾝｸ検索": the site's links to files of this computer, and their conversion to
// paths relative to the page. A link that has no relative form is shown as such.
class CFindLocalLinkDlg : public CSearchDialog {
    Q_OBJECT
  public:
    CFindLocalLinkDlg(const std::string& root, std::optional<SyncRules> site, SettingsStore& store,
                      QWidget* parent = nullptr);
    ~CFindLocalLinkDlg() override;

    void ConvertSelected();

  protected:
    void AddRowCommands(QMenu& menu) override;

  private:
    void Found(const LocalLink& link);

    SettingsStore& m_store;
    CFindLocalLink m_walker;
};

// The message for a conversion that did not end well; empty for one that did or that found
// nothing to change.
QString RewriteMessage(RewriteResult result, const QString& path);
// The message for a link without a relative form.
QString NotConvertibleMessage(const std::string& reason, const QString& path, const QString& link);
