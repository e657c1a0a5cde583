/*
 * Judges the links of one page at a time and reports the broken ones to the sink. OnBegin builds
 * the site tree that CheckLocal looks targets up in, so it has to run before the first page.
 * ProcessFile settles local links at once, sends the page's external URLs to the checker as one
 * batch, and then joins the answers to the links in their original order.
 */
#include "tools/broken_links.h"

#include "tools/link_target.h"
#include "tools/page_file.h"
#include "tools/site_tree.h"

#include <map>

// The base class is built before m_checker, so the stop flag whose address is passed already
// exists.
CFindDisLink::CFindDisLink(const BrokenLinkSettings& settings)
    : CFileWalker(settings.lists.matchWildcard, settings.lists.exceptFilename),
      m_settings(settings), m_enableInternet(settings.enableInternet),
      m_checker(settings.connectTimeout, settings.dataReceiveTimeout, &StopFlag()) {}

CFindDisLink::~CFindDisLink() {
    // Done here and not left to the base class: ProcessFile uses m_tree and m_checker, which are
    // gone by the time the base destructor runs.
    Stop();
}

void CFindDisLink::SetWatch(std::function<void(const std::string& url)> watch) {
    m_checker.SetWatch(std::move(watch));
}

BrokenLinkSettings CFindDisLink::Settings() const {
    BrokenLinkSettings settings = m_settings;
    settings.lists = {MatchList(), ExceptList()};
    settings.enableInternet = m_enableInternet;
    return settings;
}

void CFindDisLink::OnBegin() {
    m_tree = std::make_unique<SiteTree>(Root(), Site());
}

LinkCheck CFindDisLink::CheckLocal(const LinkTarget& target) {
    if (target.kind == LinkTarget::Outside)
        return {1, "outside the site's folder"};
    // External links pass through here too; ProcessFile replaces their result with the checker's
    // answer.
    if (target.kind != LinkTarget::Local)
        return {};
    switch (m_tree->Find(target.segments, target.folder).found) {
    case SiteTree::Found::File:
    case SiteTree::Found::Folder:
        return {};
    case SiteTree::Found::FolderWithoutIndex:
        return {1, "folder without index.html or index.htm"};
    default:
        return {1, "missing"};
    }
}

bool CFindDisLink::ProcessFile(const std::string& path) {
    PageFile page;
    if (!ReadPageFile(path, page))
        return false;
    const std::string sitePath = SitePath(Root(), path);
    struct Pending {
        // Points into `page`, which lives until the function returns.
        const PageLink* link;
        LinkTarget target;
        LinkCheck check;
    };
    std::vector<Pending> pending;
    std::vector<std::string> urls;
    for (const PageLink& link : page.links.links) {
        LinkTarget target = ResolveLink(link.value, sitePath, page.links.baseHref, page.encoding);
        // Read anew for each link, so switching it off in mid-page leaves out the external links
        // that follow.
        if (target.kind == LinkTarget::External && !m_enableInternet)
            continue;
        if (target.kind == LinkTarget::External)
            urls.push_back(target.url);
        LinkCheck check = CheckLocal(target);
        pending.push_back({&link, std::move(target), std::move(check)});
    }
    // Keyed by URL: two links to the same address share one answer, and each is still reported
    // with its own line.
    const std::map<std::string, LinkCheck> checked =
        urls.empty() ? std::map<std::string, LinkCheck>{} : m_checker.Check(urls);
    for (Pending& item : pending) {
        if (item.target.kind == LinkTarget::External) {
            const auto found = checked.find(item.target.url);
            if (found == checked.end())
                continue; // not checked: the search was stopped
            item.check = found->second;
        }
        // A check cut short by a stop says nothing about the link, so it is not reported.
        if (item.check.result > 0 && item.check.reason != "stopped" && m_sink)
            m_sink({path, item.link->line, item.link->value, item.check.result, item.check.reason});
    }
    return true;
}
