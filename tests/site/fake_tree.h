#pragma once

#include "ftp/file_entry.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Times in a tree's text form are minutes from this moment. Its seconds are not 0, so no time
// in a tree reads as a listing that gave the date only.
inline constexpr std::int64_t kTreeEpoch = 1700000000 + 37;

// One side of a site in memory: entries by their path from the root ("a", "a/b.htm"), folders
// with the directory bit. The text form is a list of entries separated by spaces:
//   "a/"            a folder (the folders above an entry need not be listed)
//   "a/b.htm:3@10"  a file of 3 bytes written 10 minutes after kTreeEpoch (defaults 1 and 0)
//   ",A" ",L" ",U"  after an entry: archive bit, a link, one unreadable line in the folder's
//                   host listing; "/" names the root folder, for ",U"
class FakeTree {
  public:
    FakeTree() = default;
    explicit FakeTree(std::string_view text);

    // Every entry in path order, in the text form.
    std::string Text() const;

    // Null when there is no entry at `path`.
    const CFileEntry* Find(const std::string& path) const;
    CFileEntry* Find(const std::string& path);
    bool IsFolder(const std::string& path) const;
    // The entries of the folder `folder` ("" the root).
    std::vector<CFileEntry> Children(const std::string& folder) const;
    int UnreadableLines(const std::string& folder) const;

    // Adds or replaces the entry at `path`; its name becomes the path's last component.
    void Put(const std::string& path, CFileEntry entry);
    // Removes the entry and everything below it.
    void Remove(const std::string& path);
    // Moves the entry and everything below it.
    void Move(const std::string& from, const std::string& to);

  private:
    void AddToken(std::string_view token);

    std::map<std::string, CFileEntry> m_entries;
    std::map<std::string, int> m_unreadableLines;
};

// "a/b" for folder "a" and name "b"; the name itself in the root.
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder that holds `path` ("" for an entry of the root).
std::string ParentPath(const std::string& path);
