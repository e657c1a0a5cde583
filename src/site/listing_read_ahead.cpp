#include "site/listing_read_ahead.h"

#include <algorithm>

namespace {

bool IsAtOrBelow(const std::string& path, const std::string& folder, char separator) {
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == separator ||
           (!folder.empty() && folder.back() == separator);
}

} // namespace

void ListingReadAhead::Expect(const std::vector<std::string>& folders) {
    m_wanted.insert(m_wanted.end(), folders.rbegin(), folders.rend());
}

bool ListingReadAhead::Next(std::string& folder) {
    while (!m_wanted.empty() && m_read.size() + m_listing.size() < kAhead) {
        std::string next = std::move(m_wanted.back());
        m_wanted.pop_back();
        if (!Listing(next) && m_read.count(next) == 0) {
            m_listing.insert(next);
            folder = std::move(next);
            return true;
        }
    }
    return false;
}

void ListingReadAhead::Listed(const std::string& folder, std::optional<ReadListing> listing) {
    // Forgotten meanwhile: what was read may already be out of date.
    if (m_listing.erase(folder) == 0 || !listing)
        return;
    m_read.insert_or_assign(folder, std::move(*listing));
}

bool ListingReadAhead::Take(const std::string& folder, ReadListing& listing) {
    m_wanted.erase(std::remove(m_wanted.begin(), m_wanted.end(), folder), m_wanted.end());
    const auto read = m_read.find(folder);
    if (read == m_read.end())
        return false;
    listing = std::move(read->second);
    m_read.erase(read);
    return true;
}

void ListingReadAhead::Forget(const std::string& folder, char separator) {
    const auto below = [&](const std::string& path) {
        return IsAtOrBelow(path, folder, separator);
    };
    m_wanted.erase(std::remove_if(m_wanted.begin(), m_wanted.end(), below), m_wanted.end());
    std::erase_if(m_listing, below);
    std::erase_if(m_read, [&](const auto& read) { return below(read.first); });
}

void ListingReadAhead::Clear() {
    m_wanted.clear();
    m_listing.clear();
    m_read.clear();
}
