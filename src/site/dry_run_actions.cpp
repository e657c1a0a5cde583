/*
 * Walks the folders as a run does, but turns the changes into steps appended to the caller's plan.
 * Planned folders and renames exist only in memory, as full paths that are looked up when a folder
 * is entered. The depth counters tell how far the walk stands inside a planned folder; above zero,
 * listings are empty and no name is taken. Elsewhere, entering and listing fall through to
 * ElementOperations, so a folder has to be planned before it is entered.
 */
#include "site/dry_run_actions.h"

#include "ftp/file_entry.h"
#include "platform/text_utils.h"
#include "site/directory_compare.h"
#include "site/virtual_ftp_site.h"

// The plan stays the caller's: it is held by reference and must outlive this object.
DryRunActions::DryRunActions(SyncJob& job, const SyncRules& rules, std::vector<PlanStep>& plan)
    : ElementOperations(job, rules), m_plan(plan) {}

std::string DryRunActions::HostPath(const std::string& name) const {
    return m_session.Join(HostFolder(), name);
}

std::string DryRunActions::LocalPath(const std::string& name) const {
    // The name is not checked here, unlike in the base's LocalPathOf. Folders "/site" and "/" give
    // "/site/a.htm" and "/a.htm".
    const std::string folder = LocalFolder();
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool DryRunActions::Plan(PlanStep step) {
    m_plan.push_back(std::move(step));
    return true;
}

std::string DryRunActions::RealName(const std::vector<std::pair<std::string, std::string>>& renamed,
                                    const std::string& path, const std::string& name) {
    // Whole paths are compared, so a rename in another folder does not match. With "a" planned to
    // become "b" in /site, asking for /site/b gives "a", the name still on disk.
    for (const auto& [newPath, oldName] : renamed)
        if (newPath == path)
            return oldName;
    return name;
}

bool DryRunActions::ChangeLocalDir(const std::string& name) {
    const std::string target = name == ".." ? ResolveLocalFolder(name) : LocalPath(name);
    // Entering a planned /site/new makes the depth 1 and a subfolder of it 2; two ".." bring it
    // back to 0, from where folders are checked on disk again.
    if (m_localDepth > 0 || m_plannedLocal.count(target)) {
        m_localDepth += name == ".." ? -1 : 1;
        SetLocalFolder(target);
        return true;
    }
    return ElementOperations::ChangeLocalDir(RealName(m_renamedLocal, target, name));
}

bool DryRunActions::ChangeHostDir(const std::string& name, bool force) {
    return EnterPlanned(name, [&](const std::string& real) {
        return ElementOperations::ChangeHostDir(real, force);
    });
}

bool DryRunActions::EnterHostDir(const std::string& name) {
    return EnterPlanned(
        name, [&](const std::string& real) { return ElementOperations::EnterHostDir(real); });
}

bool DryRunActions::EnterPlanned(const std::string& name,
                                 const std::function<bool(const std::string&)>& enter) {
    const std::string target = HostPath(name);
    if (m_hostDepth > 0 || m_plannedHost.count(target)) {
        m_hostDepth += name == ".." ? -1 : 1;
        // The cache layer never left the last real folder, so coming back needs no request.
        SetHostFolder(target);
        return true;
    }
    return enter(RealName(m_renamedHost, target, name));
}

bool DryRunActions::ListLocal(CFileEntryList& list) {
    if (m_localDepth > 0) {
        // The folder is not on disk yet, so the base would fail to list it.
        list.RemoveAll();
        return true;
    }
    return ElementOperations::ListLocal(list);
}

bool DryRunActions::ListHost(CFileEntryList& list) {
    if (m_hostDepth > 0) {
        list.RemoveAll();
        return true;
    }
    return ElementOperations::ListHost(list);
}

bool DryRunActions::Upload(const CFileEntry& local) {
    const std::string name = CaseForm(local.m_strName, m_rules);
    Plan({PlanStep::Upload, true, LocalPath(name), HostPath(name),
          static_cast<std::int64_t>(local.m_nSize)});
    // The mode follows the upload as a step of its own, as in the run, with the number in decimal
    // digits: 644 becomes "644".
    if (MatchesTypeList(name, m_rules.permissionTypes))
        Plan({PlanStep::Chmod, true, HostPath(name), std::to_string(m_rules.permissionNumber)});
    CountEntry(local);
    return true;
}

bool DryRunActions::Download(const CFileEntry& host) {
    if (SkipsName(host.m_strName))
        return true;
    const std::string name = CaseForm(host.m_strName, m_rules);
    if (!IsSafeLocalName(name))
        return ElementOperations::Download(host); // logs and refuses like the run
    // Read under the host's own spelling, stored under the case form.
    Plan({PlanStep::Download, false, HostPath(host.m_strName), LocalPath(name),
          static_cast<std::int64_t>(host.m_nSize)});
    CountEntry(host);
    return true;
}

bool DryRunActions::DeletionAllowed(const CFileEntry& entry) const {
    const bool prohibited = entry.IsDirectory() ? m_rules.noDeleteDirs : m_rules.noDeleteFiles;
    return !prohibited && !SkipsName(entry.m_strName);
}

bool DryRunActions::DeleteHostFile(const CFileEntry& host) {
    // A forbidden deletion counts as success but adds no step, as the base also returns true for
    // it.
    return !DeletionAllowed(host) || Plan({PlanStep::DeleteFile, true, HostPath(host.m_strName)});
}

bool DryRunActions::DeleteHostDir(const CFileEntry& host) {
    // One step stands for the folder with all it holds; its contents are not walked as in the
    // base.
    return !DeletionAllowed(host) || Plan({PlanStep::DeleteDir, true, HostPath(host.m_strName)});
}

bool DryRunActions::DeleteLocalFile(const CFileEntry& local) {
    return !DeletionAllowed(local) ||
           Plan({PlanStep::DeleteFile, false, LocalPath(local.m_strName)});
}

bool DryRunActions::DeleteLocalDir(const CFileEntry& local) {
    return !DeletionAllowed(local) ||
           Plan({PlanStep::DeleteDir, false, LocalPath(local.m_strName)});
}

bool DryRunActions::MakeHostDir(const std::string& name) {
    // Remembered so that EnterPlanned can go in without asking the host.
    m_plannedHost.insert(HostPath(name));
    return Plan({PlanStep::MakeDir, true, HostPath(name)});
}

bool DryRunActions::MakeLocalDir(const std::string& name) {
    // The base gives up on such a name before it calls mkdir, so it only logs and returns false.
    if (!IsSafeLocalName(name))
        return ElementOperations::MakeLocalDir(name);
    m_plannedLocal.insert(LocalPath(name));
    return Plan({PlanStep::MakeDir, false, LocalPath(name)});
}

bool DryRunActions::RenameLocal(const std::string& name, const std::string& newName) {
    // Keyed by the new path, which is what RealName is given when the folder is entered.
    m_renamedLocal.emplace_back(LocalPath(newName), name);
    return Plan({PlanStep::Rename, false, LocalPath(name), LocalPath(newName)});
}

bool DryRunActions::RenameHost(const std::string& name, const std::string& newName) {
    m_renamedHost.emplace_back(HostPath(newName), name);
    return Plan({PlanStep::Rename, true, HostPath(name), HostPath(newName)});
}

bool DryRunActions::NameTaken(const std::string& name, const std::string& newName, bool hostSide) {
    // Nothing stands in a folder the preview only plans.
    if (hostSide ? m_hostDepth > 0 : m_localDepth > 0)
        return false;
    return ElementOperations::NameTaken(name, newName, hostSide);
}

// The base calls this while it lists a folder, so a listing alone can add steps to the plan.
void DryRunActions::RemoveLeftover(const std::string& name, bool hostSide) {
    Plan({PlanStep::RemoveLeftover, hostSide, hostSide ? HostPath(name) : LocalPath(name)});
}
