/*
 * Provides a page for editing a search tool's file patterns, and two tools that differ only in the
 * caption, help topic, store group and defaults they pass. Both showing and writing go through
 * Stored, so they start from the same defaults.
 */
#include "ui/properties_find_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The layout places the field inside the group, which thereby becomes its Qt parent and owner.
QWidget* FindPatternGroup(QLineEdit* field) {
    auto* group = new QGroupBox(QStringLiteral("検索対象ﾌｧｲﾙﾜｲﾙﾄﾞｶｰﾄﾞ"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(field);
    layout->addWidget(new QLabel(QStringLiteral("*.htm;*.txtなどのように ; で区切って並べる")));
    return group;
}

CSyncPropFind::CSyncPropFind(const QString& caption, const QString& helpTopic, SettingsStore& store,
                             std::string group, SearchListSettings defaults)
    : CSyncPropPage(caption, helpTopic), m_store(store), m_group(std::move(group)),
      m_defaults(std::move(defaults)), m_match(new QLineEdit) {
    m_match->setText(ToQ(Stored().matchWildcard));
    Watch(m_match);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FindPatternGroup(m_match));
    layout->addStretch();
}

SearchListSettings CSyncPropFind::Stored() const {
    // Load works on a copy, so the defaults stay intact for the next call.
    SearchListSettings settings = m_defaults;
    settings.Load(m_store, m_group);
    return settings;
}

void CSyncPropFind::Write() {
    // Read anew, so changes made to the tool's other settings since the page opened are not
    // overwritten.
    SearchListSettings settings = Stored();
    settings.matchWildcard = ToStd(m_match->text());
    settings.Save(m_store, m_group);
}

CSyncProp3::CSyncProp3(SettingsStore& store)
    : CSyncPropFind(QStringLiteral("半角ｶﾀｶﾅ検索"), QStringLiteral("properties.html#katakana"),
                    store, kKatakanaGroup, KatakanaListDefaults()) {}

CSyncProp4::CSyncProp4(SettingsStore& store)
    : CSyncPropFind(QStringLiteral("ﾛｰｶﾙﾘﾝｸ検索"), QStringLiteral("properties.html#locallink"),
                    store, kLocalLinkGroup, LocalLinkListDefaults()) {}
