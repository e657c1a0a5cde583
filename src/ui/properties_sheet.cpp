/*
 * Hosts the settings pages in tabs and decides when they are checked and written. A page is
 * checked when its tab is left and again before writing, and a refusal keeps the person on it.
 * Pages that have been shown are collected in a set, which Apply walks; OK is Apply followed by
 * closing. The pages' Modified signals feed the state of the Apply button.
 */
#include "ui/properties_sheet.h"

#include "ui/help_window.h"
#include "ui/properties_clock_page.h"
#include "ui/properties_confirm_page.h"
#include "ui/properties_dislink_page.h"
#include "ui/properties_find_page.h"
#include "ui/properties_general_page.h"
#include "ui/properties_log_page.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CSyncProp::CSyncProp(const SyncPropContext& context, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget) {
    setWindowTitle(QStringLiteral("Veltraneﾌﾟﾛﾊﾟﾃｨ"));
    // The position here is also the tab index, which the rest of the class uses to find a page.
    // The tab widget takes ownership in addTab; this list only points at the pages.
    m_pages = {new CSyncProp1(context.settings, context.store),
               new CSyncProp2(context.settings),
               new CSyncProp3(context.store),
               new CSyncProp4(context.store),
               new CSyncProp5(context.store),
               new CSyncProp6(context.store),
               new CSyncProp7(context.store, context.ntpServerListPath)};
    m_tabs->setUsesScrollButtons(false);
    for (CSyncPropPage* page : m_pages) {
        m_tabs->addTab(page, page->Caption());
        connect(page, &CSyncPropPage::Modified, this, &CSyncProp::UpdateApplyButton);
    }
    // The first tab is visible from the start, and the signal is connected only after the tabs
    // were added, so its index has to be entered by hand.
    m_shown.insert(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CSyncProp::TabChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Apply | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setText(QStringLiteral("適用(&A)"));
    m_apply->setEnabled(false);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("ﾍﾙﾌﾟ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSyncProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSyncProp::reject);
    connect(m_apply, &QPushButton::clicked, this, &CSyncProp::Apply);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CSyncProp::ShowHelp);
    AttachHelpKey(this, [this] { ShowHelp(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void CSyncProp::TabChanged(int index) {
    if (m_reverting)
        return;
    // The signal arrives after the switch, so m_current still names the page being left. If page 4
    // refuses a move to 5, the tab is set back to 4; that call re-enters this method, where
    // m_reverting stops a second check.
    if (!m_pages[static_cast<std::size_t>(m_current)]->Check()) {
        m_reverting = true;
        m_tabs->setCurrentIndex(m_current);
        m_reverting = false;
        return;
    }
    m_current = index;
    m_shown.insert(index);
}

bool CSyncProp::Apply() {
    // Checking the current page is enough, since every other shown page passed its check when it
    // was left.
    if (!m_pages[static_cast<std::size_t>(m_current)]->Check())
        return false;
    // The set yields ascending indexes, hence tab order. Shown pages are written even when
    // unmodified.
    for (int index : m_shown) {
        CSyncPropPage* page = m_pages[static_cast<std::size_t>(index)];
        page->Write();
        page->ClearModified();
    }
    UpdateApplyButton();
    return true;
}

void CSyncProp::accept() {
    // When a page refuses its input the dialog stays open.
    if (Apply())
        QDialog::accept();
}

void CSyncProp::UpdateApplyButton() {
    // Recomputed over all pages, because one page's flag says nothing about the others.
    bool modified = false;
    for (const CSyncPropPage* page : m_pages)
        modified = modified || page->IsModified();
    m_apply->setEnabled(modified);
}

void CSyncProp::ShowHelp() {
    ShowHelpTopic(this, m_pages[static_cast<std::size_t>(m_current)]->HelpTopic());
}
