/*
 * Edits the mirror rules of a site, either one by one or by picking a purpose that presets them.
 * Fill and Leave copy between the controls and the sheet's record. A pick from the purpose list
 * goes through the record: PurposeChosen stores the controls, lets the preset change the record
 * and fills the controls again, with m_filling keeping the refill from counting as another pick.
 */
#include "ui/site_new_perpos_page.h"

#include "ui/purpose_presets.h"
#include "ui/site_new.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Adding a widget to the layout makes the group box its parent, and radio buttons exclude each
// other only among siblings. Each radio set therefore needs its own group, or choosing a reference
// side would clear the detection choice.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> members) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* member : members) {
        layout->addWidget(member);
    }
    return group;
}

// A stored value outside 0..count-1 selects the first button: with count 3, both 3 and -1 give
// button 0.
void SetChoice(QRadioButton* const* radios, int count, int value) {
    radios[value >= 0 && value < count ? value : 0]->setChecked(true);
}

std::int32_t Choice(QRadioButton* const* radios, int count) {
    for (int i = 0; i < count; ++i) {
        if (radios[i]->isChecked()) {
            return i;
        }
    }
    return 0;
}
} // namespace

CSiteNewPerpos::CSiteNewPerpos(CSiteNew& sheet)
    : CSiteNewPage(sheet, QStringLiteral("FTPｻｲﾄの目的")) {
    m_purpose = new QComboBox;
    for (const char* name : kPurposeNames) {
        m_purpose->addItem(QString::fromUtf8(name));
    }
    // Connected after the names are added, since the first addItem moves the index from -1 to 0
    // and PurposeChosen would then use check boxes not yet created. Watch is not needed here, as
    // PurposeChosen calls MarkChanged itself.
    connect(m_purpose, &QComboBox::currentIndexChanged, this, &CSiteNewPerpos::PurposeChosen);
    m_noCopyToHost = new QCheckBox(QStringLiteral("ﾎｽﾄにｺﾋﾟｰ"));
    m_noCopyToLocal = new QCheckBox(QStringLiteral("ﾛｰｶﾙにｺﾋﾟｰ"));
    m_noDeleteFiles = new QCheckBox(QStringLiteral("ﾌｧｲﾙ削除"));
    m_noDeleteDirs = new QCheckBox(QStringLiteral("ﾃﾞｨﾚｸﾄﾘ削除"));
    m_noTimeAdjust = new QCheckBox(QStringLiteral("時間合わせ"));
    m_reference[0] = new QRadioButton(QStringLiteral("ﾛｰｶﾙPC側"));
    m_reference[1] = new QRadioButton(QStringLiteral("ﾎｽﾄ側"));
    m_reference[2] = new QRadioButton(QStringLiteral("ﾌﾞﾗｯｸﾎｰﾙ型"));
    m_detection[0] = new QRadioButton(QStringLiteral("更新時間の比較"));
    m_detection[1] = new QRadioButton(QStringLiteral("ﾛｰｶﾙPC側のｱｰｶｲﾌﾞﾋﾞｯﾄ"));
    m_cache = new QCheckBox(QStringLiteral("FTPｻｲﾄ側の状態をｷｬｯｼｭして高速化する"));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_noCopyToHost, m_noCopyToLocal, m_noDeleteFiles, m_noDeleteDirs, m_noTimeAdjust,
             m_reference[0], m_reference[1], m_reference[2], m_detection[0], m_detection[1],
             m_cache}) {
        Watch(button);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label(QStringLiteral("このFTPｻｲﾄの目的はなんですか？(&M)"), m_purpose), 0, 0,
                      1, 3);
    layout->addWidget(m_purpose, 1, 0, 1, 3);
    layout->addWidget(
        Group(QStringLiteral("禁止措置(&P)"),
              {m_noCopyToHost, m_noCopyToLocal, m_noDeleteFiles, m_noDeleteDirs, m_noTimeAdjust}),
        2, 0, 2, 1);
    layout->addWidget(Group(QStringLiteral("次の構成を基準にします(&S)"),
                            {m_reference[0], m_reference[1], m_reference[2]}),
                      2, 1);
    layout->addWidget(Group(QStringLiteral("ﾌｧｲﾙの更新判定(&T)"), {m_detection[0], m_detection[1]}),
                      3, 1);
    layout->addWidget(Group(QStringLiteral("ｷｬｯｼｭ(&C)"), {m_cache}), 4, 0, 1, 3);
    layout->setRowStretch(5, 1);
}

void CSiteNewPerpos::Fill() {
    m_purpose->setCurrentIndex(Fields().purposeIndex);
    m_noCopyToHost->setChecked(Mirror().noCopyToHost != 0);
    m_noCopyToLocal->setChecked(Mirror().noCopyToLocal != 0);
    m_noDeleteFiles->setChecked(Mirror().noDeleteFiles != 0);
    m_noDeleteDirs->setChecked(Mirror().noDeleteDirs != 0);
    m_noTimeAdjust->setChecked(Mirror().noTimeAdjust != 0);
    SetChoice(m_reference, 3, Mirror().referenceSide);
    SetChoice(m_detection, 2, Mirror().changeDetection);
    m_cache->setChecked(Record().cacheHostListings != 0);
}

bool CSiteNewPerpos::Leave(bool) {
    // An index of -1 means nothing is selected, as when the stored purpose is not in the list; the
    // stored value is then kept.
    if (m_purpose->currentIndex() >= 0) {
        Fields().purposeIndex = m_purpose->currentIndex();
    }
    Mirror().noCopyToHost = m_noCopyToHost->isChecked();
    Mirror().noCopyToLocal = m_noCopyToLocal->isChecked();
    Mirror().noDeleteFiles = m_noDeleteFiles->isChecked();
    Mirror().noDeleteDirs = m_noDeleteDirs->isChecked();
    Mirror().noTimeAdjust = m_noTimeAdjust->isChecked();
    Mirror().referenceSide = Choice(m_reference, 3);
    Mirror().changeDetection = Choice(m_detection, 2);
    Record().cacheHostListings = m_cache->isChecked();
    return true;
}

void CSiteNewPerpos::PurposeChosen(int purpose) {
    if (Filling()) {
        return;
    }
    // Leave stores the new purpose and the other controls' current state, which the preset then
    // works on. Activate shows the result, and MarkChanged comes last because it does nothing
    // while m_filling is set.
    Leave(false);
    ApplyPurposePreset(purpose, Record());
    Activate();
    MarkChanged();
}
