/*
 * Carries the advanced options between the settings and a page of check boxes, radio buttons and
 * text fields. Fill reads them from Mirror() and Fields(), and Leave writes the same members back
 * without testing them, so this page never holds the user back. The case check box switches the
 * two letter-case buttons on and off, by signal and also directly in Fill.
 */
#include "ui/site_new_etc_page.h"

#include "ui/site_new.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CSiteNewEtc::CSiteNewEtc(CSiteNew& sheet) : CSiteNewPage(sheet, QStringLiteral("高度な設定")) {
    m_caseConversion = new QCheckBox(QStringLiteral("文字の大小を変換する"));
    m_lower = new QRadioButton(QStringLiteral("小文字"));
    m_upper = new QRadioButton(QStringLiteral("大文字"));
    connect(m_caseConversion, &QCheckBox::toggled, m_lower, &QWidget::setEnabled);
    connect(m_caseConversion, &QCheckBox::toggled, m_upper, &QWidget::setEnabled);
    m_caseExempt = new QLineEdit;
    m_nextSite = new QLineEdit;
    auto* browse = new QPushButton(QStringLiteral("参照..."));
    connect(browse, &QPushButton::clicked, this, &CSiteNewEtc::PickNextSite);
    m_quit = new QCheckBox(QStringLiteral("無い場合はﾌﾟﾛｸﾞﾗﾑを終了する。"));
    m_ignoreErrors = new QCheckBox(QStringLiteral("転送エラーが起こっても無視して続行する"));
    m_doubleByte = new QCheckBox(
        QStringLiteral("全角文字を使ったﾌｧｲﾙも転送に含める(ﾎｽﾄがWindowsの場合に限る)"));
    // The list names the common base type because check boxes and radio buttons are different
    // types, from which no single element type could be deduced.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             m_caseConversion, m_lower, m_upper, m_quit, m_ignoreErrors, m_doubleByte}) {
        Watch(button);
    }
    Watch(m_caseExempt);
    Watch(m_nextSite);

    // Both radio buttons end up with the page as their parent, so Qt makes them exclude each other
    // without a button group.
    auto* cases = new QHBoxLayout;
    cases->addWidget(m_caseConversion);
    cases->addWidget(m_lower);
    cases->addWidget(m_upper);
    cases->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addLayout(cases, 0, 0, 1, 2);
    layout->addWidget(
        Label(QStringLiteral("但し次のﾌｧｲﾙは対象外とする( .から始まる拡張子を;で区切って指定)"),
              m_caseExempt),
        1, 0, 1, 2);
    layout->addWidget(m_caseExempt, 2, 0, 1, 2);
    layout->addWidget(Label(QStringLiteral("転送後に次のFTPｻｲﾄの転送を行う、"), m_nextSite), 3, 0,
                      1, 2);
    layout->addWidget(m_nextSite, 4, 0);
    layout->addWidget(browse, 4, 1);
    layout->addWidget(m_quit, 5, 0, 1, 2);
    layout->addWidget(m_ignoreErrors, 6, 0, 1, 2);
    layout->addWidget(m_doubleByte, 7, 0, 1, 2);
    layout->setRowStretch(8, 1);
}

void CSiteNewEtc::Fill() {
    m_caseConversion->setChecked(Mirror().caseConversion != 0);
    (Mirror().targetCase == 1 ? m_upper : m_lower)->setChecked(true);
    // The toggled signal comes only when the state changes. A new check box is already off, so
    // filling it with caseConversion 0 sends nothing, and the radio buttons would stay enabled
    // without these two calls.
    m_lower->setEnabled(Mirror().caseConversion != 0);
    m_upper->setEnabled(Mirror().caseConversion != 0);
    m_caseExempt->setText(ToQ(Mirror().caseExemptTypes));
    m_nextSite->setText(ToQ(Fields().nextSitePath));
    m_quit->setChecked(Fields().quitWhenNoNextSite != 0);
    m_ignoreErrors->setChecked(Mirror().ignoreTransferErrors != 0);
    m_doubleByte->setChecked(Mirror().includeDoubleByteNames != 0);
}

bool CSiteNewEtc::Leave(bool) {
    Mirror().caseConversion = m_caseConversion->isChecked();
    // The letter case is stored even while conversion is off, so the choice is still there when
    // the box is ticked later. Fill shows lower case for every value other than 1.
    Mirror().targetCase = m_upper->isChecked() ? 1 : 0;
    Mirror().caseExemptTypes = ToStd(m_caseExempt->text());
    Fields().nextSitePath = ToStd(m_nextSite->text());
    Fields().quitWhenNoNextSite = m_quit->isChecked();
    Mirror().ignoreTransferErrors = m_ignoreErrors->isChecked();
    Mirror().includeDoubleByteNames = m_doubleByte->isChecked();
    return true;
}

void CSiteNewEtc::PickNextSite() {
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_nextSite->text(),
                                                      QStringLiteral("Veltraneﾌｧｲﾙ (*.vlt)"));
    // An empty path means that the dialog was cancelled; the site entered before is kept.
    if (!path.isEmpty()) {
        m_nextSite->setText(path);
    }
}
