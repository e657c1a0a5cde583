/*
 * Shows six transfer counters in a grid of three rows by two sides. The constructor builds the
 * cells, Show overwrites them all from one set of counters, and Texts reads them back from the
 * labels.
 */
#include "ui/sync_progress_tab.h"

#include "site/sync_ftp_site.h"
#include "ui/count_format.h"

#include <QGridLayout>
#include <QLabel>

CSyncProgressTab::CSyncProgressTab(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("ﾛｰｶﾙ側", this), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel("ｻｲﾄ側", this), 0, 2, Qt::AlignRight);
    // These titles must keep the order of the rows in Show. The header row and title column shift
    // each cell by one, so m_cells[2][1] sits at grid row 3, column 2.
    const char* rows[] = {"ｺﾋﾟｰしたﾌｧｲﾙ", "削除したﾌｧｲﾙ", "削除したﾃﾞｨﾚｸﾄﾘ"};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(rows[row], this), row + 1, 0);
        for (int side = 0; side < 2; ++side) {
            m_cells[row][side] = new QLabel(this);
            m_cells[row][side]->setFrameShape(QFrame::StyledPanel);
            m_cells[row][side]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_cells[row][side]->setMinimumWidth(96);
            grid->addWidget(m_cells[row][side], row + 1, side + 1);
        }
    }
    grid->setRowStretch(4, 1);
    Show(SyncCounters{});
}

void CSyncProgressTab::Show(const SyncCounters& counts) {
    // Column 0 is the local side, so files copied to the local side come first and those copied to
    // the host second.
    const std::int32_t values[3][2] = {{counts.filesToLocal, counts.filesToHost},
                                       {counts.localFilesDeleted, counts.hostFilesDeleted},
                                       {counts.localDirsDeleted, counts.hostDirsDeleted}};
    for (int row = 0; row < 3; ++row)
        for (int side = 0; side < 2; ++side)
            m_cells[row][side]->setText(QString::fromStdString(CountText(values[row][side])));
}

QStringList CSyncProgressTab::Texts() const {
    QStringList texts;
    for (const auto& row : m_cells)
        for (QLabel* cell : row)
            texts << cell->text();
    return texts;
}
