// The program's properties sheet over a settings file of its own: what each page reads, what
// OK, Apply and Cancel write, and the checks that keep a page open.
#include "message_box_spy.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "ui/app_settings.h"
#include "ui/properties_clock_page.h"
#include "ui/properties_general_page.h"
#include "ui/properties_page.h"
#include "ui/properties_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// The sheet is declared last so that it is destroyed first, before the settings and the store it
// was given.
struct SheetFixture {
    explicit SheetFixture(const std::string& serverList = {}) {
        // Stored before the sheet is built, so the pages find them when they load. Later checks
        // look at whether these two values survive OK.
        store.WriteInt("NTPAdjust", "LastAdjustTime", 1000000000);
        store.WriteString("FindKatakana", "ExceptFilename", "old.htm");
        // Without a list of its own the sheet gets the path of a file that is never created.
        sheet = std::make_unique<CSyncProp>(
            SyncPropContext{settings, store, serverList.empty() ? dir / "none.txt" : serverList});
    }
    CSyncPropPage* Page(int index) const { return sheet->Pages()[std::size_t(index)]; }
    // Shows tab `index` as the person does; false when the sheet keeps the current one.
    bool Show(int index) {
        // The sheet may refuse to leave a page whose input is wrong, so the index is read back
        // after the change.
        sheet->Tabs()->setCurrentIndex(index);
        return sheet->Tabs()->currentIndex() == index;
    }
    QCheckBox* Box(int page, const QString& text) const {
        for (QCheckBox* box : Page(page)->findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    }
    // Fields are counted in the order findChildren returns them; an index past the end gives null.
    QLineEdit* Field(int page, int index) const {
        return Page(page)->findChildren<QLineEdit*>().value(index);
    }
    // "(none)" here and -99 in Number() mark a key that was never written, which no page stores as
    // a real value in these tests.
    std::string Text(const char* group, const char* name) const {
        return store.ReadString(group, name, "(none)");
    }
    int Number(const char* group, const char* name) const {
        return store.ReadInt(group, name, -99);
    }
    // The cast is unchecked and relies on the clock page being the seventh one.
    CSyncProp7* Clock() const { return static_cast<CSyncProp7*>(Page(6)); }

    TempDir dir;
    SettingsStore store{dir / "Veltrane.conf"};
    CAppSettings settings;
    std::unique_ptr<CSyncProp> sheet;
};

// One change on every page, each page shown first.
void ChangeEveryPage(SheetFixture& f) {
    // The first page is already showing when the sheet opens, so it needs no Show().
    f.Box(0, "転送中はアイコンになる(&I)")->setChecked(true);
    QVERIFY(f.Show(1));
    f.Field(1, 0)->setText("%%s%y%m%d.log");
    QVERIFY(f.Show(2));
    f.Field(2, 0)->setText("*.html");
    QVERIFY(f.Show(3));
    f.Field(3, 0)->setText("*.shtml");
    QVERIFY(f.Show(4));
    f.Field(4, 2)->setText("25");
    QVERIFY(f.Show(5));
    f.Box(5, "ﾌｧｲﾙをﾛｰｶﾙへｺﾋﾟｰ")->setChecked(false);
    QVERIFY(f.Show(6));
    f.Clock()->IntervalList()->setCurrentIndex(0);
}

} // namespace

class PropertiesSheetTest : public QObject {
    Q_OBJECT
  private slots:
    // The other tests address pages and fields by number, so a change of the order checked here
    // changes what those numbers mean.
    void pagesInTabOrderShowTheDefaults() {
        SheetFixture f;
        QCOMPARE(f.sheet->windowTitle(), "Veltraneﾌﾟﾛﾊﾟﾃｨ");
        QStringList captions;
        for (int i = 0; i < f.sheet->Tabs()->count(); ++i)
            captions << f.sheet->Tabs()->tabText(i);
        QCOMPARE(captions, QStringList({"一般", "ﾛｸﾞ", "半角ｶﾀｶﾅ検索", "ﾛｰｶﾙﾘﾝｸ検索", "ﾘﾝｸ切れ検索",
                                        "確認", "時計合せ"}));
        QVERIFY(f.Box(0, "起動時に最後に開いたサイトを開く(&M)")->isChecked());
        QCOMPARE(f.Field(1, 0)->text(), "%%s%m%d.txt");
        QCOMPARE(f.Field(2, 0)->text(), "*.htm;*.txt");
        QCOMPARE(f.Field(3, 0)->text(), "*.htm");
        QStringList dislink;
        for (QLineEdit* field : f.Page(4)->findChildren<QLineEdit*>())
            dislink << field->text();
        // Fields 2 and 3 are the two time-outs, 10 and 30, which later tests edit by these
        // indexes.
        QCOMPARE(dislink, QStringList({"*.htm", "bookmark.htm", "10", "30"}));
        QStringList asked;
        for (QCheckBox* box : f.Page(5)->findChildren<QCheckBox*>())
            if (box->isChecked())
                asked << box->text();
        QCOMPARE(asked, QStringList({"ﾌｧｲﾙをﾛｰｶﾙへｺﾋﾟｰ", "ﾃﾞｨﾚｸﾄﾘをﾛｰｶﾙへｺﾋﾟｰ", "ﾛｰｶﾙのﾌｧｲﾙを削除",
                                     "ﾛｰｶﾙのﾃﾞｨﾚｸﾄﾘを削除"}));
        QCOMPARE(f.Clock()->IntervalList()->currentText(), "1週間");
        QCOMPARE(f.Clock()->ServerList()->currentText(), "ntp.nict.jp");
    }

