#pragma once

#include "ftp/file_entry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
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
// folder as it meets it reaches them in that order. Holds the few listings the walk needs soonest:
// a folder needed sooner pushes out the one needed last, which is read again when its turn nears.
// Not thread-safe: the pool guards it.
class ListingReadAhead {
  public:
    // The walk will enter these full host paths, the first of them first, before any folder
    // expected earlier.
    void Expect(const std::vector<std::string>& folders);
    // The folder to list next; false, leaving `folder` as it was, when none is wanted or the
    // listings held are all needed sooner.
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
    static constexpr std::size_t kHeld = 16;
    // Lower: the walk needs the folder sooner.
    using Turn = std::int64_t;
    struct Held {
        ReadListing listing;
        Turn turn;
    };

    // Puts the listing held that is needed last back among the wanted, when it is needed later
    // than `turn`.
    bool PushOutLast(Turn turn);

    std::map<Turn, std::string> m_wanted; // the first is listed next
    std::map<std::string, Turn> m_listing;
    std::map<std::string, Held> m_read;
    Turn m_soonest = 0; // of the folders expected last
};
