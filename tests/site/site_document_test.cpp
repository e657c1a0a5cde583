/*
 * Checks the binary format of a site document by comparing the reader and writer with
 * RawSiteDocument, which builds bytes from its own named fields. A read fills a SiteRecord for the
 * connection and mirror and a SiteDocumentFields for the rest; a refused read must leave both as a
 * new empty site and explain itself in the messages. ExpectFields and ExpectNewEmptySite carry
 * these two checks through the tests. The last tests go through SaveSiteDocument and
 * LoadSiteDocument, where file system errors are told apart from format errors.
 */
#include "site/site_document.h"
#include "site/site_record.h"

#include "cli/raw_site_document.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace {

// The messages the tests expect, word for word. Where a document is refused kUnexpected comes
// last, and one of the other two may come before it to give the reason.
const std::string kTooNew = "このﾌｧｲﾙを読むには新しいﾊﾞｰｼﾞｮﾝのVeltraneが必要です。";
const std::string kTooOld = "ﾊﾞｰｼﾞｮﾝが古すぎるのでこのﾌｧｲﾙは読めません。新規作成してください。";
const std::string kUnexpected = "予期しないﾌｧｲﾙ形式です。";
using Messages = std::vector<std::string>;

// Checks every field by its own name against the document the bytes were built from.
void ExpectFields(const SiteRecord& s, const SiteDocumentFields& d, const RawSiteDocument& r) {
    EXPECT_EQ(s.connection.accessType, int(r.accessType));
    EXPECT_EQ(s.connection.proxyHost, r.proxyHost);
    EXPECT_EQ(s.connection.proxyPort, int(r.proxyPort));
    EXPECT_EQ(s.connection.proxyBypass, r.proxyBypass);
    EXPECT_EQ(s.connection.connectTimeoutMs, int(r.connectTimeout));
    EXPECT_EQ(s.connection.connectRetries, int(r.connectRetries));
    EXPECT_EQ(s.connection.connectBackoffMs, int(r.connectBackoff));
    EXPECT_EQ(s.connection.controlTimeoutMs, int(r.controlTimeout));
    EXPECT_EQ(s.connection.dataTimeoutMs, int(r.dataTimeout));
    EXPECT_EQ(s.connection.host, r.host);
    // The port is kept to its low 16 bits: 65557 in the document would become 21.
    EXPECT_EQ(s.connection.port, r.port & 0xFFFF);
    EXPECT_EQ(s.connection.user, r.user);
    EXPECT_EQ(s.connection.password, r.password);
    EXPECT_EQ(s.connection.passive, int(r.passive));
    EXPECT_EQ(s.cacheHostListings, int(r.cacheHostListings));
    EXPECT_EQ(s.mirror.localFolder, r.localFolder);
    EXPECT_EQ(s.mirror.hostFolder, r.hostFolder);
    EXPECT_EQ(s.mirror.referenceSide, int(r.referenceSide));
    EXPECT_EQ(s.mirror.targetCase, int(r.targetCase));
    EXPECT_EQ(s.mirror.caseConversion, int(r.caseConversion));
    EXPECT_EQ(s.mirror.changeDetection, int(r.changeDetection));
    EXPECT_EQ(s.mirror.reserved1, int(r.reserved1));
    EXPECT_EQ(s.mirror.reserved2, int(r.reserved2));
    EXPECT_EQ(s.mirror.reserved3, int(r.reserved3));
    EXPECT_EQ(s.mirror.reserved4, int(r.reserved4));
    EXPECT_EQ(s.mirror.noCopyToHost, int(r.noCopyToHost));
    EXPECT_EQ(s.mirror.noCopyToLocal, int(r.noCopyToLocal));
    EXPECT_EQ(s.mirror.noDeleteFiles, int(r.noDeleteFiles));
    EXPECT_EQ(s.mirror.noDeleteDirs, int(r.noDeleteDirs));
    EXPECT_EQ(s.mirror.noTimeAdjust, int(r.noTimeAdjust));
    EXPECT_EQ(s.mirror.timeDifference, r.timeDifference);
    EXPECT_EQ(s.mirror.timeTolerance, int(r.timeTolerance));
    EXPECT_EQ(s.mirror.clusterSize, int(r.clusterSize));
    EXPECT_EQ(s.mirror.lockCheck, int(r.lockCheck));
    EXPECT_EQ(s.mirror.lockFileName, r.lockFileName);
    EXPECT_EQ(s.mirror.jointWorkPort, int(r.jointWorkPort));
    EXPECT_EQ(s.mirror.asciiTypes, r.asciiTypes);
    EXPECT_EQ(s.mirror.exclusionFileName, r.exclusionFileName);
    EXPECT_EQ(s.mirror.setPcClock, int(r.setPcClock));
    EXPECT_EQ(s.mirror.excludedNames, r.excludedNames);
    EXPECT_EQ(s.mirror.caseExemptTypes, r.caseExemptTypes);
    EXPECT_EQ(s.mirror.permissionTypes, r.permissionTypes);
    EXPECT_EQ(s.mirror.permissionNumber, int(r.permissionNumber));
    EXPECT_EQ(s.mirror.ignoreTransferErrors, int(r.ignoreTransferErrors));
    EXPECT_EQ(s.mirror.includeDoubleByteNames, int(r.includeDoubleByteNames));
    EXPECT_EQ(d.registeredName, r.registeredName);
    EXPECT_EQ(d.purposeIndex, int(r.purposeIndex));
    EXPECT_EQ(d.capacity, r.capacity);
    EXPECT_EQ(d.nextSitePath, r.nextSitePath);
    EXPECT_EQ(d.quitWhenNoNextSite, int(r.quitWhenNoNextSite));
}

