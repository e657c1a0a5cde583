#pragma once

#include "ui/site_new_page.h"

class CExclusionTree;
class QPushButton;

// "除外とASCIIﾓｰﾄﾞと属性変更": excluded names, ASCII types, permission changes, the exclusion
// file's name, and the tree of the local folder with its exclusion commands.
class CSiteNewExclude : public CSiteNewPage {
    Q_OBJECT
  public:
    explicit CSiteNewExclude(CSiteNew& sheet);

    bool Leave(bool check) override;
    CExclusionTree* Tree() const { return m_tree; }

  protected:
    void Fill() override;

  private:
    void ReadRules();
    void Rebuild();
    void AddFrontPageNames();
    void EditAttributes();
    void ShowCommandStates();

    QLineEdit* m_excluded;
    QLineEdit* m_ascii;
    QLineEdit* m_permissionTypes;
    QLineEdit* m_permissionNumber;
    QLineEdit* m_exclusionFile;
    CExclusionTree* m_tree;
    QPushButton* m_release;
    QPushButton* m_temporary;
    QPushButton* m_permanent;
    QPushButton* m_add;
};
