#include "app/tool_commands.h"

#include "app/sync_frame.h"
#include "app/veltrane_doc.h"
#include "site/sync_ftp_site.h"
#include "tools/broken_links_dialog.h"
#include "tools/katakana_dialog.h"
#include "tools/local_links_dialog.h"
#include "tools/unused_files_dialog.h"
#include "ui/command_ids.h"

namespace {

// A dialog made for one use and gone with it.
template <typename Dialog, typename... Args> void ShowSearch(Args&&... args) {
    Dialog dialog(std::forward<Args>(args)...);
    dialog.exec();
}

} // namespace

void RegisterToolCommands(CSyncFrame& frame, CVeltraneDoc& doc, SettingsStore& store) {
    const auto root = [&doc] { return doc.Site().m_strLocalFolder; };
    const auto rules = [&doc] { return std::optional<SyncRules>(doc.Site().Rules(false)); };
    frame.SetCommandHandler(CmdBrokenLinks, [&frame, &store, root, rules] {
        ShowSearch<CFindDisLinkDlg>(root(), rules(), store, &frame);
    });
    frame.SetCommandHandler(CmdKatakana, [&frame, &store, root, rules] {
        ShowSearch<CFindKatakanaDlg>(root(), rules(), store, &frame);
    });
    frame.SetCommandHandler(CmdLocalLinks, [&frame, &store, root, rules] {
        ShowSearch<CFindLocalLinkDlg>(root(), rules(), store, &frame);
    });
    frame.SetCommandHandler(CmdUnusedFiles, [&frame, root, rules] {
        ShowSearch<CFindUnusedDlg>(root(), rules(), &frame);
    });
}
