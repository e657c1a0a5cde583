#pragma once

#include "site/element_operations.h"
#include "site/plan_step.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// A preview's actions: folders are entered and listed as in a run, but every change is written
// into the plan instead of being made ("upload /site/a.htm -> /www/a.htm"). Folders the plan
// creates are entered without touching either side and hold nothing.
class DryRunActions : public ElementOperations {
  public:
    DryRunActions(SyncJob& job, const SyncRules& rules, std::vector<PlanStep>& plan);

    bool HostSideExists() const override { return m_hostDepth == 0; }
    bool ChangeLocalDir(const std::string& name) override;
    bool ChangeHostDir(const std::string& name, bool force) override;
    bool EnterHostDir(const std::string& name) override;
    bool ListLocal(CFileEntryList& list) override;
    bool ListHost(CFileEntryList& list) override;

    bool Upload(const CFileEntry& local) override;
    bool Download(const CFileEntry& host) override;
    bool DeleteHostFile(const CFileEntry& host) override;
    bool DeleteHostDir(const CFileEntry& host) override;
    bool DeleteLocalFile(const CFileEntry& local) override;
    bool DeleteLocalDir(const CFileEntry& local) override;
    bool MakeHostDir(const std::string& name) override;
    bool MakeLocalDir(const std::string& name) override;
    bool RenameLocal(const std::string& name, const std::string& newName) override;
    bool RenameHost(const std::string& name, const std::string& newName) override;
    bool NameTaken(const std::string& name, const std::string& newName, bool hostSide) override;

  protected:
    void RemoveLeftover(const std::string& name, bool hostSide) override;

  private:
    std::string HostPath(const std::string& name) const;
    std::string LocalPath(const std::string& name) const;
    bool Plan(PlanStep step);
    // The name a planned rename has not yet given: the real name to enter.
    static std::string RealName(const std::vector<std::pair<std::string, std::string>>& renamed,
                                const std::string& path, const std::string& name);
    bool DeletionAllowed(const CFileEntry& entry) const;
    // Into a folder the plan creates without a request, else `enter` with the real name.
    bool EnterPlanned(const std::string& name,
                      const std::function<bool(const std::string&)>& enter);

    std::vector<PlanStep>& m_plan;
    std::set<std::string> m_plannedLocal, m_plannedHost;
    // Planned renames: the new full path and the name it still has.
    std::vector<std::pair<std::string, std::string>> m_renamedLocal, m_renamedHost;
    // How deep the preview is inside folders it only plans to create.
    int m_localDepth = 0, m_hostDepth = 0;
};
