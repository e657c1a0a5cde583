/*
 * Carries out a comparison's steps on two trees in memory and records them, so that a test can
 * check both the steps and the result. Two current folders, one for each side, follow the walk,
 * and names passed in are relative to them. Steps that change a tree go through Attempt, which
 * writes the action line before the tree is touched; folder changes and listings go through
 * Allowed, which logs only a failure. Either kind can be made to fail by its text, and the trees
 * then stay as they were.
 */
#include "fake_sync_actions.h"

#include "ftp/file_entry.h"
#include "platform/file_attributes.h"
#include "site/directory_compare.h"

#include <utility>

std::string ShownPath(const std::string& path) {
    return "/" + path;
}

FakeSyncActions::FakeSyncActions(FakeTree& local, FakeTree& host, const SyncRules& rules,
                                 std::string diskFolder)
    : m_local(local), m_host(host), m_rules(rules), m_diskFolder(std::move(diskFolder)) {}

// The bare line is matched against the failures asked for. A failed action is still recorded, as
// in "upload /a.htm failed", so a test sees that it was tried.
bool FakeSyncActions::Attempt(const std::string& line) {
    if (m_failing.count(line)) {
        m_actions.push_back(line + " failed");
        return false;
    }
    m_actions.push_back(line);
    return true;
}

// For steps that are not actions, such as "list host /s": success leaves no trace here, and a
// failure goes to the log alone.
bool FakeSyncActions::Allowed(const std::string& step) {
    if (!m_failing.count(step))
        return true;
    Log("ERR>" + step + " failed");
    return false;
}

// The disk folder stands in front of the tree path, so that a file lying in it can be read by the
// path returned.
std::string FakeSyncActions::LocalFolder() const {
    return m_diskFolder + ShownPath(m_localFolder);
}

std::string FakeSyncActions::HostFolder() const {
    return ShownPath(m_hostFolder);
}

bool FakeSyncActions::ChangeDir(std::string& current, const FakeTree& tree, const std::string& name,
                                const char* side) {
    const std::string target = name == ".." ? ParentPath(current) : JoinPath(current, name);
    if (!Allowed(std::string("cd ") + side + " " + ShownPath(target)))
        return false;
    // Going up from the root is refused by a test of its own, whatever path ParentPath gave. On
    // each failure the current folder stays unchanged.
    if ((name == ".." && current.empty()) || !tree.IsFolder(target)) {
        Log(std::string("ERR>no ") + side + " folder " + ShownPath(target));
        return false;
    }
    current = target;
    return true;
}

bool FakeSyncActions::ChangeLocalDir(const std::string& name) {
    return ChangeDir(m_localFolder, m_local, name, "local");
}

bool FakeSyncActions::ChangeHostDir(const std::string& name, bool) {
    return ChangeDir(m_hostFolder, m_host, name, "host");
}

// Checks the walk against the folders announced through ExpectHostFolders: the next one in line
// must be the one just entered, or the entered one is noted as out of turn.
bool FakeSyncActions::EnterHostDir(const std::string& name) {
    if (!ChangeHostDir(name, false))
        return false;
    const std::string entered = ShownPath(m_hostFolder);
    m_enteredHost.push_back(entered);
    std::string next;
    if (!m_readAhead.Next(next) || next != entered)
        m_outOfTurn.push_back(entered);
    m_readAhead.Listed(next, std::nullopt);
    return true;
}

// Names are taken relative to the current host folder, so the call has to come before the walk
// goes down: with /a current, b becomes /a/b.
void FakeSyncActions::ExpectHostFolders(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(ShownPath(JoinPath(m_hostFolder, name)));
    m_readAhead.Expect(paths);
}

bool FakeSyncActions::ListLocal(CFileEntryList& list) {
    if (!Allowed("list local " + ShownPath(m_localFolder)))
        return false;
    list.RemoveAll();
    for (CFileEntry& entry : m_local.Children(m_localFolder)) {
        if (IsHiddenName(entry.m_strName))
            continue;
        entry.m_nMark = entry.IsLink() ? 1 : 0;
        list.Add(entry);
    }
    list.Sort();
    return true;
}

bool FakeSyncActions::ListHost(CFileEntryList& list) {
    if (!Allowed("list host " + ShownPath(m_hostFolder)))
        return false;
    list.RemoveAll();
    for (const CFileEntry& entry : m_host.Children(m_hostFolder))
        if (!IsHiddenName(entry.m_strName))
            list.Add(entry);
    list.Sort();
    list.ClearMarks();
    // Marks are set by position here, so the list has to be sorted first.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i].IsLink())
            list.SetMark(i);
    // Tells the comparison that entries may be absent from the list, on which it deletes nothing
    // for this folder.
    list.SetUnreadableLines(m_host.UnreadableLines(m_hostFolder));
    return true;
}