// A site and document that a failed read must not leave behind.
void Dirty(SiteRecord& site, SiteDocumentFields& doc) {
    // Any of these values seen after a failed read shows that the old contents were not cleared;
    // `loaded` is set to true because a failed read must turn it to false.
    site.mirror.localFolder = "/old";
    site.connection.host = "old.example";
    site.cacheHostListings = 0;
    doc.registeredName = "old";
    doc.loaded = true;
}

// A default RawSiteDocument stands for the new site's values. `loaded` is checked apart, as
// ExpectFields does not cover it.
void ExpectNewEmptySite(const SiteRecord& site, const SiteDocumentFields& doc) {
    ExpectFields(site, doc, RawSiteDocument());
    EXPECT_FALSE(doc.loaded);
}

} // namespace

TEST(SiteDocument, ReadsEveryFieldFromItsPlaceAndWritesTheSameBytes) {
    const RawSiteDocument raw = RawSiteDocument::Distinct();
    SiteRecord site;
    SiteDocumentFields doc;
    // The old entry shows that a read starts its messages afresh instead of adding to them.
    Messages messages{"stale"};
    ASSERT_TRUE(ReadSiteDocument(raw.Bytes(), site, doc, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(doc.loaded);
    ExpectFields(site, doc, raw);
    EXPECT_EQ(WriteSiteDocument(site, doc), raw.Bytes());
}

TEST(SiteDocument, NewSiteWithPasswordRoundTrips) {
    SiteRecord site;
    SiteDocumentFields doc;
    site.connection.password = "pass word";
    RawSiteDocument expected;
    expected.password = "pass word";
    const std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes, expected.Bytes());

    SiteRecord back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    ExpectFields(back, backDoc, expected);
}

TEST(SiteDocument, EachSchemaReadsItsFieldsAndLeavesLaterOnesAtTheirDefaults) {
    const RawSiteDocument defaults;
    // Each step below undoes the fields a schema did not yet have. Schema 6, for example, keeps
    // caseExemptTypes and passive but loses permissionTypes, permissionNumber,
    // ignoreTransferErrors and includeDoubleByteNames.
    for (std::uint16_t schema = 0; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        RawSiteDocument raw = RawSiteDocument::Distinct();
        raw.schema = schema;
        RawSiteDocument expected = raw;
        if (schema < 5)
            expected.caseExemptTypes = defaults.caseExemptTypes;
        if (schema < 6)
            expected.passive = 0;
        if (schema < 7) {
            expected.permissionTypes = defaults.permissionTypes;
            expected.permissionNumber = 755;
        }
        if (schema < 8)
            expected.ignoreTransferErrors = 0;
        if (schema < 9)
            expected.includeDoubleByteNames = 0;
        SiteRecord site;
        SiteDocumentFields doc;
        Dirty(site, doc);
        Messages messages;
        ASSERT_TRUE(ReadSiteDocument(raw.Bytes(), site, doc, messages));
        ExpectFields(site, doc, expected);

        // Saved again, it is a current document.
        expected.schema = 9;
        EXPECT_EQ(WriteSiteDocument(site, doc), expected.Bytes());
    }
}

TEST(SiteDocument, WithoutMarkerTheCapacityWasInMegabytes) {
    // Without the marker the capacity is multiplied by 1048576 in 32 bits: 2 gives 2097152, 4096
    // gives exactly 2 to the power 32 and so 0, and 4097 leaves 1048576. With any of the tested
    // markers the number is taken as it stands.
    struct Case {
        bool hasMarker;
        std::uint32_t marker, capacity, expected;
    } cases[] = {
        {false, 0, 2, 2097152},
        {false, 0, 4096, 0}, // 32-bit arithmetic, as the old program had
                             // it
        {false, 0, 4097, 1048576},
        {true, 1, 2, 2},
        {true, 8, 2, 2},
        {true, 12345, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        RawSiteDocument raw = RawSiteDocument::Distinct();
        raw.hasMarker = c.hasMarker;
        raw.marker = c.marker;
        raw.capacity = c.capacity;
        SiteRecord site;
        SiteDocumentFields doc;
        Messages messages;
        ASSERT_TRUE(ReadSiteDocument(raw.Bytes(), site, doc, messages));
        EXPECT_EQ(doc.capacity, c.expected);
        EXPECT_EQ(doc.registeredName, raw.registeredName);
    }
}

TEST(SiteDocument, RefusedDocumentsGiveTheirMessagesAndANewEmptySite) {
    const std::string valid = RawSiteDocument::Distinct().Bytes();
    auto with = [](auto change) {
        RawSiteDocument raw = RawSiteDocument::Distinct();
        change(raw);
        return raw.Bytes();
    };
    // The first 22 bytes are the 18 up to the end of the class name and one 4-byte number, so what
    // is appended stands where the proxy host's length is read. 0xFF announces a 16-bit length,
    // here 0x012C = 300 with the low byte first; 0xFFFF in that place announces a 32-bit length,
    // here 0xFFFFFFFF.
    struct Case {
        const char* what;
        std::string bytes;
        Messages messages;
    } cases[] = {
        {"schema 10", with([](auto& r) { r.schema = 10; }), {kTooNew, kUnexpected}},
        {"schema 0xFFFF", with([](auto& r) { r.schema = 0xFFFF; }), {kTooNew, kUnexpected}},
        {"old-class tag", with([](auto& r) { r.tag = 0x8001; }), {kUnexpected}},
        {"other class", with([](auto& r) { r.className = "CSyncFtpSitX"; }), {kUnexpected}},
        {"longer class", with([](auto& r) { r.className = "CSyncFtpSites"; }), {kUnexpected}},
        {"schema 10, other class",
         with([](auto& r) {
             // Both are wrong, yet only kUnexpected is expected: a foreign class outweighs the
             // schema, so a file of another kind is not called too new.
             r.schema = 10;
             r.className = "CFtp";
         }),
         {kUnexpected}},
        {"empty", "", {kTooOld, kUnexpected}},
        // A 300-byte proxy host where the file has only a few bytes left.
        {"string past the end",
         valid.substr(0, 22) + "\xFF\x2C\x01" + "abc",
         {kTooOld, kUnexpected}},
        {"4 GB string",
         valid.substr(0, 22) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 7),
         {kTooOld, kUnexpected}},
        {"code page 932 lead byte alone",
         with([](auto& r) { r.hostFolder = "\x81"; }),
         {kUnexpected}},
        {"not UTF-8 under marker 9",
         with([](auto& r) {
             // Marker 9 says that the strings are UTF-8, where the bytes 0xFF and 0xFE cannot
             // occur.
             r.marker = 9;
             r.user = "\xFF\xFE";
         }),
         {kUnexpected}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SiteRecord site;
        SiteDocumentFields doc;
        Dirty(site, doc);
        Messages messages;
        EXPECT_FALSE(ReadSiteDocument(c.bytes, site, doc, messages));
        EXPECT_EQ(messages, c.messages);
        ExpectNewEmptySite(site, doc);
    }
}

TEST(SiteDocument, CutAtAnyByteFailsCleanly) {
    const std::string valid = RawSiteDocument::Distinct().Bytes();
    // The marker is the last 4 bytes. A cut exactly before it gives the oldest form, which is
    // valid; 1 to 3 bytes of it make a damaged file; anything shorter has lost part of the header
    // or fields and counts as too old.
    const std::size_t markerAt = valid.size() - 4;
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        SiteRecord site;
        SiteDocumentFields doc;
        Dirty(site, doc);
        Messages messages;
        const bool ok = ReadSiteDocument(valid.substr(0, length), site, doc, messages);
        if (length == markerAt) {
            EXPECT_TRUE(ok) << "the oldest form has no marker";
            continue;
        }
        EXPECT_FALSE(ok);
        // Inside the marker the file is damaged rather than old.
        const Messages expected =
            length < markerAt ? Messages{kTooOld, kUnexpected} : Messages{kUnexpected};
        EXPECT_EQ(messages, expected);
        ExpectNewEmptySite(site, doc);
    }
}

TEST(SiteDocument, RandomBytesNeverCrashAndFailToANewSite) {
    std::mt19937 random(20240101);
    // Half the rounds begin with a valid class header; without it random bytes would nearly always
    // be refused there, and the reading of the fields would go untested.
    const std::string header = RawSiteDocument().Bytes().substr(0, 18);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = round % 2 ? header : std::string();
        const std::size_t length = random() % 400;
        // 0xFF is made frequent because it opens the longer string length forms.
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>(random() % 8 == 0 ? 0xFF : random());
        SiteRecord site;
        SiteDocumentFields doc;
        Messages messages;
        // A round may happen to be readable, so success is allowed and only a refusal is checked.
        if (!ReadSiteDocument(bytes, site, doc, messages)) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), kUnexpected);
            ExpectNewEmptySite(site, doc);
        }
    }
}

