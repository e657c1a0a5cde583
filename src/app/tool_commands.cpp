/*
 * Connects four search commands to modal dialogs that work on the site's local folder.
 * Registration stores handlers in the frame; the folder and rules are fetched only when a command
 * runs, so a site opened later is the one searched. The handlers keep references to the frame,
 * document and store, which must outlive them.
 */
#include "app/tool_commands.h"

#include "app/sync_frame.h"
#include "app/veltrane_doc.h"
#include "site/sync_ftp_site.h"
#include "tools/broken_links_dialog.h"
#include "tools/katakana_dialog.h"
#include "tools/local_links_dialog.h"
#include "tools/unused_files_dialog.h"
#include "ui/command_ids.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {

// A dialog made for one use and gone with it, on a local folder that exists.
template <typename Dialog, typename... Args>
void ShowSearch(QWidget* parent, const std::string& root, Args&&... args) {
    // A path that names a plain file is refused just like a missing one, before a dialog is built.
    if (root.empty() || !QFileInfo(QString::fromStdString(root)).isDir()) {
        QMessageBox::critical(
            parent, "Veltrane",
            QString("ﾛｰｶﾙﾌｫﾙﾀﾞ %1 が見つかりません。").arg(QString::fromStdString(root)));
        return;
    }
    Dialog dialog(root, std::forward<Args>(args)..., parent);
    dialog.exec();
}

} // namespace

void RegisterToolCommands(CSyncFrame& frame, CVeltraneDoc& doc, SettingsStore& store) {
    // Asks the document for its site on each call, because opening a document replaces the site
    // object and a kept reference would dangle.
    const auto root = [&doc] { return doc.Site().Mirror().localFolder; };
    const auto rules = [&doc] { return std::optional<SyncRules>(doc.Site().Rules(false)); };
    frame.SetCommandHandler(CmdBrokenLinks, [&frame, &store, root, rules] {
        ShowSearch<CFindDisLinkDlg>(&frame, root(), rules(), store);
    });
    frame.SetCommandHandler(CmdKatakana, [&frame, &store, root, rules] {
        ShowSearch<CFindKatakanaDlg>(&frame, root(), rules(), store);
    });
    frame.SetCommandHandler(CmdLocalLinks, [&frame, &store, root, rules] {
        ShowSearch<CFindLocalLinkDlg>(&frame, root(), rules(), store);
    });
    frame.SetCommandHandler(CmdUnusedFiles, [&frame, root, rules] {
        ShowSearch<CFindUnusedDlg>(&frame, root(), rules());
    });
}
