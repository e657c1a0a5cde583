/*
 * Shows each local link with its relative form and converts the ones the user selects. The sink
 * posts every find to Found, which adds a row, then greys and tags it if it has no relative form.
 * ConvertSelected takes its input from the rows: the path from column 0, the link from column 2,
 * and the tag in column 3 that makes it explain instead of convert. The column order given to the
 * constructor therefore has to stay as it is.
 */
#include "tools/local_links_dialog.h"

#include "platform/settings_store.h"

#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Holds the reason constant itself in column 3, beside the visible text, which is not one of the
// constants that NotConvertibleMessage compares with.
constexpr int kReasonRole = Qt::UserRole + 1;

QString NotConvertible(const std::string& reason) {
    if (reason == kWindowsDrive)
        return "(変換不可: ﾄﾞﾗｲﾌﾞ名)";
    if (reason == kOtherHost)
        return "(変換不可: 別のｺﾝﾋﾟｭｰﾀ)";
    return "(変換不可: ｻｲﾄのﾌｫﾙﾀﾞの外)";
}

} // namespace

QString NotConvertibleMessage(const std::string& reason, const QString& path, const QString& link) {
    // The two-argument arg fills both markers in one pass, so a "%20" or "%2" inside the path is
    // not taken for a marker.
    if (reason == kWindowsDrive)
        return QString("%1 と\n%2 は\nドライブが異なるので相対パスに変換できません。")
            .arg(path, link);
    return QString("%1 は\nｻｲﾄのﾌｫﾙﾀﾞの外を指しているので相対パスに変換できません。").arg(link);
}

QString RewriteMessage(RewriteResult result, const QString& path) {
    switch (result) {
    case RewriteResult::BackupExists:
        return QString("%1のリネームに失敗しました。\n処理を中断します。").arg(path);
    case RewriteResult::WriteFailed:
        return QString("%1 に書き出し中にエラーが発生しました。\n"
                       "ファイルは拡張子 ,Veltrane.bakを付けて保管されています。")
            .arg(path);
    case RewriteResult::BackupNotRemoved:
        return QString("バックアップファイル %1 を削除できませんでした。")
            .arg(path + ".Veltrane.bak");
    // Empty text means no message: ConvertSelected stays silent for these results.
    default:
        return {};
    }
}

CFindLocalLinkDlg::CFindLocalLinkDlg(const std::string& root, std::optional<SyncRules> site,
                                     SettingsStore& store, QWidget* parent)
    : CSearchDialog(m_walker, root, "ﾛｰｶﾙﾌｧｲﾙへのﾘﾝｸ検索",
                    {{"ﾌｧｲﾙ名", 4}, {"行", 1}, {"ﾛｰｶﾙﾘﾝｸ先", 3}, {"相対ﾊﾟｽ", 2}}, true, parent),
      m_store(store),
      m_walker(LoadedLists(store, CFindLocalLink::kGroup, CFindLocalLink::Defaults())) {
    m_walker.SetSite(std::move(site));
    // The copy matters: the walker's link is a local of ProcessFile and may be gone when the
    // posted call runs.
    m_walker.SetSink([this](const LocalLink& link) { Post([this, link] { Found(link); }); });
    connect(AddButton("自動相対ﾊﾟｽ変換(&X)"), &QPushButton::clicked, this,
            &CFindLocalLinkDlg::ConvertSelected);
    Begin();
}

CFindLocalLinkDlg::~CFindLocalLinkDlg() {
    m_walker.Stop();
    SearchListSettings{m_walker.MatchList(), m_walker.ExceptList()}.Save(m_store,
                                                                         CFindLocalLink::kGroup);
}

void CFindLocalLinkDlg::Found(const LocalLink& link) {
    const bool convertible = !link.relative.empty();
    AddRow({QString::fromStdString(link.file), QString::number(link.line),
            QString::fromStdString(link.link),
            convertible ? QString::fromStdString(link.relative) : NotConvertible(link.reason)},
           {QVariant(), QVariant(link.line)});
    if (!convertible) {
        // Finds the new row by its position, which relies on AddRow having put it at the end.
        QTreeWidgetItem* row = ResultList()->topLevelItem(ResultList()->topLevelItemCount() - 1);
        row->setForeground(3, palette().brush(QPalette::Disabled, QPalette::Text));
        row->setData(3, kReasonRole, QString::fromStdString(link.reason));
    }
}

void CFindLocalLinkDlg::ConvertSelected() {
    int converted = 0;
    for (QTreeWidgetItem* row : SelectedRows()) {
        const QString path = row->text(0), link = row->text(2);
        if (const QString reason = row->data(3, kReasonRole).toString(); !reason.isEmpty()) {
            QMessageBox::critical(this, windowTitle(),
                                  NotConvertibleMessage(reason.toStdString(), path, link));
            continue;
        }
        // One call rewrites every equal value in the page. If two selected rows share a file and a
        // link and the first succeeds, the second ends in NotFound, which shows nothing and is not
        // counted.
        const RewriteResult result =
            ConvertLocalLink(path.toStdString(), RootFolder(), link.toStdString());
        if (result == RewriteResult::Done)
            ++converted;
        else if (const QString message = RewriteMessage(result, path); !message.isEmpty())
            QMessageBox::critical(this, windowTitle(), message);
    }
    if (converted > 0)
        QMessageBox::information(this, windowTitle(),
                                 QString("%1個のﾌｧｲﾙを相対ﾊﾟｽ変換しました。").arg(converted));
}

void CFindLocalLinkDlg::AddRowCommands(QMenu& menu) {
    menu.addAction("自動相対ﾊﾟｽ変換", this, &CFindLocalLinkDlg::ConvertSelected);
}
