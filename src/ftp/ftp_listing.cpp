#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/listing_parser.h"
#include "platform/system_clock.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"

namespace {

// A folder listing larger than this is refused rather than held in memory.
constexpr std::size_t kMaxListingBytes = std::size_t(64) << 20;

// Collects a listing reply up to the cap; past it the transfer is ended and `tooLarge` set.
FtpConnection::DataSink ListingSink(std::string& listing, bool& tooLarge) {
    // The sink keeps references to both arguments, so they must outlive the transfer.
    tooLarge = false;
    return [&listing, &tooLarge](const char* data, std::size_t size) {
        // Checked before appending, so the text never grows past 67,108,864 bytes; a listing of
        // exactly that size is still accepted.
        if (listing.size() + size > kMaxListingBytes) {
            tooLarge = true;
            return false;
        }
        listing.append(data, size);
        return true;
    };
}

} // namespace

CFtp::ListAnswer CFtp::ListWith(const std::string& wireFolder, const char* command,
                                std::string& listing, FtpResult& failure) {
    listing.clear();
    const bool fromInside = std::string_view(command) != "MLSD";
    if (m_pConnection->List(wireFolder, command, fromInside,
                            ListingSink(listing, m_bListingTooLarge)))
        return ListAnswer::Entries;
    if (m_bListingTooLarge) {
        failure = {FtpCause::Failed};
        return ListAnswer::Failed;
    }
    const bool refused = m_pConnection->ListingRefused();
    const int code = m_pConnection->LastReplyCode();
    const bool noFiles = refused && IsEmptyFolderReply(code, m_pConnection->LastReply());
    failure = FailureOf(*m_pConnection);
    // A folder named in the command may be no folder at all: "550 No such file or directory"
    // then, which must not read as an empty folder.
    if (noFiles && (fromInside || IsFolderThere(wireFolder)))
        return ListAnswer::NoFiles;
    return refused && code >= 500 ? ListAnswer::Refused : ListAnswer::Failed;
}

bool CFtp::IsFolderThere(const std::string& wire) {
    CFileEntry entry;
    return QueryMlst(wire, "folder", entry) && entry.IsDirectory();
}

FtpResult CFtp::FetchListing(const std::string& wireFolder, std::string& listing) {
    FtpResult failure;
    // Where MLSD is offered its answer is final: a failure is returned without trying LIST.
    if (m_pConnection->OffersMlsd())
        return Shows(ListWith(wireFolder, "MLSD", listing, failure)) ? FtpResult() : failure;
    const bool triedAll = m_bListAllowsAll;
    if (triedAll) {
        const ListAnswer all = ListWith(wireFolder, "LIST -a", listing, failure);
        if (all == ListAnswer::Entries)
            return {};
        if (all == ListAnswer::Failed)
            return failure;
    }
    // "LIST -a" refused, or answered "no files" by a server that took "-a" for a name: a plain
    // LIST decides, and "-a" is given up only once a plain LIST has listed the folder.
    const ListAnswer plain = ListWith(wireFolder, "LIST", listing, failure);
    if (plain == ListAnswer::Entries && triedAll)
        m_bListAllowsAll = false;
    // If the plain LIST fails as well, its failure has replaced the one left by "LIST -a".
    return Shows(plain) ? FtpResult() : failure;
}

LineResult CFtp::ReadListedLine(std::string_view line, bool mlsd, std::int64_t now,
                                CFileEntry& entry) const {
    const bool cp932 = !m_pConnection->OffersUtf8();
    const LineResult result =
        mlsd ? ParseMlsdLine(line, entry, cp932) : ParseListLine(line, now, entry, cp932);
    if (result != LineResult::Entry)
        return result;
    std::string name;
    // The converted name goes to a separate string, so on BadName the entry still holds the wire
    // name, which AddListedEntries decodes for its log line.
    if (!FromWireName(entry.m_strName, !cp932, name))
        return LineResult::BadName;
    entry.m_strName = name;
    return result;
}

void CFtp::AddListedEntries(const std::string& listing, CFileEntryList& list) {
    const bool mlsd = m_pConnection->OffersMlsd();
    const std::int64_t now = RealSystemClock().NowSeconds();
    int unreadable = 0, unlogged = 0;
    const std::vector<std::string> lines = ListingLines(listing);
    // Every MLSD line ends with CR LF: a last one without was cut short, in its name perhaps,
    // and whatever came after it is missing.
    const bool cutShort = mlsd && !listing.empty() && listing.back() != '\n';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        CFileEntry entry;
        const LineResult result = cutShort && i + 1 == lines.size()
                                      ? LineResult::Unreadable
                                      : ReadListedLine(line, mlsd, now, entry);
        if (result == LineResult::BadName)
            Log("ERR>", DecodeText(entry.m_strName), " はﾌｧｲﾙ名に使えないので無視します。");
        else if (result == LineResult::Entry)
            list.Add(entry);
        else if (result == LineResult::Unreadable && ++unreadable &&
                 !m_unreadableLogged.count(std::string(line)))
            LogUnreadableLine(line, unlogged);
    }
    if (unlogged > 0)
        Log("ERR>読めない行がほかに", std::to_string(unlogged), "行あります。");
    list.SetUnreadableLines(unreadable);
}

