/*
 * Shows the clock adjustment settings and writes back the ones that can be edited. The constructor
 * reads the store into the controls and keeps the stored interval; Write loads a fresh copy,
 * replaces three values and saves it. The controls are filled before they are watched, because
 * filling the editable server list would otherwise mark the page modified.
 */
#include "ui/properties_clock_page.h"

#include "clock/ntp_adjust_settings.h"
#include "clock/ntp_server_list.h"
#include "ui/adjust_intervals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <ctime>

namespace {

// Uses the machine's time zone. The result is cut to the length strftime reports, so it would be
// empty if the text did not fit the buffer.
QString LocalTimeText(std::int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y年%m月%d日 %H:%M:%S", &local);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

} // namespace

CSyncProp7::CSyncProp7(SettingsStore& store, const std::string& serverListPath)
    : CSyncPropPage(QStringLiteral("時計合せ"), QStringLiteral("properties.html#clock")),
      m_store(store),
      m_enable(new QCheckBox(QStringLiteral("転送前にNTPｻｰﾊﾞで時計を合わせる(&E)"))),
      m_interval(new QComboBox), m_server(new QComboBox), m_last(new QLineEdit) {
    CNtpAdjustSettings settings;
    settings.Read(store);
    // Kept because Write passes it to AdjustIntervalSeconds together with the selected index.
    m_span = settings.m_nSpan;
    m_enable->setChecked(settings.m_bEnable);
    for (const AdjustInterval& interval : AdjustIntervals())
        m_interval->addItem(ToQ(interval.text));
    m_interval->setCurrentIndex(AdjustIntervalIndex(m_span));
    m_server->setEditable(true);
    // Pressing Enter on a typed name must not add it to the offered list.
    m_server->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& name : ReadNtpServerNames(serverListPath))
        m_server->addItem(ToQ(name));
    m_server->model()->sort(0);
    // Adding items selects the first one, so the selection is cleared; the stored name then
    // appears in the edit field whether or not the list contains it.
    m_server->setCurrentIndex(-1);
    m_server->setEditText(ToQ(settings.m_strServerName));
    m_last->setReadOnly(true);
    m_last->setText(LocalTimeText(settings.m_tLastAdjustTime));
    Watch(m_enable);
    Watch(m_interval);
    Watch(m_server);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("間隔(&T):"), m_interval);
    form->addRow(QStringLiteral("NTPｻｰﾊﾞ(&S):"), m_server);
    form->addRow(QStringLiteral("最終実施:"), m_last);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enable);
    layout->addLayout(form);
    layout->addStretch();
}

void CSyncProp7::Write() {
    // Read again, so that an adjustment made while the sheet was open keeps its time.
    CNtpAdjustSettings settings;
    settings.Read(m_store);
    settings.m_bEnable = m_enable->isChecked();
    settings.m_strServerName = ToStd(m_server->currentText());
    settings.m_nSpan = AdjustIntervalSeconds(m_interval->currentIndex(), m_span);
    settings.Write(m_store);
}
