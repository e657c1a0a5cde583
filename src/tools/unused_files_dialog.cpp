/*
 * Runs the unused-file search in a dialog and lets the user open or move what it found. The
 * constructor wires the walker and the buttons and then starts the search; the link being resolved
 * is posted from the worker thread to m_link. SearchEnded copies the result into m_rows and gives
 * each list row the index of its record. The move commands share MoveSelected, which goes back
 * from row to record by that index, while the open commands use the row's own texts.
 */
#include "tools/unused_files_dialog.h"

#include "ftp/file_entry.h"
#include "tools/file_move.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRecordRole = Qt::UserRole + 1;

} // namespace

// m_walker is a member, so it is not yet constructed when the base constructor receives it; the
// base constructor may keep the reference but not use the object.
CFindUnusedDlg::CFindUnusedDlg(const std::string& root, std::optional<SyncRules> site,
                               QWidget* parent)
    : CSearchDialog(m_walker, root, "未使用ファイル検索",
                    {{"ﾌｧｲﾙ名", 3}, {"ｻｲｽﾞ", 1}, {"ﾌｧｲﾙの場所", 6}}, false, parent) {
    m_walker.SetSite(std::move(site));
    m_walker.SetLinkWatch([this](const std::string& link) {
        // The watch runs on the worker thread, where widgets must not be touched, so the text is
        // copied into the posted function.
        Post([this, text = QString::fromStdString(link)] { m_link->setText(text); });
    });
    m_choose = [this] {
        return QFileDialog::getExistingDirectory(this, "移動先ﾌｫﾙﾀﾞの選択", QString(),
                                                 QFileDialog::ShowDirsOnly);
    };
    m_link = new QLineEdit;
    m_link->setReadOnly(true);
    auto* group = new QGroupBox("検査中のﾌｧｲﾙ");
    (new QVBoxLayout(group))->addWidget(m_link);
    ExtraArea()->addWidget(group);

    connect(AddButton("特定ﾌｫﾙﾀﾞへ移動(&M)"), &QPushButton::clicked, this,
            &CFindUnusedDlg::MoveToChosenFolder);
    connect(AddButton("未使用ﾌｫﾙﾀﾞへ移動(&U)"), &QPushButton::clicked, this,
            &CFindUnusedDlg::MoveToUnused);
    connect(AddButton("ﾌｫﾙﾀﾞを開く(&F)"), &QPushButton::clicked, this,
            &CFindUnusedDlg::OpenSelectedFolders);
    Begin();
}

CFindUnusedDlg::~CFindUnusedDlg() {
    // The walker's watch captures this, so the search has to end before the members it uses are
    // destroyed.
    m_walker.Stop();
}

void CFindUnusedDlg::SearchEnded() {
    m_link->clear();
    ResultList()->clear();
    m_rows = m_walker.Unused();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const KnownFile& file = m_rows[i];
        AddRow({QString::fromStdString(file.name), QString::fromStdString(ShortSizeText(file.size)),
                QString::fromStdString(file.folder)},
               {QVariant(), QVariant(static_cast<qlonglong>(file.size))});
        // The index is kept in the item because removing rows shifts their positions, while m_rows
        // stays as it is.
        ResultList()
            ->topLevelItem(static_cast<int>(i))
            ->setData(0, kRecordRole, static_cast<qlonglong>(i));
    }
}

bool CFindUnusedDlg::ConfirmStop() {
    return QMessageBox::question(
               this, windowTitle(),
               "中止すると検索が完了していないファイルが未使用として報告されます。"
               "\n中止しますか？",
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void CFindUnusedDlg::OpenSelectedFiles() {
    for (QTreeWidgetItem* row : SelectedRows())
        if (!Open(row->text(2) + row->text(0)))
            return;
}

void CFindUnusedDlg::OpenSelectedFolders() {
    for (QTreeWidgetItem* row : SelectedRows())
        if (!Open(row->text(2)))
            return;
}

void CFindUnusedDlg::MoveSelected(const std::function<MoveOutcome(const KnownFile&)>& move) {
    const std::vector<QTreeWidgetItem*> rows = SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const KnownFile& file = m_rows[(*it)->data(0, kRecordRole).toULongLong()];
        const MoveOutcome outcome = move(file);
        // Deleting an item also takes it out of its tree widget; rows is a separate list, so the
        // pointers still to come stay valid.
        if (outcome == MoveOutcome::Moved)
            delete *it;
        else if (outcome == MoveOutcome::Failed)
            return;
    }
}

void CFindUnusedDlg::MoveToUnused() {
    MoveSelected([](const KnownFile& file) { return MoveToUnusedFolder(file.folder, file.name); });
}

void CFindUnusedDlg::MoveToChosenFolder() {
    // Without a selection the chooser is not opened; an empty path from it means that no folder
    // was chosen.
    if (SelectedRows().empty())
        return;
    const QString folder = m_choose();
    if (folder.isEmpty())
        return;
    const std::string target = folder.toStdString();
    MoveSelected([&target](const KnownFile& file) {
        return MoveIntoFolder(file.folder, file.name, target);
    });
}

void CFindUnusedDlg::AddRowCommands(QMenu& menu) {
    menu.addAction("ﾌｧｲﾙを開く", this, [this] { OpenSelectedFiles(); });
    menu.addAction("ﾌｫﾙﾀﾞを開く", this, &CFindUnusedDlg::OpenSelectedFolders);
}

void CFindUnusedDlg::AddListCommands(QMenu& menu) {
    menu.addAction("未使用ﾌｫﾙﾀﾞへ移動", this, &CFindUnusedDlg::MoveToUnused);
    menu.addAction("特定ﾌｫﾙﾀﾞへ移動", this, &CFindUnusedDlg::MoveToChosenFolder);
}
