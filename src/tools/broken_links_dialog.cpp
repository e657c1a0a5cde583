/*
 * Runs the broken-link search behind a dialog and lists what it finds. The walker's callbacks
 * arrive on its worker thread and go through Post before Found or Watch touches a widget. Settings
 * are loaded when the dialog is built and saved when it is destroyed, after the walker has
 * stopped.
 */
#include "tools/broken_links_dialog.h"

#include "platform/settings_store.h"
#include "tools/link_target.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

BrokenLinkSettings LoadedSettings(const SettingsStore& store) {
    BrokenLinkSettings settings;
    settings.Load(store);
    return settings;
}

} // namespace

// The base class gets m_walker before that member is constructed, so its constructor must do no
// more than keep the reference.
CFindDisLinkDlg::CFindDisLinkDlg(const std::string& root, std::optional<SyncRules> site,
                                 SettingsStore& store, QWidget* parent)
    : CSearchDialog(m_walker, root, "切れたﾘﾝｸ検索", {{"ﾌｧｲﾙ名", 5}, {"行", 1}, {"切れたﾘﾝｸ先", 4}},
                    true, parent),
      m_store(store), m_walker(LoadedSettings(store)) {
    m_walker.SetSite(std::move(site));
    // The inner lambda holds its own copy of the link, because the reference may be gone when the
    // posted call runs.
    m_walker.SetSink([this](const BrokenLink& link) { Post([this, link] { Found(link); }); });
    m_walker.SetWatch([this](const std::string& url) { Post([this, url] { Watch(url); }); });

    m_internet = new QCheckBox("ｲﾝﾀｰﾈｯﾄﾘﾝｸも検査する");
    // Set before the signal is connected, so showing the loaded value does not call back into the
    // walker.
    m_internet->setChecked(m_walker.EnableInternet());
    connect(m_internet, &QCheckBox::toggled, this,
            [this](bool on) { m_walker.SetEnableInternet(on); });
    m_server = new QLineEdit;
    m_server->setReadOnly(true);
    m_object = new QLineEdit;
    m_object->setReadOnly(true);
    auto* group = new QGroupBox("検査中のｲﾝﾀｰﾈｯﾄﾘﾝｸ");
    auto* fields = new QFormLayout(group);
    fields->addRow("ｻｰﾊﾞ", m_server);
    fields->addRow("ｵﾌﾞｼﾞｪｸﾄ", m_object);
    auto* row = new QHBoxLayout;
    row->addWidget(group, 1);
    row->addWidget(m_internet);
    ExtraArea()->addLayout(row);

    connect(AddButton("ﾘﾝｸ先を開く(&L)"), &QPushButton::clicked, this,
            &CFindDisLinkDlg::OpenSelectedTargets);
    // Comes last: the callbacks and the fields they write to must be in place before results
    // arrive.
    Begin();
}

CFindDisLinkDlg::~CFindDisLinkDlg() {
    // The callbacks use this dialog, so the search has to end before its members go.
    m_walker.Stop();
    m_walker.Settings().Save(m_store);
}

void CFindDisLinkDlg::Found(const BrokenLink& link) {
    AddRow({QString::fromStdString(link.file), QString::number(link.line),
            QString::fromStdString(link.link)},
           {QVariant(), QVariant(link.line)});
    // Takes the last row as the one just added, which holds only while AddRow appends at the end.
    QTreeWidgetItem* row = ResultList()->topLevelItem(ResultList()->topLevelItemCount() - 1);
    row->setIcon(0, style()->standardIcon(link.result == 2 ? QStyle::SP_MessageBoxQuestion
                                                           : QStyle::SP_DialogCancelButton));
    row->setToolTip(2, QString::fromStdString(link.reason));
}

void CFindDisLinkDlg::Watch(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    m_server->setText(parsed.host());
    // A path and query of "/a%20b?x=1" is shown as "/a b?x=1"; without a query no question mark is
    // added.
    m_object->setText(parsed.path(QUrl::FullyDecoded) +
                      (parsed.hasQuery() ? "?" + parsed.query() : QString()));
}

void CFindDisLinkDlg::SearchEnded() {
    m_server->clear();
    m_object->clear();
}

void CFindDisLinkDlg::OpenSelectedTargets() {
    for (QTreeWidgetItem* row : SelectedRows()) {
        const QString link = row->text(2);
        QString target = link;
        // A link with a scheme is opened as written; one without is turned into a local path.
        if (UrlScheme(link.toStdString()).empty()) {
            const QString base = link.startsWith('/') ? QString::fromStdString(RootFolder())
                                                      : QFileInfo(row->text(0)).absolutePath();
            // On the page /site/a/b.html, "../img/x.png?v=2#top" loses its fragment and query, and
            // /site/a/../img/x.png is cleaned to /site/img/x.png. A link with a leading slash
            // starts from the root folder instead, and the doubled slash is cleaned away.
            target = QDir::cleanPath(base + "/" + link.section('#', 0, 0).section('?', 0, 0));
        }
        // The first target that does not open ends the loop, so the remaining selected rows are
        // not tried.
        if (!Open(target))
            return;
    }
}

void CFindDisLinkDlg::AddRowCommands(QMenu& menu) {
    menu.addAction("ﾌｧｲﾙを開く", this, [this] { OpenSelectedFiles(); });
    menu.addAction("ﾘﾝｸ先を開く", this, &CFindDisLinkDlg::OpenSelectedTargets);
}
