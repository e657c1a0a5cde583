/*
 * Lists the lines that hold half-width katakana and converts the files behind the rows the user
 * selects. The constructor loads the saved lists, ties the walker's sink to the result list and
 * calls Begin last, when the site and the sink are in place. The button and the row menu both lead
 * to ConvertSelected, which reads the file paths back from column 0. The destructor stops the
 * walker before it saves the lists.
 */
#include "tools/katakana_dialog.h"

#include "platform/settings_store.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <set>

CFindKatakanaDlg::CFindKatakanaDlg(const std::string& root, std::optional<SyncRules> site,
                                   SettingsStore& store, QWidget* parent)
    : CSearchDialog(m_walker, root, "半角ｶﾀｶﾅを含むﾌｧｲﾙを検索",
                    {{"ﾌｧｲﾙ名", 5}, {"行", 1}, {"内容", 4}}, true, parent),
      m_store(store),
      m_walker(LoadedLists(store, CFindKatakana::kGroup, CFindKatakana::Defaults())) {
    m_walker.SetSite(std::move(site));
    m_walker.SetSink([this](const KatakanaLine& line) {
        // The line is copied into the posted closure, which may run after the walker's own object
        // has gone.
        Post([this, line] {
            AddRow({QString::fromStdString(line.file), QString::number(line.line),
                    QString::fromStdString(line.text)},
                   {QVariant(), QVariant(line.line)});
        });
    });
    connect(AddButton("自動全角変換(&X)"), &QPushButton::clicked, this,
            &CFindKatakanaDlg::ConvertSelected);
    Begin();
}

CFindKatakanaDlg::~CFindKatakanaDlg() {
    m_walker.Stop();
    SearchListSettings{m_walker.MatchList(), m_walker.ExceptList()}.Save(m_store,
                                                                         CFindKatakana::kGroup);
}

void CFindKatakanaDlg::ConvertSelected() {
    // One file can have several rows: three lines of a.htm give three rows but one conversion
    // here.
    std::set<QString> files;
    for (QTreeWidgetItem* row : SelectedRows())
        files.insert(row->text(0));
    int converted = 0;
    QStringList failed;
    for (const QString& file : files) {
        const ConvertResult result = ConvertKatakanaFile(file.toStdString());
        // Unchanged is neither counted nor a failure, so such a file appears in neither message.
        if (result == ConvertResult::Converted)
            ++converted;
        else if (result == ConvertResult::WriteFailed || result == ConvertResult::Unreadable)
            failed << file;
    }
    if (!failed.isEmpty())
        QMessageBox::critical(this, windowTitle(),
                              "次のﾌｧｲﾙを変換できませんでした。\n" + failed.join('\n'));
    if (converted > 0)
        QMessageBox::information(this, windowTitle(),
                                 QString("%1個のﾌｧｲﾙを全角変換しました。").arg(converted));
}

void CFindKatakanaDlg::AddRowCommands(QMenu& menu) {
    menu.addAction("自動全角変換", this, &CFindKatakanaDlg::ConvertSelected);
}
