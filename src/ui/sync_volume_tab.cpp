/*
 * Shows a site's space as four texts and a gauge: Reset sets the scale and ShowUsed moves within
 * it. ShowUsed derives free space from the capacity the last Reset stored, so Reset comes first
 * for each new document. The constructor ends with Reset(0, 0), which needs the labels to exist
 * and gives them a text before a site is known.
 */
#include "ui/sync_volume_tab.h"

#include "ui/count_format.h"
#include "ui/pie_gauge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

const QColor kUsedColor(255, 0, 0);
const QColor kFreeColor(0, 0, 255);

QLabel* ColourKey(const QColor& colour, QWidget* parent) {
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    auto* key = new QLabel(parent);
    key->setPixmap(swatch);
    return key;
}

} // namespace

CSyncVolumeTab::CSyncVolumeTab(QWidget* parent) : QWidget(parent), m_gauge(new CPieGauge(this)) {
    m_gauge->SetColors(kUsedColor, kFreeColor);
    m_gauge->setFixedSize(100, 100);
    auto* grid = new QGridLayout;
    const char* rows[] = {"ｸﾗｽﾀｻｲｽﾞ", "最大", "使用領域", "空き領域"};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(rows[row], this), row, 1);
        m_values[row] = new QLabel(this);
        m_values[row]->setFrameShape(QFrame::StyledPanel);
        m_values[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[row]->setMinimumWidth(110);
        grid->addWidget(m_values[row], row, 2);
    }
    // The keys stand beside rows 2 and 3, used and free, and share the gauge's colour constants so
    // that both stay in step.
    grid->addWidget(ColourKey(kUsedColor, this), 2, 0);
    grid->addWidget(ColourKey(kFreeColor, this), 3, 0);
    grid->setRowStretch(4, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_gauge, 0, Qt::AlignTop);
    Reset(0, 0);
}

void CSyncVolumeTab::Reset(std::int32_t clusterSize, std::uint32_t capacity) {
    // Stored before ShowUsed(0) below subtracts from it; otherwise free would still show the
    // previous capacity.
    m_capacity = capacity;
    m_values[0]->setText(QString::fromStdString(SizeText(clusterSize)));
    m_values[1]->setText(QString::fromStdString(SizeText(capacity)));
    m_gauge->SetRange(0, capacity);
    m_gauge->SetPosition(0);
    ShowUsed(0);
}

void CSyncVolumeTab::ShowUsed(std::uint32_t used) {
    m_values[2]->setText(QString::fromStdString(SizeText(used)));
    // Widened to 64 bits first, since unsigned 32-bit subtraction would wrap: capacity 1000 and
    // used 1500 give -500, not 4294966796.
    const std::int64_t free = static_cast<std::int64_t>(m_capacity) - used;
    m_values[3]->setText(QString::fromStdString(SizeText(free)));
    m_gauge->SetPosition(used);
}

QStringList CSyncVolumeTab::Texts() const {
    QStringList texts;
    for (QLabel* value : m_values)
        texts << value->text();
    return texts;
}