    void okWritesEveryPageThatWasShown() {
        SheetFixture f;
        ChangeEveryPage(f);
        // Changes the time behind the open sheet's back. OK must leave 1100000000 in place and not
        // write back the 1000000000 that was there when the sheet was built.
        f.store.WriteInt("NTPAdjust", "LastAdjustTime", 1100000000); // adjusted meanwhile
        f.sheet->accept();
        QCOMPARE(f.sheet->result(), int(QDialog::Accepted));

        QVERIFY(f.settings.m_bIconicIntrans);
        QCOMPARE(f.Number("SyncProp", "IconicIntrans"), 1);
        QCOMPARE(f.Number("SyncProp", "OpenMRU"), 1);
        // The log page changes the application's values; the store gets them at the end.
        QCOMPARE(f.settings.m_strLogFileFormat, std::string("%%s%y%m%d.log"));
        QCOMPARE(f.Text("SyncProp", "LogFileFormat"), std::string("%%s%m%d.txt"));
        QCOMPARE(f.Text("FindKatakana", "MatchWildcard"), std::string("*.html"));
        // Never edited on the page, so the value stored beforehand must come through OK unchanged.
        QCOMPARE(f.Text("FindKatakana", "ExceptFilename"), std::string("old.htm"));
        QCOMPARE(f.Text("FindLocalLink", "MatchWildcard"), std::string("*.shtml"));
        QCOMPARE(f.Text("FindDisLink", "ExceptFilename"), std::string("bookmark.htm"));
        QCOMPARE(f.Number("FindDisLink", "ConnectTimeout"), 25);
        QCOMPARE(f.Number("FindDisLink", "DataReceiveTimeout"), 30);
        QCOMPARE(f.Number("FindDisLink", "EnableInternet"), 0);
        QCOMPARE(f.Number("SyncProp/Confirm", "CopyfromFile"), 0);
        // Only the CopyfromFile box was cleared; the boxes beside it must be stored as they stood,
        // whether ticked or not.
        QCOMPARE(f.Number("SyncProp/Confirm", "DeleteLocalFile"), 1);
        QCOMPARE(f.Number("SyncProp/Confirm", "CopytoFile"), 0);
        // The first entry of the interval list stands for 0.
        QCOMPARE(f.Number("NTPAdjust", "Span"), 0);
        QCOMPARE(f.Text("NTPAdjust", "ServerName"), std::string("ntp.nict.jp"));
        QCOMPARE(f.Number("NTPAdjust", "LastAdjustTime"), 1100000000);
    }

    void cancelWritesNothingAndPagesNotShownStayUnwritten() {
        {
            SheetFixture f;
            ChangeEveryPage(f);
            f.sheet->reject();
            // The first page's change must not reach the settings in memory either, not just the
            // store.
            QVERIFY(!f.settings.m_bIconicIntrans);
            QCOMPARE(f.settings.m_strLogFileFormat, std::string("%%s%m%d.txt"));
            for (const char* group :
                 {"SyncProp", "FindLocalLink", "FindDisLink", "SyncProp/Confirm", "NTPAdjust"})
                QCOMPARE(f.Number(group, group[0] == 'N' ? "Span" : "CopyfromFile"), -99);
            QCOMPARE(f.Text("FindKatakana", "MatchWildcard"), std::string("(none)"));
        }
        // Accepts a fresh sheet without changing tabs, so just the first page counts as shown. The
        // groups of the other pages must stay absent, not be filled with defaults.
        SheetFixture f;
        f.sheet->accept();
        // EnableLoging is stored although the first page is the only one that was shown.
        QCOMPARE(f.Number("SyncProp", "EnableLoging"), 1);
        QCOMPARE(f.Text("FindKatakana", "MatchWildcard"), std::string("(none)"));
        QCOMPARE(f.Number("NTPAdjust", "Span"), -99);
    }

    void applyWritesAtOnceAndStaysWrittenAfterCancel() {
        SheetFixture f;
        auto* apply = FindButton(f.sheet.get(), "適用(&A)");
        QVERIFY(!apply->isEnabled());
        QVERIFY(f.Show(5));
        // click() also sends the clicked signal, as a person's press does, which setChecked()
        // would not.
        f.Box(5, "転送終了")->click();
        QVERIFY(apply->isEnabled());
        apply->click();
        QVERIFY(!apply->isEnabled());
        QCOMPARE(f.Number("SyncProp/Confirm", "AfterTrans"), 1);
        // Cancel after Apply drops later changes only; what was applied is not rolled back.
        f.sheet->reject();
        QCOMPARE(f.Number("SyncProp/Confirm", "AfterTrans"), 1);
    }

