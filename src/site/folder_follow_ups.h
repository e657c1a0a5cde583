#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// An uploaded file whose local time is still to be set to the one the host gave it.
struct OwedHostTime {
    std::string leaf;
    std::string localPath;
    // The local file as it was sent: size and modification time in nanoseconds.
    std::pair<std::int64_t, std::int64_t> version{-1, 0};
};

// What a host folder is owed once the walk is done with its files: a download leaves its
// listing to be read again (for the cache), an upload without the cache leaves its host time
// to be read. Kept per folder, so that one listing serves every file of it.
struct FolderDues {
    bool reread = false;
    std::vector<OwedHostTime> times;
};

class FolderFollowUps {
  public:
    void Reread(const std::string& folder) { m_owed[folder].reread = true; }
    void TakeTime(const std::string& folder, OwedHostTime time) {
        m_owed[folder].times.push_back(std::move(time));
    }
    // The folder's dues, which it then no longer owes.
    FolderDues Take(const std::string& folder);
    std::vector<std::string> Folders() const;

  private:
    std::map<std::string, FolderDues> m_owed;
};
