#pragma once

#include "site/connection_count.h"
#include "site/site_document.h"
#include "site/site_record.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class CSiteNewPage;
class QDialog;
class QWidget;

// The sheet through which a site is registered (a wizard of seven pages) and later edited (a
// tabbed sheet of nine pages). It works on a copy of the site's record and the document's fields:
// the caller copies them in before Exec and takes them back only when Exec gave true and
// Changed() is set. Settings no page shows travel with the copy unchanged.
class CSiteNew : public QObject {
    Q_OBJECT
  public:
    enum class Mode { Wizard, Edit };

    // `presetFile` is the FTP server preset list; empty means the one beside the program.
    CSiteNew(Mode mode, QWidget* parent, const std::string& presetFile = std::string());
    ~CSiteNew() override;

    Mode GetMode() const { return m_mode; }
    SiteRecord& Record() { return m_record; }
    SiteDocumentFields& Fields() { return m_fields; }
    // How many files the site's runs move at once, on as many connections: kept in the settings
    // store by host, port and user, not in the document. The caller opens the sheet with the
    // count stored for the site's account; until the person sets one, a site moved to another
    // host, port or user shows that account's own count, or else takes its count along.
    void OpenConnections(int stored);
    void SetConnections(int count);
    int Connections() const;
    const std::string& PresetFile() const { return m_presetFile; }

    // Set by every change the person makes; never cleared.
    bool Changed() const { return m_changed; }
    void SetChanged() { m_changed = true; }

    // The wizard or the tabbed dialog.
    QDialog* Window() const { return m_window.get(); }
    const std::vector<CSiteNewPage*>& Pages() const { return m_pages; }
    template <typename Page> Page* FindPage() const {
        for (CSiteNewPage* page : m_pages) {
            if (auto* found = dynamic_cast<Page*>(page)) {
                return found;
            }
        }
        return nullptr;
    }

    // Runs the sheet modally: true when it ended with Finish or OK.
    bool Exec();

  private:
    void MakeWizard(QWidget* parent);
    void MakeTabbedSheet(QWidget* parent);

    Mode m_mode;
    std::string m_presetFile;
    SiteRecord m_record;
    SiteDocumentFields m_fields;
    int m_connections = kDefaultConnections;
    bool m_connectionsSet = false;
    SiteConnection m_openedAccount; // host, port and user the count was stored for
    bool m_changed = false;
    std::unique_ptr<QDialog> m_window;
    std::vector<CSiteNewPage*> m_pages;
};
