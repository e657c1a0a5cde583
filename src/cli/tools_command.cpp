#include "cli/tools_command.h"

#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "platform/settings_store.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "tools/broken_links.h"
#include "tools/unused_files.h"

#include <filesystem>
#include <ostream>

namespace {

// The site of the document named on the command line, or false with the reason on `err`.
bool LoadSite(const ParsedOptions& options, CSyncFtpSite& site, std::ostream& err) {
    SiteDocumentFields doc;
    std::vector<std::string> messages;
    if (!LoadSiteDocument(options.Positional().front(), site, doc, messages)) {
        for (const std::string& message : messages)
            err << message << '\n';
        return false;
    }
    std::error_code error;
    if (site.m_strLocalFolder.empty() ||
        !std::filesystem::is_directory(site.m_strLocalFolder, error)) {
        err << "veltrane-sync: the site's local folder \"" << site.m_strLocalFolder
            << "\" is not a folder\n";
        return false;
    }
    return true;
}

// Runs the walker to its end on the site's local folder.
void Walk(CFileWalker& walker, const CSyncFtpSite& site) {
    walker.SetSite(site.Rules(false));
    walker.Start(site.m_strLocalFolder);
    walker.Wait();
}

int Status(bool found, const CFileWalker& walker, std::ostream& err) {
    const std::vector<std::string> unreadable = walker.UnreadableFiles();
    for (const std::string& path : unreadable)
        err << "veltrane-sync: cannot read " << path << '\n';
    if (found)
        return kExitSomeFailed;
    return unreadable.empty() ? kExitDone : kExitLocalFileSystem;
}

} // namespace

int RunBrokenLinksCommand(const ParsedOptions& options, TerminalStreams& streams) {
    CSyncFtpSite site;
    if (!LoadSite(options, site, streams.err))
        return kExitLocalFileSystem;
    BrokenLinkSettings settings;
    settings.Load(SettingsStore());
    settings.enableInternet = options.IsSet("network");
    CFindDisLink walker(settings);
    bool found = false;
    walker.SetSink([&](const BrokenLink& link) {
        found = true;
        streams.out << "{\"file\":" << JsonQuote(link.file) << ",\"line\":" << link.line
                    << ",\"link\":" << JsonQuote(link.link)
                    << ",\"reason\":" << JsonQuote(link.reason) << ",\"result\":" << link.result
                    << "}\n";
    });
    Walk(walker, site);
    return Status(found, walker, streams.err);
}

int RunUnusedFilesCommand(const ParsedOptions& options, TerminalStreams& streams) {
    CSyncFtpSite site;
    if (!LoadSite(options, site, streams.err))
        return kExitLocalFileSystem;
    CFindUnused walker;
    Walk(walker, site);
    const std::vector<KnownFile> unused = walker.Unused();
    for (const KnownFile& file : unused)
        streams.out << "{\"file\":" << JsonQuote(file.folder + file.name)
                    << ",\"size\":" << file.size << "}\n";
    return Status(!unused.empty(), walker, streams.err);
}
