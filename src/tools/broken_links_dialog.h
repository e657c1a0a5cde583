#pragma once

#include "site/sync_actions.h"
#include "tools/broken_links.h"
#include "tools/search_dialog.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class SettingsStore;

// "切れたﾘﾝｸ検索": the broken links of the site's pages, local ones and, when checked, those to
// web and FTP servers. The settings come from the store and go back to it when it closes.
class CFindDisLinkDlg : public CSearchDialog {
    Q_OBJECT
  public:
    CFindDisLinkDlg(const std::string& root, std::optional<SyncRules> site, SettingsStore& store,
                    QWidget* parent = nullptr);
    ~CFindDisLinkDlg() override;

    QCheckBox* InternetBox() const { return m_internet; }
    QLineEdit* ServerField() const { return m_server; }
    QLineEdit* ObjectField() const { return m_object; }
    // Link target: each selected row's link, a relative one from its page's folder.
    void OpenSelectedTargets();

  protected:
    void AddRowCommands(QMenu& menu) override;
    void SearchEnded() override;

  private:
    void Found(const BrokenLink& link);
    void Watch(const std::string& url);

    SettingsStore& m_store;
    CFindDisLink m_walker;
    QCheckBox* m_internet;
    QLineEdit* m_server;
    QLineEdit* m_object;
};
