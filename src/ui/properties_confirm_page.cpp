/*
 * Shows one check box for each confirmation switch and stores them as integers. Captions, switches
 * and boxes are matched by index alone, so a change in the order of one table must be made in the
 * other as well.
 */
#include "ui/properties_confirm_page.h"

#include "platform/settings_store.h"
#include "site/transfer_confirmation.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// In the order of the stored switches.
constexpr std::array<const char*, 9> kCaptions{
    "ﾌｧｲﾙをﾎｽﾄへｺﾋﾟｰ",     "ﾃﾞｨﾚｸﾄﾘをﾎｽﾄへｺﾋﾟｰ", "ﾌｧｲﾙをﾛｰｶﾙへｺﾋﾟｰ",
    "ﾃﾞｨﾚｸﾄﾘをﾛｰｶﾙへｺﾋﾟｰ", "ﾛｰｶﾙのﾌｧｲﾙを削除",   "ﾛｰｶﾙのﾃﾞｨﾚｸﾄﾘを削除",
    "ﾎｽﾄのﾌｧｲﾙを削除",     "ﾎｽﾄのﾃﾞｨﾚｸﾄﾘを削除", "転送終了"};

} // namespace

CSyncProp6::CSyncProp6(SettingsStore& store)
    : CSyncPropPage(QStringLiteral("確認"), QStringLiteral("properties.html#confirm")),
      m_store(store) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("次の動作時には確認を行う")));
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kCaptions[i]));
        const ConfirmSwitch& entry = kConfirmSwitches[i];
        // Any stored value other than 0 ticks the box; Write later normalises it, so a stored 5
        // becomes 1.
        m_boxes[i]->setChecked(store.ReadInt(kConfirmGroup, entry.name, entry.fallback) != 0);
        Watch(m_boxes[i]);
        layout->addWidget(m_boxes[i]);
    }
    layout->addStretch();
}

void CSyncProp6::Write() {
    // Untouched switches are written too, with the state they were shown in.
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_store.WriteInt(kConfirmGroup, kConfirmSwitches[i].name, m_boxes[i]->isChecked() ? 1 : 0);
}