bool FakeSyncActions::Copy(const FakeTree& from, const std::string& fromFolder,
                           const std::string& name, FakeTree& to, const std::string& toFolder,
                           const std::string& newName, std::int64_t shift) {
    const CFileEntry* source = from.Find(JoinPath(fromFolder, name));
    if (!source || source->IsDirectory()) {
        Log("ERR>no file " + ShownPath(JoinPath(fromFolder, name)));
        return false;
    }
    CFileEntry copy = *source;
    // The shift turns one side's clock into the other's: with timeDifference 3600 a file of minute
    // 0 lands on the host at minute 60, and a download takes the hour off again.
    copy.m_tLastWrite += shift;
    copy.m_dwAttributes &= ~(kAttrArchive | kAttrLink);
    if (copy.m_dwAttributes == 0)
        copy.m_dwAttributes = kAttrNormal;
    to.Put(JoinPath(toFolder, newName), copy);
    return true;
}

bool FakeSyncActions::Upload(const CFileEntry& local) {
    // The local file is looked up under its case form too, so a needed rename must have come
    // first; under another spelling Copy does not find it.
    const std::string name = CaseForm(local.m_strName, m_rules);
    if (!Attempt("upload " + ShownPath(JoinPath(m_hostFolder, name))) ||
        !Copy(m_local, m_localFolder, name, m_host, m_hostFolder, name, m_rules.timeDifference))
        return false;
    // An archive-bit site clears the bit of what it sent, like the run does.
    if (m_rules.changeDetection == 1) {
        // Not null, because Copy has just found the same path.
        CFileEntry* sent = m_local.Find(JoinPath(m_localFolder, name));
        sent->m_dwAttributes = (sent->m_dwAttributes & ~kAttrArchive) | kAttrNormal;
    }
    CountEntry(local);
    return true;
}

bool FakeSyncActions::Download(const CFileEntry& host) {
    const std::string name = CaseForm(host.m_strName, m_rules);
    // The action line shows the host's own spelling, while the copy is stored under the case form.
    if (!Attempt("download " + ShownPath(JoinPath(m_hostFolder, host.m_strName))) ||
        !Copy(m_host, m_hostFolder, host.m_strName, m_local, m_localFolder, name,
              -std::int64_t(m_rules.timeDifference)))
        return false;
    CountEntry(host);
    return true;
}

bool FakeSyncActions::Delete(FakeTree& tree, const std::string& folder, const CFileEntry& entry,
                             const char* what) {
    const std::string path = JoinPath(folder, entry.m_strName);
    if (!Attempt(std::string("delete ") + what + " " + ShownPath(path)))
        return false;
    // A missing entry fails only after its action line was recorded, so the reason is found in the
    // log.
    if (!tree.Find(path)) {
        Log("ERR>nothing at " + ShownPath(path));
        return false;
    }
    tree.Remove(path);
    return true;
}

bool FakeSyncActions::DeleteHostFile(const CFileEntry& host) {
    return Delete(m_host, m_hostFolder, host, "host file");
}

bool FakeSyncActions::DeleteHostDir(const CFileEntry& host) {
    return Delete(m_host, m_hostFolder, host, "host dir");
}

bool FakeSyncActions::DeleteLocalFile(const CFileEntry& local) {
    return Delete(m_local, m_localFolder, local, "local file");
}

bool FakeSyncActions::DeleteLocalDir(const CFileEntry& local) {
    return Delete(m_local, m_localFolder, local, "local dir");
}

bool FakeSyncActions::MakeDir(FakeTree& tree, const std::string& folder, const std::string& name,
                              const char* side) {
    const std::string path = JoinPath(folder, name);
    if (!Attempt(std::string("mkdir ") + side + " " + ShownPath(path)))
        return false;
    CFileEntry made;
    made.m_dwAttributes = kAttrDirectory;
    made.m_tLastWrite = kTreeEpoch;
    tree.Put(path, made);
    return true;
}

bool FakeSyncActions::MakeHostDir(const std::string& name) {
    return MakeDir(m_host, m_hostFolder, name, "host");
}

bool FakeSyncActions::MakeLocalDir(const std::string& name) {
    return MakeDir(m_local, m_localFolder, name, "local");
}

bool FakeSyncActions::Rename(FakeTree& tree, const std::string& folder, const std::string& name,
                             const std::string& newName, const char* side) {
    const std::string from = JoinPath(folder, name), to = JoinPath(folder, newName);
    if (!Attempt(std::string("rename ") + side + " " + ShownPath(from) + " -> " + ShownPath(to)))
        return false;
    if (!tree.Find(from)) {
        Log("ERR>nothing at " + ShownPath(from));
        return false;
    }
    tree.Move(from, to);
    return true;
}

bool FakeSyncActions::RenameLocal(const std::string& name, const std::string& newName) {
    return Rename(m_local, m_localFolder, name, newName, "local");
}

bool FakeSyncActions::RenameHost(const std::string& name, const std::string& newName) {
    return Rename(m_host, m_hostFolder, name, newName, "host");
}

bool FakeSyncActions::NameTaken(const std::string& name, const std::string& newName,
                                bool hostSide) {
    const FakeTree& tree = hostSide ? m_host : m_local;
    // A name that does not change is not taken by itself, though the tree holds it.
    return newName != name && tree.Find(JoinPath(hostSide ? m_hostFolder : m_localFolder, newName));
}
