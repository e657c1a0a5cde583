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
    tooLarge = false;
    return [&listing, &tooLarge](const char* data, std::size_t size) {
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
                                std::string& listing) {
    listing.clear();
    const bool fromInside = std::string_view(command) != "MLSD";
    if (m_pConnection->List(wireFolder, command, fromInside,
                            ListingSink(listing, m_bListingTooLarge)))
        return ListAnswer::Entries;
    if (m_bListingTooLarge)
        return ListAnswer::Failed;
    const bool refused = m_pConnection->ListingRefused();
    const int code = m_pConnection->LastReplyCode();
    if (refused && IsEmptyFolderReply(code, m_pConnection->LastReply()))
        return ListAnswer::NoFiles;
    NoteFailure(*m_pConnection);
    return refused && code >= 500 ? ListAnswer::Refused : ListAnswer::Failed;
}

bool CFtp::FetchListing(const std::string& wireFolder, std::string& listing) {
    if (m_pConnection->OffersMlsd())
        return Shows(ListWith(wireFolder, "MLSD", listing));
    const bool triedAll = m_bListAllowsAll;
    if (triedAll) {
        const ListAnswer all = ListWith(wireFolder, "LIST -a", listing);
        if (all == ListAnswer::Entries)
            return true;
        if (all == ListAnswer::Failed)
            return false;
    }
    // "LIST -a" refused, or answered "no files" by a server that took "-a" for a name: a plain
    // LIST decides, and "-a" is given up only once a plain LIST has listed the folder.
    const ListAnswer plain = ListWith(wireFolder, "LIST", listing);
    if (plain == ListAnswer::Entries && triedAll)
        m_bListAllowsAll = false;
    return Shows(plain);
}

LineResult CFtp::ReadListedLine(std::string_view line, bool mlsd, std::int64_t now,
                                CFileEntry& entry) const {
    const bool cp932 = !m_pConnection->OffersUtf8();
    const LineResult result =
        mlsd ? ParseMlsdLine(line, entry, cp932) : ParseListLine(line, now, entry, cp932);
    if (result != LineResult::Entry)
        return result;
    std::string name;
    if (!FromWireName(entry.m_strName, !cp932, name))
        return LineResult::BadName;
    entry.m_strName = name;
    return result;
}

void CFtp::AddListedEntries(const std::string& listing, CFileEntryList& list) {
    const bool mlsd = m_pConnection->OffersMlsd();
    const std::int64_t now = RealSystemClock().NowSeconds();
    int unreadable = 0, unlogged = 0;
    for (const std::string_view line : ListingLines(listing)) {
        CFileEntry entry;
        const LineResult result = ReadListedLine(line, mlsd, now, entry);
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
    if (m_unreadableLogged.size() >= kMostLogged) {
        ++unlogged;
        return;
    }
    m_unreadableLogged.insert(std::string(line));
    Log("ERR>一覧の次の行を読めません: ", DecodeText(line));
}

int CFtp::ListDir(const std::string& hostPath, CFileEntryList& list) {
    list.RemoveAll();
    if (!IsLoggedOn())
        return 0;
    std::string wire;
    std::string listing;
    if (!WirePath(hostPath, wire) || !FetchListing(wire, listing)) {
        if (m_bListingTooLarge)
            Log("ERR>", hostPath.empty() ? m_strCurDir : hostPath,
                " の一覧が64MBを超えたので読みません。");
        else
            ReportInternetError(m_nLastError);
        return 0;
    }
    AddListedEntries(listing, list);
    return 1;
}

// MLST's facts are those of the entry's MLSD line; the name is the path it was asked for.
bool CFtp::QueryMlst(const std::string& wire, std::string_view wireLeaf, CFileEntry& entry) {
    std::vector<std::string> lines;
    if (!m_pConnection->Query("MLST " + wire, lines) || m_pConnection->LastReplyCode() / 100 != 2 ||
        lines.size() != 1)
        return false;
    const std::string_view line = std::string_view(lines[0]).substr(1);
    const std::string facts(line.substr(0, line.find(' ')));
    return ReadListedLine(facts + " " + std::string(wireLeaf), true, 0, entry) == LineResult::Entry;
}

// A LIST argument is the file's full path; blanks and pattern characters could make a server
// read it as options or a pattern, so such names are listed with their folder instead.
bool CFtp::ListOneFile(const std::string& wire, std::string_view leaf, CFileEntry& entry) {
    if (wire.find_first_of(" \t*?[]{}~") != std::string::npos)
        return false;
    std::string listing;
    bool tooLarge = false;
    if (!m_pConnection->List(wire, "LIST", false, ListingSink(listing, tooLarge)))
        return false;
    const std::int64_t now = RealSystemClock().NowSeconds();
    int entries = 0;
    for (const std::string_view line : ListingLines(listing)) {
        CFileEntry listed;
        const LineResult result = ReadListedLine(line, false, now, listed);
        if (result == LineResult::NotAnEntry)
            continue;
        if (result != LineResult::Entry || ++entries > 1)
            return false;
        entry = listed;
    }
    return entries == 1 && !entry.IsDirectory() && entry.m_strName == leaf;
}

int CFtp::ListEntry(const std::string& hostPath, CFileEntry& entry, bool knownFile) {
    if (!IsLoggedOn())
        return 0;
    std::string wire, wireLeaf;
    const std::size_t cut = hostPath.find_last_of(m_chSeparator);
    const std::string leaf = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
    if (leaf.empty() || !WirePath(hostPath, wire) ||
        !ToWireName(leaf, m_pConnection->OffersUtf8(), wireLeaf))
        return 0;
    if (m_pConnection->OffersMlsd())
        return QueryMlst(wire, wireLeaf, entry);
    return knownFile && ListOneFile(wire, leaf, entry);
}
