/*
 * Resolves a link's path segments to a local file or a folder's index page, matching names as the
 * host will have them. Find descends one listing per segment, and FolderIndex finishes a path that
 * ends at a folder. Listings stay cached until Clear, so changes on disk are not seen before then.
 */
#include "tools/site_tree.h"

#include "site/directory_compare.h"

#include <filesystem>
#include <system_error>

SiteTree::SiteTree(std::string root, std::optional<SyncRules> rules)
    : m_root(std::move(root)), m_rules(std::move(rules)) {
    if (!m_root.ends_with('/'))
        m_root += '/';
}

std::string SiteTree::HostName(const std::string& name) const {
    return m_rules ? CaseForm(name, *m_rules) : name;
}

const SiteTree::Listing& SiteTree::ListingOf(const std::string& folder) {
    const auto found = m_listings.find(folder);
    if (found != m_listings.end())
        return found->second;
    Listing listing;
    std::error_code error;
    // A folder that cannot be read gets an empty listing, so everything below it is Missing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        // If two names convert to the same host name, the first one listed is kept.
        listing.emplace(HostName(name), Entry{name, it->is_directory(kindError)});
    }
    return m_listings.emplace(folder, std::move(listing)).first->second;
}

SiteTree::Lookup SiteTree::FolderIndex(const std::string& folder) {
    const Listing& listing = ListingOf(folder);
    // index.html wins over index.htm when both exist.
    for (const char* index : {"index.html", "index.htm"}) {
        const auto found = listing.find(HostName(index));
        if (found != listing.end() && !found->second.folder)
            return {Found::Folder, folder + found->second.name};
    }
    return {Found::FolderWithoutIndex, folder};
}

SiteTree::Lookup SiteTree::Find(const std::vector<std::string>& segments, bool folder) {
    std::string path = m_root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Listing& listing = ListingOf(path);
        const auto found = listing.find(segments[i]);
        if (found == listing.end())
            return {};
        const Entry& entry = found->second;
        const bool last = i + 1 == segments.size();
        if (!entry.folder) {
            // A file cannot have segments below it or be linked with a trailing "/".
            if (!last || folder)
                return {};
            return {Found::File, path + entry.name};
        }
        path += entry.name + "/";
    }
    return FolderIndex(path);
}
