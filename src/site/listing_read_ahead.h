#pragma once

#include "ftp/file_entry.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A folder's listing read ahead, with the lines its session logged while reading it (what it
// could not read), which the walk logs as its own when it takes the listing.
struct ReadListing {
    CFileEntryList entries;
    std::vector<std::string> lines;
};

// Host folders that the walk will enter soon, to be listed ahead of it on connections that have
// nothing else to do. The folder expected last is listed first: a walk that goes down into each
// folder as it meets it reaches them in that order. Reads a few listings ahead at most: the next
// one waits until the walk has taken one, since those read first are the ones it needs first.
// Not thread-safe: the pool guards it.
class ListingReadAhead {
  public:
    // The walk will enter these full host paths, the first of them first.
    void Expect(const std::vector<std::string>& folders);
    // The folder to list next; false, leaving `folder` as it was, when none is wanted or enough
    // are read or being read.
    bool Next(std::string& folder);
    // Its listing, or nothing when the host refused it (the walk then asks, and reports, itself).
    void Listed(const std::string& folder, std::optional<ReadListing> listing);
    bool Listing(const std::string& folder) const { return m_listing.count(folder) > 0; }
    // Hands over the listing read of `folder`; false when there is none. A folder still waiting
    // to be read is no longer wanted.
    bool Take(const std::string& folder, ReadListing& listing);
    // What was read, or is wanted, of `folder` and of the folders in it: the walk changes it.
    void Forget(const std::string& folder, char separator);
    void Clear();

  private:
    static constexpr std::size_t kAhead = 16;

    std::vector<std::string> m_wanted; // the back is listed next
    std::set<std::string> m_listing;
    std::map<std::string, ReadListing> m_read;
};
