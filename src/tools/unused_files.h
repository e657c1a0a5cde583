#pragma once

#include "tools/file_walker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SiteTree;

// A file of the site and how many links lead to it.
struct KnownFile {
    std::string name;
    std::string folder; // with a trailing "/"
    std::uint64_t size = 0;
    int references = 0;
};

// The unused-file search: collects every file of the site, then follows the links of every
// page and style sheet; the files no link leads to are unused.
class CFindUnused : public CFileWalker {
  public:
    CFindUnused();
    ~CFindUnused() override;

    // Called on the worker thread with each link being resolved.
    void SetLinkWatch(std::function<void(const std::string& link)> watch) {
        m_watch = std::move(watch);
    }
    // After the search: the files with no link, by folder, then largest first, then by name.
    std::vector<KnownFile> Unused() const;

    // The folder beside a file that unused files are moved into.
    static constexpr char kUnusedFolder[] = "未使用";

  protected:
    void OnBegin() override;
    void Run() override;
    bool ProcessFile(const std::string& path) override;
    bool CountFilter(const std::string& folder, const std::string& name) override;

  private:
    bool m_bCollect = false;
    std::unordered_map<std::string, KnownFile> m_known;
    std::unique_ptr<SiteTree> m_tree;
    std::function<void(const std::string&)> m_watch;
};
