#pragma once

#include "site/sync_actions.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The site's local folder as the host will see it once mirrored: names in the case the
// transfer gives them (the site's case conversion), compared exactly. Folder listings are
// read once and kept, so a walk of many pages lists each folder once.
class SiteTree {
  public:
    enum class Found { File, Folder, FolderWithoutIndex, Missing };
    struct Lookup {
        Found found = Found::Missing;
        // The local path of the file; for a folder, of its index page.
        std::string path;
    };

    SiteTree(std::string root, std::optional<SyncRules> rules);

    // `segments` from the root; `folder` when the link ends in "/". A folder counts only with
    // an index.html or index.htm in it.
    Lookup Find(const std::vector<std::string>& segments, bool folder);
    // Forgets the listings (after files were moved).
    void Clear() { m_listings.clear(); }

  private:
    struct Entry {
        std::string name; // on disk
        bool folder = false;
    };
    using Listing = std::unordered_map<std::string, Entry>; // by the host's name
    const Listing& ListingOf(const std::string& folder);
    std::string HostName(const std::string& name) const;
    Lookup FolderIndex(const std::string& folder);

    std::string m_root;
    std::optional<SyncRules> m_rules;
    std::unordered_map<std::string, Listing> m_listings;
};
