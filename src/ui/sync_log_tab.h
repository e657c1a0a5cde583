#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// The transfer log tab: the FTP command log list with "ｸﾘｱ" and "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ".
class CSyncLogTab : public QWidget {
    Q_OBJECT
  public:
    explicit CSyncLogTab(QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* CopyButton() const { return m_copy; }

  private:
    QListWidget* m_list;
    QPushButton* m_clear;
    QPushButton* m_copy;
};
