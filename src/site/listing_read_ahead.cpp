/*
 * Schedules folder listings ahead of the walk. A folder moves from wanted to being listed in Next,
 * then to read in Listed, and leaves through Take; its turn travels with it, so a listing pushed
 * out goes back to its old place in the queue. Forget and Clear drop folders in all three states,
 * and a result arriving afterwards finds no entry and is discarded.
 */
#include "site/listing_read_ahead.h"

#include <algorithm>

namespace {

// "/a" covers "/a/b" but not "/ab"; the last test serves a root such as "/", which already ends
// with the separator.
bool IsAtOrBelow(const std::string& path, const std::string& folder, char separator) {
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == separator ||
           (!folder.empty() && folder.back() == separator);
}

} // namespace

void ListingReadAhead::Expect(const std::vector<std::string>& folders) {
    // Turns count downwards, so each new batch goes before the earlier ones: from 0, two folders
    // get -2 and -1, and a third expected later gets -3.
    m_soonest -= static_cast<Turn>(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i)
        m_wanted.emplace(m_soonest + static_cast<Turn>(i), folders[i]);
}

bool ListingReadAhead::Next(std::string& folder) {
    while (!m_wanted.empty()) {
        const auto next = m_wanted.begin();
        // A folder expected twice is listed once while its listing is under way or held.
        if (Listing(next->second) || m_read.count(next->second) > 0) {
            m_wanted.erase(next);
            continue;
        }
        // Listings under way count towards the limit too, as each will need a place. Pushing out
        // adds a later turn to the map, which leaves `next` valid.
        if (m_read.size() + m_listing.size() >= kHeld && !PushOutLast(next->first))
            return false;
        m_listing.emplace(next->second, next->first);
        folder = next->second;
        m_wanted.erase(next);
        return true;
    }
    return false;
}

bool ListingReadAhead::PushOutLast(Turn turn) {
    const auto last =
        std::max_element(m_read.begin(), m_read.end(), [](const auto& a, const auto& b) {
            return a.second.turn < b.second.turn;
        });
    // Only finished listings can be pushed out; with none, or none needed later than `turn`, the
    // caller has to wait.
    if (last == m_read.end() || last->second.turn < turn)
        return false;
    m_wanted.emplace(last->second.turn, last->first);
    m_read.erase(last);
    return true;
}

void ListingReadAhead::Listed(const std::string& folder, std::optional<ReadListing> listing) {
    const auto listed = m_listing.find(folder);
    // Forgotten meanwhile: what was read may already be out of date.
    if (listed == m_listing.end())
        return;
    const Turn turn = listed->second;
    m_listing.erase(listed);
    if (listing)
        m_read.insert_or_assign(folder, Held{std::move(*listing), turn});
}

bool ListingReadAhead::Take(const std::string& folder, ReadListing& listing) {
    std::erase_if(m_wanted, [&](const auto& wanted) { return wanted.second == folder; });
    const auto read = m_read.find(folder);
    if (read == m_read.end())
        return false;
    listing = std::move(read->second.listing);
    m_read.erase(read);
    return true;
}

void ListingReadAhead::Forget(const std::string& folder, char separator) {
    const auto below = [&](const std::string& path) {
        return IsAtOrBelow(path, folder, separator);
    };
    std::erase_if(m_wanted, [&](const auto& wanted) { return below(wanted.second); });
    std::erase_if(m_listing, [&](const auto& listing) { return below(listing.first); });
    std::erase_if(m_read, [&](const auto& read) { return below(read.first); });
}

void ListingReadAhead::Clear() {
    m_wanted.clear();
    m_listing.clear();
    m_read.clear();
}
