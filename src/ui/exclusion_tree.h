#pragma once

#include "ui/exclusion_tree_rules.h"

#include <QTreeWidget>

// The local folder as a tree, every entry marked with how a run treats it; its commands write
// the folders' exclusion files at once.
class CExclusionTree : public QTreeWidget {
    Q_OBJECT
  public:
    explicit CExclusionTree(QWidget* parent = nullptr);

    void SetRules(const ExclusionRules& rules) { m_rules = rules; }
    // Removes every item and shows `folder` as the root, expanded.
    void Build(const QString& folder);
    // The root's folder; empty before the first build.
    QString RootPath() const;

    // What the commands can do with the current item.
    bool CanExcludeTemporarily() const;
    bool CanExcludePermanently() const;
    bool CanRelease() const;
    bool CanAdd() const;

    // The item's state and the number of its image (0..9).
    static ExclusionState ItemState(const QTreeWidgetItem* item);
    static int ItemImage(const QTreeWidgetItem* item);

    void ExcludeTemporarily();
    void ExcludePermanently();
    void Release();
    void Add();

  signals:
    // After every command, and when the current item changed (the commands' states follow).
    void Changed();
    void CommandsChanged();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void ListChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, const QString& path,
                             int attributes, ExclusionState state);
    void ShowState(QTreeWidgetItem* item);
    void MoveCurrent(ExclusionState to);
    bool HasExclusionFile() const;
    QString ExclusionFileOf(const QString& folder) const;

    ExclusionRules m_rules;
};