// Each line once per logon; a listing of thousands of such lines would only flood the log.
void CFtp::LogUnreadableLine(std::string_view line, int& unlogged) {
    constexpr std::size_t kMostLogged = 100;
    // The set is kept across listings, so the limit covers them together and not each one alone.
    if (m_unreadableLogged.size() >= kMostLogged) {
        ++unlogged;
        return;
    }
    m_unreadableLogged.insert(std::string(line));
    Log("ERR>一覧の次の行を読めません: ", DecodeText(line));
}

FtpResult CFtp::ListDir(const std::string& hostPath, CFileEntryList& list) {
    list.RemoveAll();
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    std::string wire;
    std::string listing;
    // Cleared here as well as in ListingSink, because WirePath can fail before a sink exists; a
    // flag left from an earlier listing would then log the size message instead of the real cause.
    m_bListingTooLarge = false;
    FtpResult result = WirePath(hostPath, wire);
    if (result)
        result = FetchListing(wire, listing);
    if (!result) {
        if (m_bListingTooLarge)
            Log("ERR>", hostPath.empty() ? m_strCurDir : hostPath,
                " の一覧が64MBを超えたので読みません。");
        else
            ReportInternetError(result);
        return result;
    }
    AddListedEntries(listing, list);
    return result;
}

// MLST's facts are those of the entry's MLSD line; the name is the path it was asked for.
FtpResult CFtp::QueryMlst(const std::string& wire, std::string_view wireLeaf, CFileEntry& entry) {
    std::vector<std::string> lines;
    if (!m_pConnection->Query("MLST " + wire, lines))
        return FailureOf(*m_pConnection);
    // Query can succeed although the server refused, so the reply code decides: 250 / 100 is 2 and
    // passes, 550 / 100 is 5 and becomes a refusal.
    if (m_pConnection->LastReplyCode() / 100 != 2)
        return InternetFailure(kFtpServerRefused, m_pConnection->LastReply(),
                               m_pConnection->NotFound());
    if (lines.size() != 1)
        return {FtpCause::Failed};
    // Drops the space that MLST puts before the facts, then swaps the path for the leaf: "
    // type=file;size=5; /pub/a.txt" is read as "type=file;size=5; a.txt". The time passed below is
    // 0 because the MLSD branch does not use it.
    const std::string_view line = std::string_view(lines[0]).substr(1);
    const std::string facts(line.substr(0, line.find(' ')));
    if (ReadListedLine(facts + " " + std::string(wireLeaf), true, 0, entry) != LineResult::Entry)
        return {FtpCause::Failed};
    return {};
}

// A LIST argument is the file's full path; blanks and pattern characters could make a server
// read it as options or a pattern, so such names are listed with their folder instead.
FtpResult CFtp::ListOneFile(const std::string& wire, std::string_view leaf, CFileEntry& entry) {
    if (wire.find_first_of(" \t*?[]{}~") != std::string::npos)
        return {FtpCause::Failed};
    std::string listing;
    // A local flag, so this query leaves the one ListDir reports from untouched.
    bool tooLarge = false;
    if (!m_pConnection->List(wire, "LIST", false, ListingSink(listing, tooLarge)))
        return tooLarge ? FtpResult{FtpCause::Failed} : FailureOf(*m_pConnection);
    const std::int64_t now = RealSystemClock().NowSeconds();
    int entries = 0;
    for (const std::string_view line : ListingLines(listing)) {
        CFileEntry listed;
        const LineResult result = ReadListedLine(line, false, now, listed);
        if (result == LineResult::NotAnEntry)
            continue;
        // One file must give exactly one entry. A second entry, or a line that cannot be read,
        // makes the answer doubtful, so it fails rather than being skipped as in a folder listing.
        // The caller's entry may already have been written by then.
        if (result != LineResult::Entry || ++entries > 1)
            return {FtpCause::Failed};
        entry = listed;
    }
    if (entries == 0)
        return {FtpCause::NotFound};
    // Catches a path that was a folder after all: its only child would pass the count above, but
    // under another name.
    if (entry.IsDirectory() || entry.m_strName != leaf)
        return {FtpCause::Failed};
    return {};
}

FtpResult CFtp::ListEntry(const std::string& hostPath, CFileEntry& entry, bool knownFile) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    std::string wire, wireLeaf;
    const std::size_t cut = hostPath.find_last_of(m_chSeparator);
    // "/pub/a.txt" gives "a.txt", a path without a separator is its own leaf, and "/pub/" gives an
    // empty leaf, which is refused.
    const std::string leaf = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
    if (leaf.empty())
        return {FtpCause::Failed};
    if (FtpResult named = WirePath(hostPath, wire); !named)
        return named;
    if (!ToWireName(leaf, m_pConnection->OffersUtf8(), wireLeaf))
        return InternetFailure(kFtpInvalidName, {});
    if (m_pConnection->OffersMlsd())
        return QueryMlst(wire, wireLeaf, entry);
    // Without MLST only LIST is left, and LIST on a folder gives its contents, so the caller must
    // already know that the path is a file.
    if (!knownFile)
        return {FtpCause::Failed};
    return ListOneFile(wire, leaf, entry);
}
