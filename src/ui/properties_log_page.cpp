/*
 * Edits the log switch and the log file name pattern, with a legend of the usable symbols. The
 * values move between the controls and the shared settings object, which is held by reference and
 * must outlive the page. The pattern is taken over as typed, without a check.
 */
#include "ui/properties_log_page.h"

#include "ui/app_settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CSyncProp2::CSyncProp2(CAppSettings& settings)
    : CSyncPropPage(QStringLiteral("ﾛｸﾞ"), QStringLiteral("properties.html#log")),
      m_settings(settings), m_enable(new QCheckBox(QStringLiteral("転送のﾛｸﾞを残す(&L)"))),
      m_format(new QLineEdit) {
    m_enable->setChecked(settings.m_bEnableLoging);
    m_format->setText(ToQ(settings.m_strLogFileFormat));
    Watch(m_enable);
    Watch(m_format);

    auto* label = new QLabel(QStringLiteral("ﾛｸﾞﾌｧｲﾙ名形式"));
    label->setBuddy(m_format);
    auto* legend = new QGroupBox(QStringLiteral("置換記号の凡例"));
    auto* lines = new QVBoxLayout(legend);
    // These strings go to the labels without any formatting step, so the first line shows both
    // percent signs.
    for (const char* line :
         {"%%s Veltraneﾌｧｲﾙ名", "%y 10進数で表す西暦の下2桁(00～99)", "%m 10進数で表す月(01～12)",
          "%d 10進数で表す月の日付(01～31)", "%H 24時間表記の時間(00～23)",
          "%M 10進数で表す分(00～59)", "%S 10進数で表す秒(00～59)"})
        lines->addWidget(new QLabel(QString::fromUtf8(line)));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addWidget(label);
    layout->addWidget(m_format);
    layout->addWidget(legend);
    layout->addStretch();
}

void CSyncProp2::Write() {
    m_settings.m_bEnableLoging = m_enable->isChecked();
    m_settings.m_strLogFileFormat = ToStd(m_format->text());
}
