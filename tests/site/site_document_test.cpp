#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include "cli/raw_site_document.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace {

const std::string kTooNew = "このﾌｧｲﾙを読むには新しいﾊﾞｰｼﾞｮﾝのVeltraneが必要です。";
const std::string kTooOld = "ﾊﾞｰｼﾞｮﾝが古すぎるのでこのﾌｧｲﾙは読めません。新規作成してください。";
const std::string kUnexpected = "予期しないﾌｧｲﾙ形式です。";
using Messages = std::vector<std::string>;

// Checks every field by its own name against the document the bytes were built from.
void ExpectFields(const CSyncFtpSite& s, const SiteDocumentFields& d, const RawSiteDocument& r) {
    EXPECT_EQ(s.m_nAccessType, int(r.accessType));
    EXPECT_EQ(s.m_strProxyHost, r.proxyHost);
    EXPECT_EQ(s.m_nProxyPort, int(r.proxyPort));
    EXPECT_EQ(s.m_strProxyBypass, r.proxyBypass);
    EXPECT_EQ(s.m_nConnectTimeout, int(r.connectTimeout));
    EXPECT_EQ(s.m_nConnectRetries, int(r.connectRetries));
    EXPECT_EQ(s.m_nConnectBackoff, int(r.connectBackoff));
    EXPECT_EQ(s.m_nControlTimeout, int(r.controlTimeout));
    EXPECT_EQ(s.m_nDataTimeout, int(r.dataTimeout));
    EXPECT_EQ(s.m_strHost, r.host);
    EXPECT_EQ(s.m_nPort, r.port & 0xFFFF);
    EXPECT_EQ(s.m_strUser, r.user);
    EXPECT_EQ(s.m_strPassword, r.password);
    EXPECT_EQ(s.m_bPassive, int(r.passive));
    EXPECT_EQ(s.m_bCacheHostListings, int(r.cacheHostListings));
    EXPECT_EQ(s.m_strLocalFolder, r.localFolder);
    EXPECT_EQ(s.m_strHostFolder, r.hostFolder);
    EXPECT_EQ(s.m_nReferenceSide, int(r.referenceSide));
    EXPECT_EQ(s.m_nTargetCase, int(r.targetCase));
    EXPECT_EQ(s.m_bCaseConversion, int(r.caseConversion));
    EXPECT_EQ(s.m_nChangeDetection, int(r.changeDetection));
    EXPECT_EQ(s.m_nReserved1, int(r.reserved1));
    EXPECT_EQ(s.m_nReserved2, int(r.reserved2));
    EXPECT_EQ(s.m_nReserved3, int(r.reserved3));
    EXPECT_EQ(s.m_nReserved4, int(r.reserved4));
    EXPECT_EQ(s.m_bNoCopyToHost, int(r.noCopyToHost));
    EXPECT_EQ(s.m_bNoCopyToLocal, int(r.noCopyToLocal));
    EXPECT_EQ(s.m_bNoDeleteFiles, int(r.noDeleteFiles));
    EXPECT_EQ(s.m_bNoDeleteDirs, int(r.noDeleteDirs));
    EXPECT_EQ(s.m_bNoTimeAdjust, int(r.noTimeAdjust));
    EXPECT_EQ(s.m_strTimeDifference, r.timeDifference);
    EXPECT_EQ(s.m_nTimeTolerance, int(r.timeTolerance));
    EXPECT_EQ(s.m_nClusterSize, int(r.clusterSize));
    EXPECT_EQ(s.m_bLockCheck, int(r.lockCheck));
    EXPECT_EQ(s.m_strLockFileName, r.lockFileName);
    EXPECT_EQ(s.m_nJointWorkPort, int(r.jointWorkPort));
    EXPECT_EQ(s.m_strAsciiTypes, r.asciiTypes);
    EXPECT_EQ(s.m_strExclusionFileName, r.exclusionFileName);
    EXPECT_EQ(s.m_bSetPcClock, int(r.setPcClock));
    EXPECT_EQ(s.m_strExcludedNames, r.excludedNames);
    EXPECT_EQ(s.m_strCaseExemptTypes, r.caseExemptTypes);
    EXPECT_EQ(s.m_strPermissionTypes, r.permissionTypes);
    EXPECT_EQ(s.m_nPermissionNumber, int(r.permissionNumber));
    EXPECT_EQ(s.m_bIgnoreTransferErrors, int(r.ignoreTransferErrors));
    EXPECT_EQ(s.m_bIncludeDoubleByteNames, int(r.includeDoubleByteNames));
    EXPECT_EQ(d.registeredName, r.registeredName);
    EXPECT_EQ(d.purposeIndex, int(r.purposeIndex));
    EXPECT_EQ(d.capacity, r.capacity);
    EXPECT_EQ(d.nextSitePath, r.nextSitePath);
    EXPECT_EQ(d.quitWhenNoNextSite, int(r.quitWhenNoNextSite));
}