TEST(SiteDocument, LongStringsUseTheirLengthForms) {
    SiteRecord site;
    SiteDocumentFields doc;
    // 254 is the longest text whose length fits the single byte, since 0xFF is the sign for a
    // longer form; 300 therefore takes three bytes, 0xFF and then 0x2C 0x01.
    site.connection.password = std::string(300, 'p');
    doc.registeredName = std::string(254, 'n');
    RawSiteDocument expected;
    expected.password = site.connection.password;
    expected.registeredName = doc.registeredName;
    const std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes, expected.Bytes());
    EXPECT_NE(bytes.find("\xFF\x2C\x01" + RawSiteDocument::Scramble(site.connection.password)),
              std::string::npos);
    EXPECT_NE(bytes.find("\xFE" + doc.registeredName), std::string::npos);

    SiteRecord back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    ExpectFields(back, backDoc, expected);
}

TEST(SiteDocument, PasswordWhoseScrambledByteIsZero) {
    // ﾏ is 0xCF in code page 932; the first offset 49 turns it into 0.
    SiteRecord site;
    SiteDocumentFields doc;
    site.connection.password = "ﾏa";
    const std::string bytes = WriteSiteDocument(site, doc);
    // The length is 2, since ﾏ takes one byte in the code page, and 'a' keeps its 0x61 because the
    // second offset is 0. The size 3 is given because the zero byte would otherwise end the
    // literal.
    EXPECT_NE(bytes.find(std::string("\x02\x00\x61", 3)), std::string::npos);
    SiteRecord back;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, doc, messages));
    EXPECT_EQ(back.connection.password, "ﾏa");
}

