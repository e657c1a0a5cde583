#pragma once

#include "tools/file_walker.h"
#include "tools/tool_settings.h"
#include "tools/url_checker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class SiteTree;
struct LinkTarget;

// One link whose target is missing.
struct BrokenLink {
    std::string file; // the page's full path
    int line = 0;
    std::string link;   // as written
    int result = 1;     // 1 missing or failed, 2 no valid answer in time
    std::string reason; // why, in a few words
};

// The broken-link search: reads the pages of the site and checks each link, local ones in
// the site's folder as the host will see it, network ones (when enabled) with several checks
// at once.
class CFindDisLink : public CFileWalker {
  public:
    explicit CFindDisLink(const BrokenLinkSettings& settings);
    ~CFindDisLink() override;

    // Called on the worker thread for each broken link, in page and line order.
    void SetSink(std::function<void(const BrokenLink&)> sink) { m_sink = std::move(sink); }
    // Called on the worker thread with the URL whose check starts.
    void SetWatch(std::function<void(const std::string& url)> watch);
    // Takes effect at once, also in a search under way.
    void SetEnableInternet(bool on) { m_enableInternet = on; }
    bool EnableInternet() const { return m_enableInternet; }
    // The walker's settings now, to save.
    BrokenLinkSettings Settings() const;

  protected:
    void OnBegin() override;
    bool ProcessFile(const std::string& path) override;

  private:
    // The result of a link that needs no network (0 for network ones).
    LinkCheck CheckLocal(const LinkTarget& target);

    BrokenLinkSettings m_settings;
    std::atomic<bool> m_enableInternet;
    std::function<void(const BrokenLink&)> m_sink;
    std::unique_ptr<SiteTree> m_tree;
    UrlChecker m_checker;
};
