#pragma once

#include <QWidget>

class QLabel;
struct SyncCounters;

// The progress tab: files copied, files deleted and directories deleted on each side.
class CSyncProgressTab : public QWidget {
    Q_OBJECT
  public:
    explicit CSyncProgressTab(QWidget* parent = nullptr);

    // Files copied, files deleted and directories deleted of each side.
    void Show(const SyncCounters& counts);
    // The shown texts, row by row, local side first.
    QStringList Texts() const;

  private:
    QLabel* m_cells[3][2];
};