// A site and document that a failed read must not leave behind.
void Dirty(CSyncFtpSite& site, SiteDocumentFields& doc) {
    site.m_strLocalFolder = "/old";
    site.m_strHost = "old.example";
    site.m_bCacheHostListings = 0;
    doc.registeredName = "old";
    doc.loaded = true;
}

void ExpectNewEmptySite(const CSyncFtpSite& site, const SiteDocumentFields& doc) {
    ExpectFields(site, doc, RawSiteDocument());
    EXPECT_FALSE(doc.loaded);
}

} // namespace

TEST(SiteDocument, ReadsEveryFieldFromItsPlaceAndWritesTheSameBytes) {
    const RawSiteDocument raw = RawSiteDocument::Distinct();
    CSyncFtpSite site;
    SiteDocumentFields doc;
    Messages messages{"stale"};
    ASSERT_TRUE(ReadSiteDocument(raw.Bytes(), site, doc, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(doc.loaded);
    ExpectFields(site, doc, raw);
    EXPECT_EQ(WriteSiteDocument(site, doc), raw.Bytes());
}

TEST(SiteDocument, NewSiteWithPasswordRoundTrips) {
    CSyncFtpSite site;
    SiteDocumentFields doc;
    site.m_strPassword = "pass word";
    RawSiteDocument expected;
    expected.password = "pass word";
    const std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes, expected.Bytes());

    CSyncFtpSite back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    ExpectFields(back, backDoc, expected);
}

TEST(SiteDocument, EachSchemaReadsItsFieldsAndLeavesLaterOnesAtTheirDefaults) {
    const RawSiteDocument defaults;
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
        CSyncFtpSite site;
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
        CSyncFtpSite site;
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
             r.marker = 9;
             r.user = "\xFF\xFE";
         }),
         {kUnexpected}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSyncFtpSite site;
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
    const std::size_t markerAt = valid.size() - 4;
    for (std::size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        CSyncFtpSite site;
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
    const std::string header = RawSiteDocument().Bytes().substr(0, 18);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = round % 2 ? header : std::string();
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>(random() % 8 == 0 ? 0xFF : random());
        CSyncFtpSite site;
        SiteDocumentFields doc;
        Messages messages;
        if (!ReadSiteDocument(bytes, site, doc, messages)) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back(), kUnexpected);
            ExpectNewEmptySite(site, doc);
        }
    }
}

TEST(SiteDocument, LongStringsUseTheirLengthForms) {
    CSyncFtpSite site;
    SiteDocumentFields doc;
    site.m_strPassword = std::string(300, 'p');
    doc.registeredName = std::string(254, 'n');
    RawSiteDocument expected;
    expected.password = site.m_strPassword;
    expected.registeredName = doc.registeredName;
    const std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes, expected.Bytes());
    EXPECT_NE(bytes.find("\xFF\x2C\x01" + RawSiteDocument::Scramble(site.m_strPassword)),
              std::string::npos);
    EXPECT_NE(bytes.find("\xFE" + doc.registeredName), std::string::npos);

    CSyncFtpSite back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    ExpectFields(back, backDoc, expected);
}