TEST(SiteDocument, StringsAreCodePage932UnlessOneCannotBe) {
    SiteRecord site;
    SiteDocumentFields doc;
    doc.registeredName = "ｻｲﾄ日本";
    site.connection.password = "日本";
    std::string bytes = WriteSiteDocument(site, doc);
    // Marker 8 goes with code page 932. The name is then 7 bytes long: three half-width kana of
    // one byte and two kanji of two.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x08\0\0\0", 4));
    EXPECT_NE(bytes.find("\x07\xBB\xB2\xC4\x93\xFA\x96\x7B"), std::string::npos);

    // The ü has no place in code page 932, so the whole document turns to UTF-8 and its marker to
    // 9. The unchanged name now takes 15 bytes (0x0F), 5 characters of 3, and Müller takes 7.
    site.mirror.hostFolder = "Müller";
    bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x09\0\0\0", 4));
    EXPECT_NE(bytes.find("\x0F" + doc.registeredName), std::string::npos);
    EXPECT_NE(bytes.find("\x07Müller"), std::string::npos);

    SiteRecord back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    EXPECT_EQ(back.mirror.hostFolder, "Müller");
    EXPECT_EQ(back.connection.password, "日本");
    EXPECT_EQ(backDoc.registeredName, "ｻｲﾄ日本");
}

