/*
 * Runs four searches over a site's local folder and prints each finding as one JSON object a line.
 * Each command loads the site, sets up a walker, lets Walk run it to its end and turns the outcome
 * into an exit status through Status. Three of them print from a sink while the walk goes on; the
 * unused-file search can list its results only afterwards. Conversions also wait for the end of
 * the walk, so no file is rewritten while the walker may still read it.
 */
#include "cli/tools_command.h"

#include "cli/exit_status.h"
#include "cli/json_writer.h"
#include "platform/settings_store.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "tools/broken_links.h"
#include "tools/katakana.h"
#include "tools/local_links.h"
#include "tools/unused_files.h"

#include <filesystem>
#include <ostream>
#include <set>

namespace {

// The site of the document named on the command line, or false with the reason on `err`.
bool LoadSite(const ParsedOptions& options, CSyncFtpSite& site, std::ostream& err) {
    // The options must hold at least one positional argument, as front() is taken unchecked. The
    // loader's messages are printed only when loading fails.
    SiteRecord record;
    SiteDocumentFields doc;
    std::vector<std::string> messages;
    if (!LoadSiteDocument(options.Positional().front(), record, doc, messages)) {
        for (const std::string& message : messages)
            err << message << '\n';
        return false;
    }
    site.SetRecord(record);
    const std::string& folder = record.mirror.localFolder;
    // With the error_code form a folder that cannot be examined counts as "not a folder" instead
    // of throwing.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        err << "veltrane-sync: the site's local folder \"" << folder << "\" is not a folder\n";
        return false;
    }
    return true;
}

// Runs the walker to its end on the site's local folder.
void Walk(CFileWalker& walker, const CSyncFtpSite& site) {
    // The rules must be set before Start. Wait comes last because callers use what their sinks
    // gathered as soon as this returns, and those sinks refer to the callers' local variables.
    walker.SetSite(site.Rules(false));
    walker.Start(site.Mirror().localFolder);
    walker.Wait();
}

// Unreadable files are always listed, but a finding decides the status first: with one finding and
// two unreadable files the result is kExitSomeFailed, and kExitLocalFileSystem is left for a walk
// that found nothing.
int Status(bool found, const CFileWalker& walker, std::ostream& err) {
    const std::vector<std::string> unreadable = walker.UnreadableFiles();
    for (const std::string& path : unreadable)
        err << "veltrane-sync: cannot read " << path << '\n';
    if (found)
        return kExitSomeFailed;
    return unreadable.empty() ? kExitDone : kExitLocalFileSystem;
}

// A null result means there is nothing to report; RunLocalLinksCommand counts a link as failed
// only when a text comes back.
const char* RewriteText(RewriteResult result) {
    switch (result) {
    case RewriteResult::BackupExists:
        return "a backup file of it exists already";
    case RewriteResult::WriteFailed:
        return "writing it failed; it is kept with the extension .Veltrane.bak";
    case RewriteResult::BackupNotRemoved:
        return "its backup file could not be removed";
    default:
        return nullptr;
    }
}

} // namespace

int RunKatakanaCommand(const ParsedOptions& options, TerminalStreams& streams) {
    CSyncFtpSite site;
    if (!LoadSite(options, site, streams.err))
        return kExitLocalFileSystem;
    CFindKatakana walker(
        LoadedLists(SettingsStore(), CFindKatakana::kGroup, CFindKatakana::Defaults()));
    // A set, because a file is reported once per matching line but must be converted once: two
    // lines in one file give two JSON objects and a single conversion.
    std::set<std::string> files;
    walker.SetSink([&](const KatakanaLine& line) {
        files.insert(line.file);
        streams.out << "{\"file\":" << JsonQuote(line.file) << ",\"line\":" << line.line
                    << ",\"text\":" << JsonQuote(line.text) << "}\n";
    });
    Walk(walker, site);
    bool failed = false;
    // A file that fails does not stop the others; the failure is remembered for the exit status.
    if (options.IsSet("convert"))
        for (const std::string& file : files)
            if (const ConvertResult result = ConvertKatakanaFile(file);
                result == ConvertResult::WriteFailed || result == ConvertResult::Unreadable) {
                streams.err << "veltrane-sync: cannot convert " << file << '\n';
                failed = true;
            }
    // Status is called even after a failed conversion, since it also prints the unreadable files;
    // the failure then overrides its result. A fully successful conversion still returns
    // kExitSomeFailed, because `files` is not empty.
    const int status = Status(!files.empty(), walker, streams.err);
    return failed ? kExitLocalFileSystem : status;
}

int RunLocalLinksCommand(const ParsedOptions& options, TerminalStreams& streams) {
    CSyncFtpSite site;
    if (!LoadSite(options, site, streams.err))
        return kExitLocalFileSystem;
    CFindLocalLink walker(
        LoadedLists(SettingsStore(), CFindLocalLink::kGroup, CFindLocalLink::Defaults()));
    std::vector<LocalLink> found;
    // Links are kept one by one, not per file, as each is rewritten by its own call. An empty
    // `relative` marks a link that cannot be converted: its object carries "reason" in place of
    // "relative", and the conversion below passes over it.
    walker.SetSink([&](const LocalLink& link) {
        found.push_back(link);
        streams.out << "{\"file\":" << JsonQuote(link.file) << ",\"line\":" << link.line
                    << ",\"link\":" << JsonQuote(link.link) << ","
                    << (link.relative.empty() ? "\"reason\":" + JsonQuote(link.reason)
                                              : "\"relative\":" + JsonQuote(link.relative))
                    << "}\n";
    });
    Walk(walker, site);
    bool failed = false;
    if (options.IsSet("convert"))
        for (const LocalLink& link : found)
            if (!link.relative.empty())
                if (const char* text = RewriteText(
                        ConvertLocalLink(link.file, site.Mirror().localFolder, link.link))) {
                    streams.err << "veltrane-sync: " << link.file << ": " << text << '\n';
                    failed = true;
                }
    // The order matters as in RunKatakanaCommand: the unreadable files are printed first, then a
    // failed rewrite outranks the status.
    const int status = Status(!found.empty(), walker, streams.err);
    return failed ? kExitLocalFileSystem : status;
}

int RunBrokenLinksCommand(const ParsedOptions& options, TerminalStreams& streams) {
    CSyncFtpSite site;
    if (!LoadSite(options, site, streams.err))
        return kExitLocalFileSystem;
    BrokenLinkSettings settings;
    settings.Load(SettingsStore());
    // Set after Load so that the command line decides: without --network the internet check is off
    // even if the stored settings turn it on. The walker is built from the settings, so this must
    // come before it.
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
    // Asked for only after the walk, since a page read late can still link to a file seen early.
    // No sink is needed.
    const std::vector<KnownFile> unused = walker.Unused();
    // Folder and name are joined as they stand, so `folder` has to bring its own trailing
    // separator.
    for (const KnownFile& file : unused)
        streams.out << "{\"file\":" << JsonQuote(file.folder + file.name)
                    << ",\"size\":" << file.size << "}\n";
    return Status(!unused.empty(), walker, streams.err);
}