    // The rows try both sides of the range, 0 and 1000. An empty field isn't a number at all and
    // gets a message of its own.
    void brokenLinkTimeoutsOutsideOneTo999AreRefused_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("connect 0") << 2 << "0"
                                   << "1 から 999 までの整数を入力してください。";
        QTest::newRow("connect 1000") << 2 << "1000"
                                      << "1 から 999 までの整数を入力してください。";
        QTest::newRow("data 1000") << 3 << "1000"
                                   << "1 から 999 までの整数を入力してください。";
        QTest::newRow("data empty") << 3 << ""
                                    << "整数を入力してください。";
    }
    void brokenLinkTimeoutsOutsideOneTo999AreRefused() {
        QFETCH(int, field);
        QFETCH(QString, text);
        SheetFixture f;
        QVERIFY(f.Show(4));
        f.Field(4, field)->setText(text);
        // Created before the first refusal, since each refusal opens a box that has to be
        // answered.
        MessageBoxSpy spy;
        // The bad value is refused twice, first on leaving the page and then on OK, which accounts
        // for the two messages.
        QVERIFY(!f.Show(5));
        f.sheet->accept();
        // Rejected is also the result of a dialog that hasn't finished, so this shows that
        // accept() didn't go through.
        QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
        QTRY_COMPARE(spy.texts.size(), 2);
        QTEST(spy.texts[0], "message");
        QCOMPARE(spy.icons[0], QMessageBox::Critical);
        QCOMPARE(f.Number("FindDisLink", "ConnectTimeout"), -99);
        // 999 is the upper end and still allowed, so both the tab change and OK now succeed and
        // the value is stored.
        f.Field(4, field)->setText("999");
        QVERIFY(f.Show(5));
        f.sheet->accept();
        QCOMPARE(f.Number("FindDisLink", field == 2 ? "ConnectTimeout" : "DataReceiveTimeout"),
                 999);
    }

    // Values outside the offered choices must survive: a person who merely looks at the page and
    // presses OK must not lose them.
    void intervalWithoutAnEntryIsKeptAndServerListIsSortedWithoutComments() {
        TempDir lists;
        WriteFile(lists / "NtpServ.txt",
                  "; time servers\r\n\r\nntp.b.example\r\nntp.a.example\r\n");
        SheetFixture f(lists / "NtpServ.txt");
        f.store.WriteInt("NTPAdjust", "Span", 4000);
        f.store.WriteString("NTPAdjust", "ServerName", "mine.example");
        // The fixture's first sheet was built before Span and ServerName were stored, so a new one
        // is made to load them.
        f.sheet = std::make_unique<CSyncProp>(
            SyncPropContext{f.settings, f.store, lists / "NtpServ.txt"});
        // 4000 matches no entry, so nothing is selected. OK must then keep the stored number and
        // not write one derived from index -1.
        QCOMPARE(f.Clock()->IntervalList()->currentIndex(), -1);
        QComboBox* servers = f.Clock()->ServerList();
        // The comment and the blank line are dropped, and the two names, stored b before a, come
        // out sorted.
        QCOMPARE(servers->count(), 2);
        QCOMPARE(servers->itemText(0), "ntp.a.example");
        QCOMPARE(servers->itemText(1), "ntp.b.example");
        // The stored server isn't in the list, yet it shows as the current text without being
        // added as an entry.
        QCOMPARE(servers->currentText(), "mine.example");
        // A page that was never shown isn't written, so without this the checks below would only
        // see the values put there by hand.
        QVERIFY(f.Show(6));
        f.sheet->accept();
        QCOMPARE(f.Number("NTPAdjust", "Span"), 4000);
        QCOMPARE(f.Text("NTPAdjust", "ServerName"), std::string("mine.example"));

        f.store.WriteInt("NTPAdjust", "Span", 0);
        f.sheet = std::make_unique<CSyncProp>(SyncPropContext{f.settings, f.store, {}});
        QCOMPARE(f.Clock()->IntervalList()->currentText(), "毎回");
        QCOMPARE(f.Clock()->ServerList()->count(), 0);
    }

    void chosenProgramSplitsBackToItsPath() {
        // splitCommand breaks at spaces outside quotes: unquoted, "/opt/My Tools/run it" would
        // fall into three parts. The last path has quotes of its own, which need to survive the
        // trip as well.
        for (const QString& path : {QString("/usr/bin/xterm"), QString("/opt/My Tools/run it"),
                                    QString("/opt/say \"hi\"/x")}) {
            const QStringList parts = QProcess::splitCommand(CommandLineForProgram(path));
            QCOMPARE(parts, QStringList{path});
        }
    }
};

QTEST_MAIN(PropertiesSheetTest)
#include "properties_sheet_test.moc"