TEST(SiteDocument, PasswordWhoseScrambledByteIsZero) {
    // ﾏ is 0xCF in code page 932; the first offset 49 turns it into 0.
    CSyncFtpSite site;
    SiteDocumentFields doc;
    site.m_strPassword = "ﾏa";
    const std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_NE(bytes.find(std::string("\x02\x00\x61", 3)), std::string::npos);
    CSyncFtpSite back;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, doc, messages));
    EXPECT_EQ(back.m_strPassword, "ﾏa");
}

TEST(SiteDocument, StringsAreCodePage932UnlessOneCannotBe) {
    CSyncFtpSite site;
    SiteDocumentFields doc;
    doc.registeredName = "ｻｲﾄ日本";
    site.m_strPassword = "日本";
    std::string bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x08\0\0\0", 4));
    EXPECT_NE(bytes.find("\x07\xBB\xB2\xC4\x93\xFA\x96\x7B"), std::string::npos);

    site.m_strHostFolder = "Müller";
    bytes = WriteSiteDocument(site, doc);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x09\0\0\0", 4));
    EXPECT_NE(bytes.find("\x0F" + doc.registeredName), std::string::npos);
    EXPECT_NE(bytes.find("\x07Müller"), std::string::npos);

    CSyncFtpSite back;
    SiteDocumentFields backDoc;
    Messages messages;
    ASSERT_TRUE(ReadSiteDocument(bytes, back, backDoc, messages));
    EXPECT_EQ(back.m_strHostFolder, "Müller");
    EXPECT_EQ(back.m_strPassword, "日本");
    EXPECT_EQ(backDoc.registeredName, "ｻｲﾄ日本");
}

TEST(SiteDocumentFile, SavesAndLoadsAndReportsFileErrorsApart) {
    TempDir dir;
    CSyncFtpSite site;
    SiteDocumentFields doc;
    site.m_strHost = "ftp.example.jp";
    Messages messages;
    ASSERT_TRUE(SaveSiteDocument(dir / "a.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "a.vlt"), WriteSiteDocument(site, doc));

    CSyncFtpSite back;
    SiteDocumentFields backDoc;
    SiteFileError error = SiteFileError::Format;
    ASSERT_TRUE(LoadSiteDocument(dir / "a.vlt", back, backDoc, messages, &error));
    EXPECT_EQ(error, SiteFileError::None);
    EXPECT_EQ(back.m_strHost, "ftp.example.jp");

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

    WriteFile(dir / "bad.vlt", "not a site");
    EXPECT_FALSE(LoadSiteDocument(dir / "bad.vlt", back, backDoc, messages, &error));
    EXPECT_EQ(error, SiteFileError::Format);
    EXPECT_EQ(messages, Messages{kUnexpected});

    EXPECT_FALSE(SaveSiteDocument(dir / "no/such/folder/a.vlt", site, doc, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。\n(", 0), 0u);

    // A read-only document stays as it is, whoever saves (the tests may run as root).
    WriteFile(dir / "kept.vlt", "the owner's");
    ASSERT_EQ(::chmod((dir / "kept.vlt").c_str(), 0444), 0);
    EXPECT_FALSE(SaveSiteDocument(dir / "kept.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "kept.vlt"), "the owner's");
    EXPECT_EQ(messages, (Messages{"ﾄﾞｷｭﾒﾝﾄを保存することに失敗しました。\n(" + dir / "kept.vlt" +
                                  ": Permission denied)"}));
}

TEST(SiteDocumentFile, SavingReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    TempDir dir;
    CSyncFtpSite site;
    SiteDocumentFields doc;
    Messages messages;
    ASSERT_TRUE(SaveSiteDocument(dir / "new.vlt", site, doc, messages));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.vlt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    WriteFile(dir / "real.vlt", "old");
    ASSERT_EQ(::chmod((dir / "real.vlt").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real.vlt", (dir / "link.vlt").c_str()), 0);
    site.m_strUser = "u";
    ASSERT_TRUE(SaveSiteDocument(dir / "link.vlt", site, doc, messages));
    EXPECT_EQ(ReadFile(dir / "real.vlt"), WriteSiteDocument(site, doc));
    struct stat link {};
    ASSERT_EQ(::lstat((dir / "link.vlt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::stat((dir / "real.vlt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}
