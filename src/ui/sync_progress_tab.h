#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;

// The progress tab: files copied, files deleted and directories deleted on each side.
class CSyncProgressTab : public QWidget {
    Q_OBJECT
  public:
    struct Counts {
        std::int32_t filesToLocal = 0, filesToHost = 0;
        std::int32_t localFilesDeleted = 0, hostFilesDeleted = 0;
        std::int32_t localDirsDeleted = 0, hostDirsDeleted = 0;
    };

    explicit CSyncProgressTab(QWidget* parent = nullptr);

    void Show(const Counts& counts);
    // The shown texts, row by row, local side first.
    QStringList Texts() const;

  private:
    QLabel* m_cells[3][2];
};
