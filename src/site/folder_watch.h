#pragma once

#include "platform/inotify_watch.h"
#include "site/folder_scope.h"

#include <chrono>
#include <string>
#include <string_view>

// A name an editor writes only on its way to saving a file (vim's write test "4913", "name~",
// "#name#", JetBrains' "___jb_tmp___"): never a file of the site.
bool IsEditorTemporaryName(std::string_view name);

// The site's local tree under watch: which folders changed, and whether the changes have been
// quiet for the settle delay. Names the run never sees (hidden ones, transfer temporaries) and
// editors' temporaries keep the wait going but change no folder; the program's own files in the
// root (the cache file, its lock, their temporaries) are not changes at all.
class FolderWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // What a pass is to look at.
    struct Pass {
        bool whole = false; // events were lost: the whole tree
        FolderScope folders;
        bool Empty() const { return !whole && folders.Empty(); }
    };

    // `ownPrefix`: names in the root beginning with it are the program's own.
    FolderWatch(std::string root, std::chrono::milliseconds settle, std::string ownPrefix);

    bool Start(std::string& error);
    // Waits at most `timeoutMs` for changes and takes them in.
    void Poll(int timeoutMs);
    // Changes wait and nothing has moved in the tree for the settle delay.
    bool Due(Clock::time_point now = Clock::now()) const;
    bool Pending() const { return !m_pending.Empty(); }
    Pass Take();
    // A pass that did not complete: its folders wait again beside the newer changes.
    void Restore(const Pass& pass);

  private:
    void Take(const InotifyWatch::Event& event);
    bool IsOwnFile(const std::string& folder, const std::string& name) const;

    std::string m_root;
    std::chrono::milliseconds m_settle;
    std::string m_ownPrefix;
    InotifyWatch m_watch;
    Pass m_pending;
    Clock::time_point m_lastChange{};
};
