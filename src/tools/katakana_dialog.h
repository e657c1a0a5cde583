#pragma once

#include "site/sync_actions.h"
#include "tools/katakana.h"
#include "tools/search_dialog.h"

#include <optional>

class SettingsStore;

// "半角ｶﾀｶﾅを含むﾌｧｲﾙを検索": the lines of the site's text files that hold half-width katakana,
// and their conversion to full width.
class CFindKatakanaDlg : public CSearchDialog {
    Q_OBJECT
  public:
    CFindKatakanaDlg(const std::string& root, std::optional<SyncRules> site, SettingsStore& store,
                     QWidget* parent = nullptr);
    ~CFindKatakanaDlg() override;

    // Converts the files of the selected rows; each file once.
    void ConvertSelected();

  protected:
    void AddRowCommands(QMenu& menu) override;

  private:
    SettingsStore& m_store;
    CFindKatakana m_walker;
};
