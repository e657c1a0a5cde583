#pragma once

#include "site/sync_actions.h"
#include "tools/file_move.h"
#include "tools/search_dialog.h"
#include "tools/unused_files.h"

#include <optional>

class QLineEdit;

// "未使用ファイル検索": the site's files that no page links to, to open or move out of the way.
class CFindUnusedDlg : public CSearchDialog {
    Q_OBJECT
  public:
    CFindUnusedDlg(const std::string& root, std::optional<SyncRules> site,
                   QWidget* parent = nullptr);
    ~CFindUnusedDlg() override;

    QLineEdit* LinkField() const { return m_link; }
    // The folder chooser of "move to a chosen folder"; a test may set its own.
    void SetFolderChooser(std::function<QString()> choose) { m_choose = std::move(choose); }

    void OpenSelectedFolders();
    void MoveToUnused();
    void MoveToChosenFolder();

  protected:
    void SearchEnded() override;
    bool ConfirmStop() override;
    void AddRowCommands(QMenu& menu) override;
    void AddListCommands(QMenu& menu) override;
    void OpenSelectedFiles() override;

  private:
    // Moves the selected rows, from the last, with `move`; a row that moved goes, a failure
    // other than a taken name ends the command.
    void MoveSelected(const std::function<MoveOutcome(const KnownFile&)>& move);

    CFindUnused m_walker;
    QLineEdit* m_link;
    std::function<QString()> m_choose;
    std::vector<KnownFile> m_rows;
};
