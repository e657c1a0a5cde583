/*
 * Presents the site pages in one of two frames: wizard steps for a new site, or tabs for an
 * existing one. The pages are built on one CSiteNew, which holds the record, the fields and the
 * connection count. Both frames call Activate on a page that comes into sight and Leave(true) when
 * the person moves on, and a refusal keeps the page in front. The caller fills the record first,
 * then calls OpenConnections, which notes the account found in it, and then Exec.
 */
#include "ui/site_new.h"

#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/site_new_buttons.h"
#include "ui/site_new_dir_page.h"
#include "ui/site_new_etc_page.h"
#include "ui/site_new_exclude_page.h"
#include "ui/site_new_finish_page.h"
#include "ui/site_new_host_page.h"
#include "ui/site_new_inet_page.h"
#include "ui/site_new_name_page.h"
#include "ui/site_new_perpos_page.h"
#include "ui/site_new_super_page.h"
#include "ui/site_new_vol_page.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace {
// A page of the wizard: validates its sheet page on Next and Finish, keeps what was typed on
// Back.
class WizardStep : public QWizardPage {
  public:
    explicit WizardStep(CSiteNewPage* page) : m_page(page) {
        setTitle(page->Caption());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    bool validatePage() override { return m_page->Leave(true); }
    // The result is ignored, so Back works even when the page would refuse its input.
    void cleanupPage() override { m_page->Leave(false); }

  private:
    CSiteNewPage* m_page;
};

// Switches tabs only when the page being left accepts its input.
class TabbedSheet : public QDialog {
  public:
    TabbedSheet(QWidget* parent, const std::vector<CSiteNewPage*>& pages)
        : QDialog(parent), m_pages(pages) {
        m_tabs = new QTabWidget;
        // Every tab stays in sight, as the sheet's pages are reached by their tabs alone.
        m_tabs->setUsesScrollButtons(false);
        for (CSiteNewPage* page : pages) {
            m_tabs->addTab(page, page->Caption());
        }
        // Connected after the tabs are added: the first addTab makes tab 0 current and emits the
        // signal, which would run Leave on a page not yet activated.
        connect(m_tabs, &QTabWidget::currentChanged, this, &TabbedSheet::TabChanged);
        auto* buttons = OkCancelButtons(this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_tabs);
        layout->addWidget(buttons);
    }

    void accept() override {
        if (m_pages[m_current]->Leave(true)) {
            QDialog::accept();
        }
    }

  protected:
    // The first page shows the data as it stands when the sheet opens.
    void showEvent(QShowEvent* event) override {
        // Activation waits for the first show because the caller copies the record in after
        // construction. Later show events, such as those after minimising, must not activate the
        // page again.
        if (!m_opened) {
            m_opened = true;
            m_pages[m_current]->Activate();
        }
        QDialog::showEvent(event);
    }

  private:
    void TabChanged(int index) {
        if (m_reverting) {
            return;
        }
        // The tab widget has already switched when this runs, so a refusal must switch it back.
        // Going from tab 2 to 5 with page 2 refusing, m_current stays 2, setCurrentIndex(2) emits
        // the signal again, and m_reverting ends that nested call before page 2 is asked twice.
        if (!m_pages[m_current]->Leave(true)) {
            m_reverting = true;
            m_tabs->setCurrentIndex(m_current);
            m_reverting = false;
            return;
        }
        m_current = index;
        m_pages[index]->Activate();
    }

    std::vector<CSiteNewPage*> m_pages;
    QTabWidget* m_tabs;
    int m_current = 0;
    bool m_reverting = false;
    bool m_opened = false;
};
} // namespace

void CSiteNew::OpenConnections(int stored) {
    m_connections = stored;
    m_connectionsSet = false;
    m_openedAccount = m_record.connection;
}

void CSiteNew::SetConnections(int count) {
    m_connections = count;
    m_connectionsSet = true;
}

// Compares the account in the record as it stands now with the one noted at opening. If the sheet
// opened with 4 and the user name then changed, a stored 6 for the new account gives 6, provided 6
// is not the default; a stored default gives 4. A count set in the sheet wins over both.
int CSiteNew::Connections() const {
    const SiteConnection& now = m_record.connection;
    if (m_connectionsSet || (now.host == m_openedAccount.host && now.port == m_openedAccount.port &&
                             now.user == m_openedAccount.user))
        return m_connections;
    // The default may be no stored count at all; anything else the account was given.
    const int own = StoredConnections(now);
    return own == kDefaultConnections ? m_connections : own;
}

CSiteNew::CSiteNew(Mode mode, QWidget* parent, const std::string& presetFile)
    : m_mode(mode), m_presetFile(presetFile) {
    m_pages = {new CSiteNewName(*this),   new CSiteNewHost(*this), new CSiteNewDir(*this),
               new CSiteNewPerpos(*this), new CSiteNewVol(*this),  new CSiteNewEtc(*this)};
    if (mode == Mode::Wizard) {
        m_pages.push_back(new CSiteNewFinish(*this));
        MakeWizard(parent);
    } else {
        m_pages.insert(m_pages.end(), {new CSiteNewExclude(*this), new CSiteNewInet(*this),
                                       new CSiteNewSuper(*this)});
        MakeTabbedSheet(parent);
    }
    // F1 explains the page in sight: the exclusion tree has a page of its own in the guide.
    QDialog* window = m_window.get();
    AttachHelpKey(window, [window] {
        // The wizard has no exclusion page, so findChild gives null there and F1 opens the site
        // topic.
        const auto* page = window->findChild<CSiteNewExclude*>();
        const bool exclusion = page && page->isVisible();
        ShowHelpTopic(window, QString::fromLatin1(exclusion ? kHelpExclusion : kHelpSite));
    });
}

CSiteNew::~CSiteNew() = default;

void CSiteNew::MakeWizard(QWidget* parent) {
    auto* wizard = new QWizard(parent);
    wizard->setWindowTitle(QStringLiteral("FTPｻｲﾄの新規登録ｳｨｻﾞｰﾄﾞ"));
    wizard->setWizardStyle(QWizard::ClassicStyle);
    wizard->setOption(QWizard::NoBackButtonOnStartPage);
    wizard->setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
    wizard->setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
    wizard->setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
    wizard->setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
    for (CSiteNewPage* page : m_pages) {
        wizard->addPage(new WizardStep(page));
    }
    // The wizard numbers added pages from 0, so an id is also an index into m_pages and their
    // orders must match; -1 means that no page is current.
    connect(wizard, &QWizard::currentIdChanged, this, [this](int id) {
        if (id >= 0) {
            m_pages[id]->Activate();
        }
    });
    m_window.reset(wizard);
}

void CSiteNew::MakeTabbedSheet(QWidget* parent) {
    m_window = std::make_unique<TabbedSheet>(parent, m_pages);
    m_window->setWindowTitle(QStringLiteral("登録FTPｻｲﾄの内容編集"));
}

bool CSiteNew::Exec() {
    return m_window->exec() == QDialog::Accepted;
}
