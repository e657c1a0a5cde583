// The manual view's rules without a window: the splitter bars, the lists' order, the recent
// addresses of quick logon and the port in a typed address.
#include "ftp/file_entry.h"
#include "manual/list_order.h"
#include "manual/pane_layout.h"
#include "manual/quick_logon_address.h"
#include "manual/recent_addresses.h"

#include <QTest>

namespace {

// Sets only the name, the folder or archive attribute, the size and the time; the other fields
// keep the defaults of CFileEntry, so a failed sort check can only come from these four.
CFileEntry Entry(const std::string& name, bool folder, std::uint64_t size, std::int64_t time) {
    CFileEntry entry;
    entry.m_strName = name;
    entry.m_dwAttributes = folder ? kAttrDirectory : kAttrArchive;
    entry.m_nSize = size;
    entry.m_tLastWrite = time;
    return entry;
}

// Takes the entries by value, so sorting works on a copy and one const list can be sorted several
// ways in the same test. Only the names are returned, which keeps the expected orders short.
std::vector<std::string> Order(std::vector<CFileEntry> entries, const ListSort& sort,
                               const ListSide& side = {}) {
    SortListEntries(entries, sort, side);
    std::vector<std::string> names;
    for (const CFileEntry& entry : entries)
        names.push_back(entry.m_strName);
    return names;
}

} // namespace

// Feeds plain values to the layout, sorting, recent-address and address-splitting functions and
// compares their results, so nothing here needs a server or a shown widget. Each slot builds its
// own data and can run alone or in another order.
class ManualRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void barsComeBackWhenTheViewShrinks() {
        PaneBars bars;
        bars.Fit(800, 600);
        QCOMPARE(bars.upper, (BarRect{0, 100, 800, 103}));
        QCOMPARE(bars.lower, (BarRect{0, 203, 800, 206}));
        QCOMPARE(bars.vertical, (BarRect{100, 0, 103, 600}));
        // The same bars are fitted again, so this starts from the positions above. A bar is 3
        // thick and must leave 20 after it: the lower one moves to 150 - 23 = 127 and the vertical
        // one to 90 - 23 = 67. The upper one ends at 103, still 24 above the lower, and stays.
        bars.Fit(90, 150);
        QCOMPARE(bars.lower, (BarRect{0, 127, 90, 130}));
        QCOMPARE(bars.upper, (BarRect{0, 100, 90, 103}));
        QCOMPARE(bars.vertical, (BarRect{67, 0, 70, 150}));
        // Room for both rows only: the upper bar follows the lower one up.
        bars = PaneBars();
        // From 103 to 110 only 7 would be left for the middle row, so the upper bar goes to 110 -
        // 23 = 87. The local tree then gets its 20 pixels from 90 to 110.
        bars.lower = {0, 110, 0, 113};
        bars.Fit(800, 600);
        QCOMPARE(bars.upper, (BarRect{0, 87, 800, 90}));
        const PaneRects panes = PanesBetween(bars, 800, 600);
        QCOMPARE(panes.hostList, QRect(103, 0, 697, 87));
        QCOMPARE(panes.localTree, QRect(0, 90, 100, 20));
        QCOMPARE(panes.log, QRect(0, 113, 800, 487));

