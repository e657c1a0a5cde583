/*
 * Edits the cluster size and the capacity, which is stored in bytes but shown in bytes, kilobytes
 * or megabytes. Fill picks a unit that shows the stored bytes exactly and shifts right; Leave
 * shifts back left by the unit then selected, so changing the unit alone rescales the capacity.
 */
#include "ui/site_new_vol_page.h"

#include "ui/site_new.h"
#include "ui/site_new_checks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {
// The values serve as indexes into kShift and into the unit list, so all three must keep the same
// order.
enum Unit { Bytes, Kilobytes, Megabytes };
const int kShift[] = {0, 10, 20};

// The largest unit of which the capacity is a whole multiple (0 counts as megabytes).
Unit UnitOf(std::uint32_t capacity) {
    if (capacity % (1u << 20) == 0) {
        return Megabytes;
    }
    return capacity % (1u << 10) == 0 ? Kilobytes : Bytes;
}
} // namespace

CSiteNewVol::CSiteNewVol(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("FTPｻｲﾄ容量")) {
    m_cluster = new QLineEdit;
    m_capacity = new QLineEdit;
    m_unit = new QComboBox;
    m_unit->addItems({QStringLiteral("ﾊﾞｲﾄ"), QStringLiteral("ｷﾛﾊﾞｲﾄ"), QStringLiteral("ﾒｶﾞﾊﾞｲﾄ")});
    Watch(m_cluster);
    Watch(m_capacity);
    Watch(m_unit);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label(QStringLiteral("ｸﾗｽﾀｻｲｽﾞ"), m_cluster), 0, 0);
    layout->addWidget(m_cluster, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("ﾊﾞｲﾄ")), 0, 2);
    layout->addWidget(Label(QStringLiteral("ﾃﾞｨｽｸ容量"), m_capacity), 1, 0);
    layout->addWidget(m_capacity, 1, 1);
    layout->addWidget(m_unit, 1, 2);
    layout->setRowStretch(2, 1);
}

void CSiteNewVol::Fill() {
    const std::uint32_t capacity = Fields().capacity;
    // The unit stays as the person left it unless the capacity changed to a value it cannot
    // show without loss.
    if (!m_unitChosen || capacity % (1u << kShift[m_unit->currentIndex()]) != 0) {
        // With megabytes selected and 1572864 bytes stored, the remainder is 524288, so the unit
        // becomes kilobytes and the field shows 1536.
        m_unit->setCurrentIndex(UnitOf(capacity));
        m_unitChosen = true;
    }
    m_cluster->setText(QString::number(Mirror().clusterSize));
    m_capacity->setText(QString::number(capacity >> kShift[m_unit->currentIndex()]));
}

bool CSiteNewVol::Leave(bool check) {
    if (!ReadNumber(m_cluster, 0, 65536, Mirror().clusterSize, check)) {
        return false;
    }
    const int shift = kShift[m_unit->currentIndex()];
    // The bound keeps the shifted result within 32 bits: in megabytes largest is 4095, and 4095 <<
    // 20 is 4293918720.
    const qint64 largest = std::numeric_limits<std::uint32_t>::max() >> shift;
    qint64 number = 0;
    if (check && !CheckNumberField(m_capacity, 0, largest, number)) {
        return false;
    }
    if (ParseNumber(m_capacity, 0, largest, number)) {
        Fields().capacity = static_cast<std::uint32_t>(number << shift);
    }
    return true;
}
