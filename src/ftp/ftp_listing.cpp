#include "ftp/file_entry.h"
#include "ftp/ftp.h"
#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "ftp/listing_parser.h"
#include "platform/system_clock.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"

bool CFtp::FetchListing(const std::string& wireFolder, std::string& listing) {
    const auto sink = [&listing](const char* data, std::size_t size) {
        listing.append(data, size);
        return true;
    };
    const bool mlsd = m_pConnection->OffersMlsd();
    const std::string command = mlsd ? "MLSD" : m_bListAllowsAll ? "LIST -a" : "LIST";
    if (m_pConnection->List(wireFolder, command, sink))
        return true;
    if (!m_pConnection->ListingRefused()) {
        NoteFailure(*m_pConnection);
        return false;
    }
    const int code = m_pConnection->LastReplyCode();
    if (command == "LIST -a" && code >= 500) {
        listing.clear();
        m_bListAllowsAll = false;
        return FetchListing(wireFolder, listing);
    }
    if (IsEmptyFolderReply(code, m_pConnection->LastReply()))
        return true;
    NoteFailure(*m_pConnection);
    return false;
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
