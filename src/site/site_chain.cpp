#include "site/site_chain.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One spelling per file, so that "./a.vlt" and "../x/a.vlt" are seen as the same document.
std::string Key(const std::string& path) {
    std::error_code ignored;
    const fs::path canonical = fs::weakly_canonical(path, ignored);
    return canonical.empty() ? path : canonical.string();
}

} // namespace

void SiteChain::Start(const std::string& first) {
    m_run = {Key(first)};
}

SiteChain::Step SiteChain::Follow(const std::string& current, const std::string& next,
                                  std::string& path) {
    path.clear();
    if (next.empty())
        return Step::End;
    // Relative to the naming document, never to the program's working folder.
    path = fs::path(next).is_absolute() ? next : (fs::path(current).parent_path() / next).string();
    return m_run.insert(Key(path)).second ? Step::Next : Step::Loop;
}
