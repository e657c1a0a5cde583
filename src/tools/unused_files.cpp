/*
 * Finds the files of a site that no local link reaches, in two walks over the same tree. The first
 * gathers candidates: with m_bCollect set, CountFilter records each accepted file in m_known with
 * zero references. The second goes over pages and style sheets only, and ProcessFile resolves
 * their links through m_tree and raises the count of each file hit. Unused then reads m_known, so
 * its answer is complete only once both walks are done.
 */
#include "tools/unused_files.h"

#include "platform/file_attributes.h"
#include "platform/text_utils.h"
#include "tools/link_target.h"
#include "tools/page_file.h"
#include "tools/site_tree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kPages[] = "*.htm;*.css";
constexpr char kNeverListed[] = "bookmark.htm;.cache";

} // namespace

CFindUnused::CFindUnused() : CFileWalker(kPages, kNeverListed) {}

CFindUnused::~CFindUnused() {
    Stop();
}

void CFindUnused::OnBegin() {
    m_tree = std::make_unique<SiteTree>(Root(), Site());
}

void CFindUnused::Run() {
    // The map has to be complete before links are counted: ProcessFile skips a target that is not
    // in it.
    m_known.clear();
    SetMatchList("*.*");
    m_bCollect = true;
    CountFiles(Root());
    m_bCollect = false;
    SetMatchList(kPages);
    CFileWalker::Run();
}

bool CFindUnused::CountFilter(const std::string& folder, const std::string& name) {
    if (const auto& site = Site()) {
        if (MatchesTypeList(name, site->excludedNames) ||
            EqualsIgnoreAsciiCase(name, site->exclusionFileName))
            return false;
    }
    if (!m_bCollect)
        return true;
    // Hidden files are never uploaded; files already moved aside are not listed again.
    if (IsHiddenName(name) ||
        folder.find(std::string("/") + kUnusedFolder + "/") != std::string::npos)
        return false;
    std::error_code error;
    // The overload with an error code does not throw for a file that vanished or cannot be read;
    // such a file is recorded with size 0.
    const std::uint64_t size = std::filesystem::file_size(folder + name, error);
    m_known.emplace(folder + name, KnownFile{name, folder, error ? 0 : size, 0});
    return true;
}

bool CFindUnused::ProcessFile(const std::string& path) {
    PageFile page;
    if (!ReadPageFile(path, page))
        return false;
    const std::string sitePath = SitePath(Root(), path);
    for (const PageLink& link : page.links.links) {
        if (m_watch)
            m_watch(link.value);
        const LinkTarget target =
            ResolveLink(link.value, sitePath, page.links.baseHref, page.encoding);
        if (target.kind != LinkTarget::Local)
            continue;
        const SiteTree::Lookup lookup = m_tree->Find(target.segments, target.folder);
        if (lookup.found != SiteTree::Found::File && lookup.found != SiteTree::Found::Folder)
            continue;
        // The key is folder plus name as CountFilter stored it, so a target it left out, such as a
        // hidden file, counts nowhere.
        if (const auto known = m_known.find(lookup.path); known != m_known.end())
            ++known->second.references;
    }
    return true;
}

std::vector<KnownFile> CFindUnused::Unused() const {
    std::vector<KnownFile> unused;
    for (const auto& [path, file] : m_known)
        if (file.references == 0)
            unused.push_back(file);
    std::sort(unused.begin(), unused.end(), [](const KnownFile& a, const KnownFile& b) {
        if (a.folder != b.folder)
            return a.folder < b.folder;
        if (a.size != b.size)
            return a.size > b.size;
        return a.name < b.name;
    });
    return unused;
}
