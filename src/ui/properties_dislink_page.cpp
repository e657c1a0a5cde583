/*
 * Edits the broken-link search settings, with range checks on the two time-outs. The constructor
 * loads the store into the controls, Check tests the numbers, and Write converts them and saves.
 * Write does no checking of its own, so Check has to succeed before it is called.
 */
#include "ui/properties_dislink_page.h"

#include "tools/tool_settings.h"
#include "ui/properties_find_page.h"
#include "ui/site_new_checks.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The validator lets through digits only, which rules out a sign, but it accepts an empty field
// and any length; the limits are left to Check. The given parent owns the validator.
QLineEdit* DigitsField(std::int32_t value, QObject* parent) {
    auto* field = new QLineEdit(QString::number(value));
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), parent));
    field->setMaximumWidth(80);
    return field;
}

QGroupBox* Group(const QString& title, QWidget* content) {
    auto* group = new QGroupBox(title);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}

} // namespace

CSyncProp5::CSyncProp5(SettingsStore& store)
    : CSyncPropPage(QStringLiteral("ﾘﾝｸ切れ検索"), QStringLiteral("properties.html#dislink")),
      m_store(store), m_match(new QLineEdit), m_except(new QLineEdit),
      m_internet(new QCheckBox(QStringLiteral("ｲﾝﾀｰﾈｯﾄﾘﾝｸも検査する"))) {
    BrokenLinkSettings settings;
    settings.Load(store);
    m_match->setText(ToQ(settings.lists.matchWildcard));
    m_except->setText(ToQ(settings.lists.exceptFilename));
    m_internet->setChecked(settings.enableInternet);
    // The two number fields are created here rather than in the initialiser list because they need
    // the loaded values.
    m_connect = DigitsField(settings.connectTimeout, this);
    m_data = DigitsField(settings.dataReceiveTimeout, this);
    for (QLineEdit* field : {m_match, m_except, m_connect, m_data})
        Watch(field);
    Watch(m_internet);

    auto* timeouts = new QGroupBox(QStringLiteral("ﾀｲﾑｱｳﾄ(秒)"));
    auto* form = new QFormLayout(timeouts);
    form->addRow(QStringLiteral("ｺﾈｸﾄ"), m_connect);
    form->addRow(QStringLiteral("ﾃﾞｰﾀ"), m_data);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FindPatternGroup(m_match));
    layout->addWidget(Group(QStringLiteral("検索対象外ﾌｧｲﾙ"), m_except));
    layout->addWidget(Group(QStringLiteral("Internetｵﾌﾟｼｮﾝ"), m_internet));
    layout->addWidget(timeouts);
    layout->addStretch();
}

bool CSyncProp5::Check() {
    // CheckNumberField requires an output argument, but only its verdict matters here; Write reads
    // the text again.
    qint64 ignored = 0;
    // The second field is tested only when the first passes, so one refusal is reported at a time.
    return CheckNumberField(m_connect, BrokenLinkSettings::kMinTimeout,
                            BrokenLinkSettings::kMaxTimeout, ignored) &&
           CheckNumberField(m_data, BrokenLinkSettings::kMinTimeout,
                            BrokenLinkSettings::kMaxTimeout, ignored);
}

void CSyncProp5::Write() {
    BrokenLinkSettings settings;
    // Loading first lets settings without a control on this page go back as the store has them
    // now.
    settings.Load(m_store);
    settings.lists.matchWildcard = ToStd(m_match->text());
    settings.lists.exceptFilename = ToStd(m_except->text());
    settings.enableInternet = m_internet->isChecked();
    // toInt gives 0 for empty or overflowing text, which is why the range check must come first.
    settings.connectTimeout = m_connect->text().toInt();
    settings.dataReceiveTimeout = m_data->text().toInt();
    settings.Save(m_store);
}
