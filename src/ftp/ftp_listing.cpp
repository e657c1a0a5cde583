#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/listing_parser.h"
#include "platform/system_clock.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"

CFtp::ListAnswer CFtp::ListWith(const std::string& wireFolder, const char* command,
                                std::string& listing) {
    listing.clear();
    const auto sink = [&listing](const char* data, std::size_t size) {
        listing.append(data, size);
        return true;
    };
    if (m_pConnection->List(wireFolder, command, sink))
        return ListAnswer::Entries;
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

void CFtp::AddListedEntries(const std::string& listing, CFileEntryList& list) {
    const bool mlsd = m_pConnection->OffersMlsd();
    const bool cp932 = !m_pConnection->OffersUtf8();
    const std::int64_t now = RealSystemClock().NowSeconds();
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::string_view line(listing.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        CFileEntry entry;
        const LineResult result =
            mlsd ? ParseMlsdLine(line, entry, cp932) : ParseListLine(line, now, entry, cp932);
        if (result == LineResult::NotAnEntry)
            continue;
        std::string name;
        if (result == LineResult::BadName || !FromWireName(entry.m_strName, !cp932, name)) {
            Log("ERR>", DecodeText(entry.m_strName), " はﾌｧｲﾙ名に使えないので無視します。");
            continue;
        }
        entry.m_strName = name;
        list.Add(entry);
    }
}

int CFtp::ListDir(const std::string& hostPath, CFileEntryList& list) {
    list.RemoveAll();
    if (!IsLoggedOn())
        return 0;
    std::string wire;
    std::string listing;
    if (!WirePath(hostPath, wire) || !FetchListing(wire, listing)) {
        ReportInternetError(m_nLastError);
        return 0;
    }
    AddListedEntries(listing, list);
    return 1;
}
