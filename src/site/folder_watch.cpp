/*
 * Turns file system events into a set of changed folders and hands it over once the tree has been
 * quiet for a while. Poll feeds each event to the private Take, which fills m_pending and notes
 * the time; Due measures the settle delay from that time. The public Take then empties the set for
 * a pass, and Restore puts back a pass that failed. Nothing here locks m_pending, so the calls
 * belong on one thread.
 */
#include "site/folder_watch.h"

#include "ftp/transfer_temp_name.h"
#include "platform/file_attributes.h"

#include <algorithm>
#include <cctype>

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// vim tries whether it may write in a folder with the file 4913, then 5036, 5159, ...
bool IsVimWriteTest(std::string_view name) {
    // Nine digits at most, so that the number fits even a 32-bit long and stol cannot throw; it
    // would also throw on an empty name.
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isdigit((unsigned char)c);
        }))
        return false;
    const long number = std::stol(std::string(name));
    // 5036 - 4913 is 123, remainder 0: a write test. 5000 leaves 87 and is an ordinary name.
    return number >= 4913 && (number - 4913) % 123 == 0;
}

bool NeverTransferred(std::string_view name) {
    return IsHiddenName(name) || IsTransferTempName(name) || IsEditorTemporaryName(name);
}

} // namespace

bool IsEditorTemporaryName(std::string_view name) {
    return EndsWith(name, "~") || (name.size() > 1 && name.front() == '#' && name.back() == '#') ||
           EndsWith(name, "___jb_tmp___") || EndsWith(name, "___jb_old___") || IsVimWriteTest(name);
}

FolderWatch::FolderWatch(std::string root, std::chrono::milliseconds settle, std::string ownPrefix)
    : m_root(std::move(root)), m_settle(settle), m_ownPrefix(std::move(ownPrefix)),
      // The run never enters hidden folders (.git, .cache): they are not watched.
      m_watch([](std::string_view name) { return IsHiddenName(name); }) {}

bool FolderWatch::Start(std::string& error) {
    return m_watch.Start(m_root, error);
}

void FolderWatch::Poll(int timeoutMs) {
    std::vector<InotifyWatch::Event> events;
    m_watch.Read(timeoutMs, events);
    for (const InotifyWatch::Event& event : events)
        Take(event);
}

void FolderWatch::Take(const InotifyWatch::Event& event) {
    switch (event.kind) {
    case InotifyWatch::Event::Overflow:
        m_pending.whole = true;
        break;
    case InotifyWatch::Event::NewFolder:
        m_pending.folders.Add(event.folder);
        break;
    case InotifyWatch::Event::Changed:
        // Returns before m_lastChange is set, so the program's own writes neither start nor
        // lengthen a wait.
        if (IsOwnFile(event.folder, event.name))
            return;
        if (!NeverTransferred(event.name))
            m_pending.folders.AddName(event.folder, event.name);
        break;
    }
    m_lastChange = Clock::now();
}

bool FolderWatch::IsOwnFile(const std::string& folder, const std::string& name) const {
    // An empty prefix would match every name and hide all changes in the root, hence the check.
    return folder.empty() && !m_ownPrefix.empty() &&
           name.compare(0, m_ownPrefix.size(), m_ownPrefix) == 0;
}

bool FolderWatch::Due(Clock::time_point now) const {
    return Pending() && now - m_lastChange >= m_settle;
}

FolderWatch::Pass FolderWatch::Take() {
    Pass pass = std::move(m_pending);
    // The move leaves `whole` as it was: without a fresh Pass, one overflow would make every later
    // pass take the whole tree.
    m_pending = Pass();
    return pass;
}

// m_lastChange is not touched, so a restored pass may be due at once.
void FolderWatch::Restore(const Pass& pass) {
    m_pending.whole = m_pending.whole || pass.whole;
    m_pending.folders.Merge(pass.folders);
}
