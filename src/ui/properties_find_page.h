#pragma once

#include "tools/tool_settings.h"
#include "ui/properties_page.h"

class QLineEdit;
class SettingsStore;

// The group of a search tool's file patterns, with its hint.
QWidget* FindPatternGroup(QLineEdit* field);

// A page that edits only the file patterns of one HTML tool; the tool's other settings are
// written back as they stand in the store.
class CSyncPropFind : public CSyncPropPage {
    Q_OBJECT
  public:
    CSyncPropFind(const QString& caption, const QString& helpTopic, SettingsStore& store,
                  std::string group, SearchListSettings defaults);
    void Write() override;

  private:
    SearchListSettings Stored() const;

    SettingsStore& m_store;
    std::string m_group;
    SearchListSettings m_defaults;
    QLineEdit* m_match;
};

// "半角ｶﾀｶﾅ検索".
class CSyncProp3 : public CSyncPropFind {
    Q_OBJECT
  public:
    explicit CSyncProp3(SettingsStore& store);
};

// "ﾛｰｶﾙﾘﾝｸ検索".
class CSyncProp4 : public CSyncPropFind {
    Q_OBJECT
  public:
    explicit CSyncProp4(SettingsStore& store);
};
