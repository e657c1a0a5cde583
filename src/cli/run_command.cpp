#include "cli/run_command.h"

#include "cli/exit_status.h"
#include "cli/stop_signals.h"
#include "cli/terminal_io.h"
#include "clock/adjust_before_transfer.h"
#include "ftp/peer_identity.h"
#include "platform/data_folders.h"
#include "platform/settings_store.h"
#include "platform/system_clock.h"
#include "platform/text_utils.h"
#include "site/log_file_name.h"
#include "site/site_chain.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// A run found the site held by another.
bool g_siteBusy = false;
// A server was refused for an identity it could not prove (set from the worker).
std::atomic<bool> g_peerRefused{false};

struct Options {
    bool dryRun = false, quiet = false, yes = false;
    std::string trustedFingerprint, acceptedHostKey;
    std::vector<std::string> documents;
};

Options TakeOptions(const ParsedOptions& parsed) {
    Options options;
    options.dryRun = parsed.IsSet("dry-run");
    options.quiet = parsed.IsSet("quiet");
    options.yes = parsed.IsSet("yes");
    options.trustedFingerprint = NormalizedFingerprint(parsed.Value("trust-fingerprint"));
    options.acceptedHostKey = NormalizedFingerprint(parsed.Value("accept-host-key"));
    options.documents = parsed.Positional();
    return options;
}

bool RunSite(CSyncFtpSite& site, const std::string& document, const Options& options,
             TerminalStreams& streams) {
    TerminalOutput output(streams.out, streams.errIsTerminal ? &streams.err : nullptr,
                          options.quiet);
    TerminalPrompter::Options asking =
        TransferAsking(streams, options.yes, [&site] { site.StopRequest(); });
    asking.trustedFingerprint = options.trustedFingerprint;
    asking.acceptedHostKey = options.acceptedHostKey;
    asking.onPeerRefused = [] { g_peerRefused = true; };
    TerminalPrompter prompter(streams.in, streams.err, asking);

    SyncEnvironment environment{&prompter, &output, {}, false};
    environment.delHostFirst = SettingsStore().ReadInt("SyncProp", "DelHostFirst", 0) != 0;
    if (options.dryRun) {
        std::vector<std::string> plan;
        const bool ok = site.Preview(environment, plan) != 0;
        for (const std::string& line : plan)
            streams.out << "plan: " << EscapeControls(line) << "\n";
        streams.out << std::flush;
        return ok && !prompter.Unanswered();
    }
    environment.beforeTransfer = ClockRuleBeforeTransfer(prompter, output);
    site.SetTransferLogPath(TransferLogPathFor(document));
    if (!site.Start(environment))
        return false;
    const std::int32_t code = WaitForRun(site);
    g_siteBusy = g_siteBusy || site.SiteWasBusy();
    return code != 0 && code != -1 && !prompter.Unanswered();
}

// One named document and the chain of next sites it starts.
bool RunChain(const std::string& first, const Options& options, TerminalStreams& streams) {
    SiteChain chain;
    chain.Start(first);
    for (std::string document = first; !document.empty();) {
        CSyncFtpSite site;
        SiteDocumentFields fields;
        if (!LoadSiteForRun(document, site, fields, streams.err))
            return false;
        const bool ok = RunSite(site, document, options, streams);
        streams.err << "veltrane-sync: " << EscapeControls(document)
                    << (ok ? ": done\n" : ": failed\n");
        if (!ok)
            return false;
        const std::string current = document;
        if (chain.Follow(current, fields.nextSitePath, document) == SiteChain::Step::Loop) {
            streams.err << "veltrane-sync: " << EscapeControls(document)
                        << " was already run in this chain; the chain ends here\n";
            return true;
        }
    }
    return true;
}

} // namespace

TerminalPrompter::Options TransferAsking(const TerminalStreams& streams, bool yes,
                                         std::function<void()> onUnanswered) {
    TerminalPrompter::Options asking;
    asking.interactive = streams.inputIsTerminal;
    asking.yesToAll = yes;
    asking.environmentPassword = std::getenv("VELTRANE_PASSWORD");
    if (streams.inputIsTerminal)
        asking.readSecret = ReadSecretFromTerminal;
    asking.onUnanswered = std::move(onUnanswered);
    return asking;
}

std::function<bool()> ClockRuleBeforeTransfer(Prompter& prompter, SessionOutput& output) {
    return [&prompter, &output] {
        SettingsStore store;
        return AdjustBeforeTransfer(
            prompter, RealSystemClock(), store,
            [&output](const std::string& line) { output.AppendLine(line); });
    };
}

bool PeerOptionsValid(const ParsedOptions& parsed, std::ostream& err) {
    for (const char* name : {"trust-fingerprint", "accept-host-key"}) {
        if (parsed.IsSet(name) && NormalizedFingerprint(parsed.Value(name)).empty()) {
            err << "veltrane-sync: --" << name
                << ": not a SHA-256 fingerprint (SHA256:<base64>, as the refusal prints it)\n";
            return false;
        }
    }
    return true;
}

bool LoadSiteForRun(const std::string& document, CSyncFtpSite& site, SiteDocumentFields& fields,
                    std::ostream& err) {
    std::vector<std::string> messages;
    if (LoadSiteDocument(document, site, fields, messages))
        return true;
    for (const std::string& message : messages)
        err << EscapeControls(message) << "\n";
    err << "veltrane-sync: " << EscapeControls(document) << ": cannot be opened\n";
    return false;
}

std::string TransferLogPathFor(const std::string& document) {
    SettingsStore store;
    if (!store.ReadInt("SyncProp", "EnableLoging", 1))
        return std::string();
    const std::string folder = LogFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return TransferLogPath(folder, store.ReadString("SyncProp", "LogFileFormat", "%%s%m%d.txt"),
                           fs::path(document).filename().string(), std::time(nullptr));
}

int RunTransferCommand(const ParsedOptions& parsed, TerminalStreams& streams) {
    const Options options = TakeOptions(parsed);
    if (!PeerOptionsValid(parsed, streams.err))
        return kExitUsage;
    g_peerRefused = false;
    const StopSignals signals(streams.inputIsTerminal);
    bool allOk = true;
    for (const std::string& document : options.documents)
        allOk = !signals.Received() && RunChain(document, options, streams) && allOk;
    if (signals.Received())
        return kExitStopped;
    if (g_peerRefused)
        return kExitConnection;
    return g_siteBusy ? kExitSiteBusy : allOk ? kExitDone : kExitSomeFailed;
}
