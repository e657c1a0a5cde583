#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFileEntry;
class CFileEntryList;

// What one listing line gave. BadName: a name that cannot be a file name (it holds "/", "\" or
// NUL); the entry's name holds it so that the caller can log it. The folder's own "." and "..",
// blank lines and "total N" are NotAnEntry. Unreadable: a line of no form the parser knows,
// which may stand for a file, so that a caller never takes it for an absent one. A reply's own
// status lines, headings and rulers are NotAnEntry.
enum class LineResult { Entry, NotAnEntry, BadName, Unreadable };

// The parsers fill size, name, the three times and the attributes (kAttrLink for a symbolic
// link) and set the mark to 0. LIST dates and times enter unchanged as local calendar fields,
// the host's own clock, which the measured time difference corrects; MLSD's and EPLF's are
// UTC and are read as such. A date before 1900 is the zero time. Names are the listing's raw
// bytes; with
// `cp932Names` (a server without UTF8) the name check reads them as code page 932, where the
// second byte of a character may be 0x5C without being a "\".

// One line of an MLSD reply (without CR LF). "cdir" and "pdir" entries are NotAnEntry.
LineResult ParseMlsdLine(std::string_view line, CFileEntry& entry, bool cp932Names = false);
// One line of a LIST reply: Unix "ls -l" in any locale or time style (NetWare, NetPresenz and
// Plan 9 alike), MS-DOS/IIS, EPLF, OS/2, VMS, MVS datasets and members, z/VM, AS/400, VxWorks,
// OS-9, Tandem and Nortel. `now` (seconds since 1970) decides the year of dates listed without
// one: the latest year that puts them at most a day ahead of now.
LineResult ParseListLine(std::string_view line, std::int64_t now, CFileEntry& entry,
                         bool cp932Names = false);

// The lines of a reply (ending in LF or CR LF) without their ends; a VMS entry that the server
// wrapped after its name comes back as one line.
std::vector<std::string> ListingLines(std::string_view reply);

// Parses a whole reply (lines ending in LF or CR LF) and appends its entries to `list`;
// rejected names go to `badNames`.
void ParseListing(std::string_view reply, bool mlsd, std::int64_t now, CFileEntryList& list,
                  std::vector<std::string>& badNames, bool cp932Names = false);

// Corrections of two date faults of some FTP client libraries, applied to a parsed entry.
// Fault 2: a last-write time more than span A in the past that has a time of day moves one
// year ahead. Fault 1: a last-write time more than span B in the future moves one year back.
// Both set all three times.
void ApplyDateFaults(CFileEntry& entry, std::int64_t now, bool fault1, bool fault2);
