#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFileEntry;

// The sort of one of the manual view's lists: a column (name, size, date, attributes) and its
// direction. Clicking the sort column turns the direction, another column sorts by it upwards.
struct ListSort {
    int column = 0;
    bool ascending = true;
    void Click(int clicked);
};

// How a side shows its entries: the local list compares names without regard to case and
// shows the volume letter; the host list shows times minus the host's time difference.
struct ListSide {
    bool ignoreCase = false;
    bool withVolume = false;
    std::int32_t timeShift = 0;
};

// "%y/%m/%d %H:%M" in the PC's calendar.
std::string ListDateText(std::int64_t time);
// Empty for a folder, else the short size.
std::string ListSizeText(const CFileEntry& entry);
std::string ListAttributeText(const CFileEntry& entry, const ListSide& side);

// Folders first, then the column: names; sizes of two files (else names); dates as the text
// "%y/%m/%d %p %I:%M" (so a textual, not a chronological order); attribute letters. Descending
// reverses the whole order, folders included.
void SortListEntries(std::vector<CFileEntry>& entries, const ListSort& sort, const ListSide& side);