        // Dragging obeys the same margin of 20 as fitting: 5 becomes 20, and 790 in a width of 800
        // becomes 800 - 23 = 777.
        bars.DragUpperTo(5);
        QCOMPARE(bars.upper.top, 20);
        bars.DragVerticalTo(790, 800);
        QCOMPARE(bars.vertical, (BarRect{777, 0, 780, 600}));
        BarRect read;
        QVERIFY(DecodeBar(EncodeBar(bars.vertical), read));
        QCOMPARE(read, bars.vertical);
        QVERIFY(!DecodeBar("short", read));
    }

    void listsSortFoldersFirstAndReverseWholly() {
        const std::vector<CFileEntry> entries = {
            Entry("b.htm", false, 10, 1700000000), Entry("Dir", true, 0, 1600000000),
            Entry("a.htm", false, 99, 1650000000), Entry("B.gif", false, 5, 1750000000)};
        ListSort sort;
        // The default order compares names by letter case, so capital B comes before small a. With
        // the side given below, case is ignored and a.htm moves ahead of B.gif.
        QCOMPARE(Order(entries, sort),
                 (std::vector<std::string>{"Dir", "B.gif", "a.htm", "b.htm"}));
        ListSide local{true, true, 0};
        QCOMPARE(Order(entries, sort, local),
                 (std::vector<std::string>{"Dir", "a.htm", "B.gif", "b.htm"}));
        sort.Click(1);
        QCOMPARE(Order(entries, sort),
                 (std::vector<std::string>{"Dir", "B.gif", "b.htm", "a.htm"}));
        // By date twice: the reverse order, folders last.
        sort.Click(2);
        const std::vector<std::string> byDate = Order(entries, sort);
        sort.Click(2);
        std::vector<std::string> reversed = Order(entries, sort);
        // Turning the second result round must give the first one exactly. The second click
        // therefore reverses the whole list, folders included, and not just the files within their
        // group.
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(reversed, byDate);
        QCOMPARE(Order(entries, sort).back(), std::string("Dir"));
        QCOMPARE(ListSizeText(Entry("x", false, 1023, 0)), std::string("1023 B"));
        QCOMPARE(ListSizeText(Entry("x", false, 1048576, 0)), std::string("1.0MB"));
        // A folder shows no size, even when its entry carries one.
        QCOMPARE(ListSizeText(Entry("x", true, 4096, 0)), std::string());
    }

    void recentAddressesStayUniqueAndAtMostTwenty() {
        std::vector<std::string> recent;
        for (int i = 1; i <= 21; ++i)
            UseRecentAddress(recent, "host" + std::to_string(i));
        QCOMPARE(recent.size(), std::size_t(20));
        QCOMPARE(recent.front(), std::string("host21"));
        QCOMPARE(recent.back(), std::string("host2"));
        // Using a known address again moves it to the front instead of adding it, so the count
        // stays at 20 and host21 slips to second place.
        UseRecentAddress(recent, "host10");
        QCOMPARE(recent.size(), std::size_t(20));
        QCOMPARE(recent[0], std::string("host10"));
        QCOMPARE(recent[1], std::string("host21"));
        UseRecentAddress(recent, "HOST10"); // letter case counts
        QCOMPARE(recent.size(), std::size_t(20));
        QCOMPARE(recent[1], std::string("host10"));
    }

    void recentAddressesKeepTheirStoredForm() {
        const std::string bytes = EncodeRecentAddresses({"ftp.example.jp", "ﾎｽﾄ"});
        // A two-byte count, low byte first, then each text after a length byte: 2 + 1 + 14 + 1 + 3
        // = 21 bytes. The length is passed because the text holds a zero byte, and the literal is
        // split because the f of ftp would otherwise be read as part of the hex escape.
        QCOMPARE(bytes, std::string("\x02\x00\x0e"
                                    "ftp.example.jp\x03\xce\xbd\xc4",
                                    21));
        QCOMPARE(DecodeRecentAddresses(bytes), (std::vector<std::string>{"ftp.example.jp", "ﾎｽﾄ"}));
        QVERIFY(DecodeRecentAddresses("").empty());
        // The count promises two texts and the first claims 5 bytes, but only 2 follow. Cut-off
        // data gives an empty list, not a partial one.
        QVERIFY(DecodeRecentAddresses(std::string("\x02\x00\x05"
                                                  "ab",
                                                  5))
                    .empty());
    }

    void aTypedAddressMayNameItsPort() {
        const struct {
            const char* typed;
            const char* server;
            int port;
        } cases[] = {{"ftp.example.jp", "ftp.example.jp", 21},
                     {"127.0.0.1:2121", "127.0.0.1", 2121},
                     {"ftpes://host:990", "ftpes://host", 990},
                     {"ftpes://host", "ftpes://host", 21},
                     {"::1", "::1", 21},
                     {"host:99999", "host:99999", 21},
                     {"host:", "host:", 21}};
        for (const auto& c : cases) {
            // When no valid port can be split off, the whole text stays the server and the port is
            // 21. That covers 99999, which is above 65535, a colon with nothing after it, and ::1,
            // whose last colon belongs to the address.
            const LogonAddress address = SplitLogonAddress(c.typed);
            QCOMPARE(address.server, std::string(c.server));
            QCOMPARE(int(address.port), c.port);
        }
    }
};

QTEST_MAIN(ManualRulesTest)
#include "manual_rules_test.moc"