TEST(SiteDocumentFile, SavesAndLoadsAndReportsFileErrorsApart) {
    TempDir dir;
    SiteRecord site;
    SiteDocumentFields doc;
    site.connection.host = "ftp.example.jp";
    Messages messages;
    ASSERT_TRUE(SaveSiteDocument(dir / "a.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "a.vlt"), WriteSiteDocument(site, doc));

    SiteRecord back;
    SiteDocumentFields backDoc;
    // Set to a wrong value first, so that None afterwards can only come from the call.
    SiteFileError error = SiteFileError::Format;
    ASSERT_TRUE(LoadSiteDocument(dir / "a.vlt", back, backDoc, messages, &error));
    EXPECT_EQ(error, SiteFileError::None);
    EXPECT_EQ(back.connection.host, "ftp.example.jp");

    for (const std::string& path : {dir / "missing.vlt", dir.Path()}) {
        Dirty(back, backDoc);
        EXPECT_FALSE(LoadSiteDocument(path, back, backDoc, messages, &error));
        EXPECT_EQ(error, SiteFileError::FileSystem);
        // The program's message comes first, the system's reason after it.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。\n(" + path + ": ", 0), 0u)
            << messages[0];
        EXPECT_EQ(messages[0].back(), ')');
        ExpectNewEmptySite(back, backDoc);
    }

    // Its first two bytes already differ from the class tag, so it is refused as foreign, not as
    // cut short, though it has only 10 bytes.
    WriteFile(dir / "bad.vlt", "not a site");
    EXPECT_FALSE(LoadSiteDocument(dir / "bad.vlt", back, backDoc, messages, &error));
    EXPECT_EQ(error, SiteFileError::Format);
    EXPECT_EQ(messages, Messages{kUnexpected});

    EXPECT_FALSE(SaveSiteDocument(dir / "no/such/folder/a.vlt", site, doc, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。\n(", 0), 0u);

    // A read-only document stays as it is, whoever saves (the tests may run as root).
    WriteFile(dir / "kept.vlt", "the owner's");
    // For root the system lets a write to a 0444 file through, so the refusal has to come from
    // looking at the mode itself.
    ASSERT_EQ(::chmod((dir / "kept.vlt").c_str(), 0444), 0);
    EXPECT_FALSE(SaveSiteDocument(dir / "kept.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "kept.vlt"), "the owner's");
    EXPECT_EQ(messages, (Messages{"ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。\n(" + dir / "kept.vlt" +
                                  ": Permission denied)"}));
}

TEST(SiteDocumentFile, SavingReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    TempDir dir;
    SiteRecord site;
    SiteDocumentFields doc;
    Messages messages;
    ASSERT_TRUE(SaveSiteDocument(dir / "new.vlt", site, doc, messages));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.vlt").c_str(), &info), 0);
    // A new document is for its owner alone, as it can hold the site's password.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    WriteFile(dir / "real.vlt", "old");
    // A mode unlike the 0600 of a new file shows that the old one is kept and not replaced by the
    // default.
    ASSERT_EQ(::chmod((dir / "real.vlt").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.vlt", (dir / "link.vlt").c_str()), 0);
    site.connection.user = "u";
    ASSERT_TRUE(SaveSiteDocument(dir / "link.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "real.vlt"), WriteSiteDocument(site, doc));
    struct stat link {};
    // lstat looks at the link itself where stat would follow it. Putting a new file in place of
    // the link's own name would have left a plain file here and real.vlt with its old text.
    ASSERT_EQ(::lstat((dir / "link.vlt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::stat((dir / "real.vlt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}
