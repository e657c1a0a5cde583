/*
 * Produces the texts shown in a file list and sorts its entries to match. SortListEntries
 * separates folders from files, then leaves the chosen column to CompareColumn, which falls back
 * on the names when the column does not decide. The date and attribute columns are compared as
 * formatted text, not as raw values.
 */
#include "manual/list_order.h"

#include "ftp/file_entry.h"
#include "platform/text_utils.h"

#include <algorithm>
#include <ctime>

namespace {

std::string TimeText(const char* format, std::int64_t time) {
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // strftime returns the length without the terminator, or 0 if the text does not fit, which
    // gives an empty string.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

int CompareNames(const CFileEntry& a, const CFileEntry& b, bool ignoreCase) {
    const std::string left = ignoreCase ? AsciiLower(a.m_strName) : a.m_strName;
    const std::string right = ignoreCase ? AsciiLower(b.m_strName) : b.m_strName;
    return left.compare(right);
}

int CompareColumn(const CFileEntry& a, const CFileEntry& b, int column, const ListSide& side) {
    switch (column) {
    case 1:
        if (!a.IsDirectory() && !b.IsDirectory() && a.m_nSize != b.m_nSize)
            return a.m_nSize < b.m_nSize ? -1 : 1;
        break;
    case 2: {
        // With AM/PM ahead of a 12-hour clock, 12:30 AM sorts after 01:00 AM of the same day.
        const char* format = "%y/%m/%d %p %I:%M";
        const int order = TimeText(format, a.m_tLastWrite - side.timeShift)
                              .compare(TimeText(format, b.m_tLastWrite - side.timeShift));
        if (order != 0)
            return order;
        break;
    }
    case 3: {
        const int order = ListAttributeText(a, side).compare(ListAttributeText(b, side));
        if (order != 0)
            return order;
        break;
    }
    default:
        break;
    }
    return CompareNames(a, b, side.ignoreCase);
}

} // namespace

void ListSort::Click(int clicked) {
    if (clicked == column) {
        ascending = !ascending;
    } else {
        column = clicked;
        ascending = true;
    }
}

std::string ListDateText(std::int64_t time) {
    return TimeText("%y/%m/%d %H:%M", time);
}

std::string ListSizeText(const CFileEntry& entry) {
    return entry.IsDirectory() ? std::string() : ShortSizeText(entry.m_nSize);
}

std::string ListAttributeText(const CFileEntry& entry, const ListSide& side) {
    return AttributeLetters(entry.m_dwAttributes, false, side.withVolume);
}

void SortListEntries(std::vector<CFileEntry>& entries, const ListSort& sort, const ListSide& side) {
    const auto before = [&](const CFileEntry& a, const CFileEntry& b) {
        if (a.IsDirectory() != b.IsDirectory())
            return a.IsDirectory();
        return CompareColumn(a, b, sort.column, side) < 0;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const CFileEntry& a, const CFileEntry& b) {
        // Descending swaps the arguments instead of negating the result, because equal entries
        // must compare false both ways for a valid sort. Such entries keep their incoming order in
        // either direction.
        return sort.ascending ? before(a, b) : before(b, a);
    });
}
