// The comparison as a pure algorithm: two trees in memory, the rules, and the actions it takes.

#include "fake_sync_actions.h"
#include "fake_tree.h"
#include "ftp/prompter.h"
#include "site/directory_compare.h"
#include "site/folder_scope.h"
#include "site/transfer_confirmation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <utility>

namespace {

// Selects the entry point that Compare calls. With Local, entries found on the host alone are
// deleted; with Host, entries found on the PC alone are deleted; a BlackHole run uploads and
// deletes nothing.
enum class Reference { Local, Host, BlackHole };

// Answers every transfer confirmation (asked, with the built-in switches, before downloads and
// local deletions) and every message with the same answer.
class AnsweringPrompter : public Prompter {
  public:
    AnsweringPrompter(Answer confirm, Answer message) : m_confirm(confirm), m_message(message) {}

    // Keeps the text before answering, so that a row's says can be looked up in it after the run;
    // icon and buttons have no influence on the answer.
    Answer Message(const std::string& text, Icon, Buttons) override {
        messages.push_back(text);
        return m_message;
    }
    bool AskPassword(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    // Sets yesToAll to false so that an answer counts for its own question alone and is not
    // carried over to the transfers after it.
    Answer ConfirmTransfer(const TransferQuestion&, bool& yesToAll) override {
        yesToAll = false;
        return m_confirm;
    }

    std::vector<std::string> messages;

  private:
    Answer m_confirm, m_message;
};

// A comparison of two trees: the fake actions, a prompter and the stop flag around it.
struct Comparison {
    // The actions and the comparison get the member rules and not the argument, which may be a
    // temporary such as SyncRules() that is gone after the declaration. The defaults give a run
    // that is not stopped, has no folder on disk and hears Yes to everything.
    Comparison(const char* localTree, const char* hostTree, const SyncRules& syncRules,
               const std::string& diskFolder = kNoDiskFolder,
               Prompter::Answer confirm = Prompter::AnswerYes,
               Prompter::Answer message = Prompter::AnswerYes, int stopped = 0)
        : local(localTree), host(hostTree), rules(syncRules),
          actions(local, host, rules, diskFolder), prompter(confirm, message), stop(stopped),
          compare(rules, actions, confirmation, &prompter, stop) {}

    // The actions change these trees in place, so a test reads the result from here. They stand
    // first because members are constructed in declaration order and the actions are built on
    // them.
    FakeTree local, host;
    const SyncRules rules;
    FakeSyncActions actions;
    AnsweringPrompter prompter;
    CTransferConfirmation confirmation;
    const std::atomic<int> stop;
    CDirectoryCompare compare;
};

// One row of the table. A row names only the fields that differ from the defaults, and designated
// initialisers must keep the order of declaration here, so moving a field can break rows. A row
// without actions is a claim too: the run must then take none.
struct CompareCase {
    const char* name;
    Reference reference = Reference::Local;
    SyncRules rules{};
    // Trees are written as names parted by spaces, a folder ending in a slash. After a colon comes
    // the size, after @ the time in minutes, or in seconds with a final s, and after a comma a
    // flag: A for the archive bit, L for a link, U for a folder whose listing has unreadable
    // lines. So a.htm:7@10 has size 7 and minute 10, and b@60s equals b@1.
    const char* local = "";
    const char* host = "";
    // The whole record of actions in the order taken, with paths from the root; an action made to
    // fail is recorded with "failed" at its end. The order is part of the check.
    std::vector<std::string> actions{};
    bool completes = true;
    // Action lines (or steps: "list host /a") that fail.
    std::vector<std::string> failing{};
    // Answer to each transfer question: No skips the entry and the run still completes, Cancel
    // ends it.
    Prompter::Answer confirm = Prompter::AnswerYes;
    // Answer to a message; No ends a black hole run that meets a folder, where Yes passes the
    // folder over.
    Prompter::Answer message = Prompter::AnswerYes;
    // Checked when given.
    const char* localAfter = nullptr;
    // Null leaves the tree unchecked, while an empty text demands that nothing is left in it, as
    // in HostFolderMissingLocallyIsDeletedWhole.
    const char* hostAfter = nullptr;
    // Folders, as paths from the root, that the comparison reports as not fully read. Compared in
    // every row, so a row that names none expects an empty list.
    std::vector<std::string> incomplete{};
    // A text that a log line or a message holds.
    const char* says = nullptr;
    // A watch pass's scope: its folders, and files written in them (folder, name).
    std::vector<std::string> scope{};
    // The folder is relative to the root, so an empty one is the root itself. A file named here
    // counts as newer even within the tolerance, which is how a.htm gets uploaded over one of
    // equal time.
    std::vector<std::pair<std::string, std::string>> written{};
    // The text of the root folder's exclusion file, kExclusionFile.
    const char* exclusions = nullptr;
};

// Serves as the name in the rules and as the file written to disk. The rows that use it also list
// it in their local tree, to show that the file itself is not uploaded.
constexpr char kExclusionFile[] = "exclude.txt";

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of
// CompareCase. It makes a failing row appear under its name instead of as raw bytes.
void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

// Leaves targetCase at its default, which the rows show to be lower case: INDEX.HTM becomes
// index.htm.
SyncRules CaseLower() {
    SyncRules rules;
    rules.caseConversion = true;
    return rules;
}

// The parameter is a plain function pointer, so only lambdas without captures can be passed.
SyncRules With(void (*change)(SyncRules&)) {
    SyncRules rules;
    change(rules);
    return rules;
}

const CompareCase kCases[] = {
    // Files each way, local reference.
    {.name = "NewLocalFileIsUploaded",
     .local = "a.htm:3@5",
     .actions = {"upload /a.htm"},
     .hostAfter = "a.htm:3@5"},
    {.name = "NewerLocalFileIsUploaded",
     .local = "a.htm@10",
     .host = "a.htm@0",
     .actions = {"upload /a.htm"}},
    {.name = "EqualFilesAreLeftAlone", .local = "a.htm:5@3", .host = "a.htm:5@3"},
    {.name = "NewerHostFileIsDownloadedEvenWithTheLocalReference",
     .local = "a.htm@0",
     .host = "a.htm:7@10",
     .actions = {"download /a.htm"},
     .localAfter = "a.htm:7@10"},
    {.name = "HostFileMissingLocallyIsDeleted",
     .local = "a.htm",
     .host = "a.htm x.htm",
     .actions = {"delete host file /x.htm"},
     .hostAfter = "a.htm"},
    {.name = "HostFolderMissingLocallyIsDeletedWhole",
     .host = "old/a.htm old/b/c.htm",
     .actions = {"delete host dir /old"},
     .hostAfter = ""},
    {.name = "NewFolderExistsOnTheHostBeforeItsFiles",
     .local = "c/x.htm c/d/y.htm",
     .actions = {"mkdir host /c", "mkdir host /c/d", "upload /c/d/y.htm", "upload /c/x.htm"},
     .hostAfter = "c/ c/d/ c/d/y.htm c/x.htm"},
    {.name = "PairedFoldersAreComparedInside",
     .local = "a/b.htm@5 a/c.htm",
     .host = "a/b.htm a/c.htm a/z.htm",
     .actions = {"upload /a/b.htm", "delete host file /a/z.htm"}},
    {.name = "FolderOnOneSideAndFileOnTheOtherEndsTheComparison",
     .local = "x/ y.htm",
     .host = "x",
     .completes = false,
     .says = "食い違っています"},

    // Order: by default a folder's deletions follow its copies; with delHostFirst they lead.
    {.name = "DeletionsFollowTheCopiesOfTheirFolder",
     .local = "a.htm@5 s/b.htm@5",
     .host = "a.htm s/b.htm s/old.htm z.htm",
     .actions = {"upload /s/b.htm", "delete host file /s/old.htm", "upload /a.htm",
                 "delete host file /z.htm"}},
    {.name = "DelHostFirstDeletesBeforeTheCopiesOfEachFolder",
     .rules = With([](SyncRules& r) { r.delHostFirst = true; }),
     .local = "a.htm@5 s/b.htm@5",
     .host = "a.htm s/b.htm s/old.htm z.htm",
     .actions = {"delete host file /z.htm", "delete host file /s/old.htm", "upload /s/b.htm",
                 "upload /a.htm"}},

    // Prohibitions.
    {.name = "NoCopyToHostCopiesNothingUp",
     .rules = With([](SyncRules& r) { r.noCopyToHost = true; }),
     .local = "a.htm@10 b.htm@0 new.htm n/x.htm",
     .host = "a.htm@0 b.htm@10",
     .actions = {"download /b.htm"}},
    {.name = "NoCopyToLocalKeepsAnOlderLocalFile",
     .rules = With([](SyncRules& r) { r.noCopyToLocal = true; }),
     .local = "a.htm@0",
     .host = "a.htm@10"},
    {.name = "NoDeleteFilesStillDeletesFolders",
     .rules = With([](SyncRules& r) { r.noDeleteFiles = true; }),
     .host = "old/ x.htm",
     .actions = {"delete host dir /old"}},
    {.name = "NoDeleteDirsStillDeletesFiles",
     .rules = With([](SyncRules& r) { r.noDeleteDirs = true; }),
     .host = "old/ x.htm",
     .actions = {"delete host file /x.htm"}},

    // Letter case.
    {.name = "WithoutCaseConversionNamesOfOtherCaseAreOtherFiles",
     .local = "A.htm",
     .host = "a.htm",
     .actions = {"upload /A.htm", "delete host file /a.htm"}},
    {.name = "LocalNameIsRenamedToItsCaseFormAndPaired",
     .rules = CaseLower(),
     .local = "INDEX.HTM@5",
     .host = "index.htm",
     .actions = {"rename local /INDEX.HTM -> /index.htm", "upload /index.htm"},
     .localAfter = "index.htm@5",
     .hostAfter = "index.htm@5"},
    {.name = "HostNameIsRenamedToItsCaseFormAndPaired",
     .rules = CaseLower(),
     .local = "x.htm",
     .host = "X.htm",
     .actions = {"rename host /X.htm -> /x.htm"},
     .hostAfter = "x.htm"},
    {.name = "BothSidesAreRenamedToTheCaseForm",
     .rules = CaseLower(),
     .local = "INDEX.HTM",
     .host = "INDEX.HTM",
     .actions = {"rename local /INDEX.HTM -> /index.htm", "rename host /INDEX.HTM -> /index.htm"}},
    {.name = "CaseRenameOverAnotherFileIsRefused",
     .rules = CaseLower(),
     .local = "A.htm@5 a.htm",
     .actions = {"upload /a.htm"},
     .localAfter = "A.htm@5 a.htm",
     .says = "両方そのままにします"},
    {.name = "CaseExemptTypeKeepsItsName",
     .rules = With([](SyncRules& r) {
         // Conversion alone would turn Main.class into main.class; the exempt type keeps it out,
         // so the upload goes under the local spelling.
         r.caseConversion = true;
         r.caseExemptTypes = ".class";
     }),
     .local = "Main.class",
     .actions = {"upload /Main.class"}},
    {.name = "HostReferenceRenamesOnTheHostThenCopiesDown",
     .reference = Reference::Host,
     .rules = CaseLower(),
     .host = "DOCS/a.htm INDEX.HTM",
     .actions = {"rename host /DOCS -> /docs", "mkdir local /docs", "download /docs/a.htm",
                 "rename host /INDEX.HTM -> /index.htm", "download /index.htm"},
     .localAfter = "docs/a.htm index.htm"},
    {.name = "HostReferenceLeavesASecondLocalSpellingWithANotice",
     .reference = Reference::Host,
     .rules = CaseLower(),
     .local = "A.htm a.htm",
     .host = "a.htm",
     .says = "矛盾しています"},

    // What the listings leave out or mark.
    {.name = "LinksAreLeftAloneOnBothSides",
     .local = "h.htm@5 l.htm,L lf/,L n.htm",
     .host = "h.htm,L hf/,L l.htm",
     .actions = {"upload /n.htm"},
     .hostAfter = "h.htm,L hf/,L l.htm n.htm"},
    {.name = "HiddenNamesAreLeftAlone",
     .local = ".secret .htaccess@5",
     .host = ".git/x .htaccess",
     .actions = {"upload /.htaccess"},
     .hostAfter = ".git/ .git/x .htaccess@5"},
    {.name = "NamesFailingThePlainNameTestAreLeftAlone", .local = "ｶﾅ.htm", .host = "漢字.htm"},
    {.name = "DoubleByteNamesIncludedAreCopiedAndDeleted",
     .rules = With([](SyncRules& r) { r.includeDoubleByteNames = true; }),
     .local = "ｶﾅ.htm",
     .host = "漢字.htm",
     .actions = {"upload /ｶﾅ.htm", "delete host file /漢字.htm"}},
    {.name = "ExcludedNamesAndPatternsAreNeitherCopiedNorDeleted",
     .rules = With([](SyncRules& r) {
         // One text holds several entries parted by semicolons. Here .bak holds back a.bak and
         // also b.BAK, so case is ignored, and CVS holds back the folder together with the file in
         // it.
         r.excludedNames = ".bak;CVS";
         // Case is ignored here as well: *.tmp covers the local x.TMP, which is not uploaded, and
         // the host's y.tmp, which is not deleted.
         r.excludePatterns = {"*.tmp"};
     }),
     .local = "a.bak CVS/x x.TMP",
     .host = "b.BAK y.tmp"},
    {.name = "HostFolderWithUnreadableLinesDeletesNothing",
     .local = "s/",
     .host = "s/,U s/x.htm z.htm",
     .actions = {"delete host file /z.htm"},
     .incomplete = {"/s"}},
    {.name = "HostReferenceWithUnreadableHostLinesDeletesNothingLocally",
     .reference = Reference::Host,
     .local = "d.htm",
     .host = "/,U a.htm",
     .actions = {"download /a.htm"},
     .incomplete = {"/"}},

    // Host reference.
    {.name = "HostReferenceCopiesBothWaysAndDeletesLocally",
     .reference = Reference::Host,
     .local = "a.htm@0 b.htm@5 d.htm old/f",
     .host = "a.htm@10 b.htm@0 c.htm n/x.htm",
     .actions = {"mkdir local /n", "download /n/x.htm", "download /a.htm", "upload /b.htm",
                 "download /c.htm", "delete local dir /old", "delete local file /d.htm"},
     .localAfter = "a.htm@10 b.htm@5 c.htm n/ n/x.htm"},
    {.name = "ConfirmationAnsweredNoSkips",
     .reference = Reference::Host,
     .local = "d.htm",
     .host = "c.htm",
     .confirm = Prompter::AnswerNo},
    {.name = "ConfirmationCancelledEndsTheComparison",
     .reference = Reference::Host,
     .local = "d.htm",
     .host = "c.htm",
     .completes = false,
     .confirm = Prompter::AnswerCancel},

    // Failing operations.
    {.name = "FailedUploadEndsTheComparison",
     .local = "a.htm b.htm",
     .actions = {"upload /a.htm failed"},
     .completes = false,
     .failing = {"upload /a.htm"}},
    {.name = "FailedUploadIsPassedOverWhenTransferErrorsAreIgnored",
     .rules = With([](SyncRules& r) { r.ignoreTransferErrors = true; }),
     .local = "a.htm b.htm",
     .actions = {"upload /a.htm failed", "upload /b.htm"},
     .failing = {"upload /a.htm"},
     .hostAfter = "b.htm"},
    {.name = "FailedDownloadEndsTheComparison",
     .reference = Reference::Host,
     .host = "a.htm b.htm",
     .actions = {"download /a.htm failed"},
     .completes = false,
     .failing = {"download /a.htm"}},
    {.name = "FailedDownloadIsPassedOverWhenTransferErrorsAreIgnored",
     .reference = Reference::Host,
     .rules = With([](SyncRules& r) { r.ignoreTransferErrors = true; }),
     .host = "a.htm b.htm",
     .actions = {"download /a.htm failed", "download /b.htm"},
     .failing = {"download /a.htm"}},
    {.name = "FailedDeletionEndsTheComparisonWhateverTheTransferErrorRule",
     .rules = With([](SyncRules& r) { r.ignoreTransferErrors = true; }),
     .host = "x.htm y.htm",
     .actions = {"delete host file /x.htm failed"},
     .completes = false,
     .failing = {"delete host file /x.htm"}},
    {.name = "FailedHostFolderCreationEndsTheComparison",
     .local = "c/x.htm d.htm",
     .actions = {"mkdir host /c failed"},
     .completes = false,
     .failing = {"mkdir host /c"}},
    {.name = "FailedCaseRenameEndsTheComparison",
     .rules = CaseLower(),
     .local = "A.htm b.htm",
     .actions = {"rename local /A.htm -> /a.htm failed"},
     .completes = false,
     .failing = {"rename local /A.htm -> /a.htm"}},
    {.name = "FailedListingEndsTheComparison",
     .local = "s/x.htm t.htm",
     .host = "s/",
     .completes = false,
     .failing = {"list host /s"}},

    // Time: tolerance in whole minutes, the host clock's difference, sizes within the tolerance.
    {.name = "ToleranceOfOneMinute",
     .local = "a@59s b@60s c@-61s",
     .host = "a b c",
     .actions = {"upload /b", "download /c"}},
    {.name = "ToleranceZeroUploadsEqualTimes",
     .rules = With([](SyncRules& r) { r.timeTolerance = 0; }),
     .local = "a",
     .host = "a",
     .actions = {"upload /a"}},
    {.name = "HostClockDifferenceIsTakenOut",
     .rules = With([](SyncRules& r) { r.timeDifference = 3600; }),
     .local = "a@0 b@0",
     .host = "a@60 b@0",
     .actions = {"upload /b"},
     .hostAfter = "a@60 b@60"},
    {.name = "SizeShowsAnEditWithinTheToleranceExceptForAsciiTypes",
     .rules = With([](SyncRules& r) { r.asciiTypes = ".txt"; }),
     .local = "a.htm:5 t.txt:5",
     .host = "a.htm:4 t.txt:4",
     .actions = {"upload /a.htm"}},
    {.name = "ArchiveBitDecidesWhenChangesAreDetectedByIt",
     .rules = With([](SyncRules& r) { r.changeDetection = 1; }),
     .local = "a.htm,A b.htm@10",
     .host = "a.htm@10 b.htm",
     .actions = {"upload /a.htm"},
     .localAfter = "a.htm b.htm@10"},

    // Black hole: upload only, by the archive bit; the host is never listed.
    {.name = "BlackHoleUploadsArchivedFilesOnly",
     .reference = Reference::BlackHole,
     .rules = With([](SyncRules& r) { r.changeDetection = 1; }),
     .local = "a.htm,A b.htm s/x,A",
     .host = "z.htm",
     .actions = {"upload /a.htm"},
     .localAfter = "a.htm b.htm s/ s/x,A",
     .hostAfter = "a.htm z.htm",
     .says = "ディレクトリの転送は許可されていません"},
    {.name = "BlackHoleEndsWhenTheFolderIsNotToBeIgnored",
     .reference = Reference::BlackHole,
     .local = "a.htm,A s/",
     .completes = false,
     .message = Prompter::AnswerNo},
    {.name = "BlackHoleFailedUploadEndsItWhateverTheTransferErrorRule",
     .reference = Reference::BlackHole,
     .rules = With([](SyncRules& r) { r.ignoreTransferErrors = true; }),
     .local = "a.htm,A b.htm,A",
     .actions = {"upload /a.htm failed"},
     .completes = false,
     .failing = {"upload /a.htm"}},
    {.name = "BlackHoleNoCopyToHostUploadsNothing",
     .reference = Reference::BlackHole,
     .rules = With([](SyncRules& r) { r.noCopyToHost = true; }),
     .local = "a.htm,A"},

    // A watch pass: only the scope's folders are compared, the folders on the way entered.
    {.name = "ScopeComparesOnlyItsFoldersAndEntersTheWayDown",
     .local = "a.htm@5 new/x s/b.htm@5 s/u/c.htm@5 t/c.htm@5",
     .host = "a.htm old.htm s/b.htm s/z s/u/c.htm s/u/z t/c.htm",
     .actions = {"upload /s/u/c.htm", "delete host file /s/u/z"},
     .scope = {"s/u"}},
    {.name = "UnreadableLinesOnTheWayToTheScopeDoNotFailIt",
     .local = "a.htm s/u/c.htm@5",
     .host = "/,U s/u/c.htm s/u/,U",
     .actions = {"upload /s/u/c.htm"},
     .incomplete = {"/s/u"},
     .scope = {"s/u"}},
    {.name = "FileWrittenSinceTheLastPassIsNewerWithinTheTolerance",
     .local = "a.htm b.htm",
     .host = "a.htm b.htm",
     .actions = {"upload /a.htm"},
     .written = {{"", "a.htm"}}},
    {.name = "ScopeInAFolderTheHostLacksIsCopied",
     .local = "s/g.htm@5 s/new/f.htm",
     .host = "s/g.htm",
     .actions = {"mkdir host /s/new", "upload /s/new/f.htm"},
     .written = {{"s/new", "f.htm"}}},
    {.name = "NewFolderInACoveredFolderIsCopiedWhole",
     .local = "s/new/f.htm s/new/deep/g",
     .host = "s/",
     .actions = {"mkdir host /s/new", "mkdir host /s/new/deep", "upload /s/new/deep/g",
                 "upload /s/new/f.htm"},
     .scope = {"s"}},

    // The exclusion file: "*name" for good, "name" only while full traversal is off.
    {.name = "ExclusionFileKeepsItsNamesAndItselfOut",
     .local = "exclude.txt img/a keep.htm tmp.htm@5",
     .host = "img/b old.htm tmp.htm",
     .actions = {"upload /keep.htm", "delete host file /old.htm"},
     .exclusions = "*img\r\ntmp.htm\r\n"},
    {.name = "FullTraversalPassesOverTemporaryExclusions",
     .rules = With([](SyncRules& r) { r.fullTraversal = true; }),
     .local = "exclude.txt img/a keep.htm tmp.htm@5",
     .host = "img/b old.htm tmp.htm",
     .actions = {"upload /keep.htm", "upload /tmp.htm", "delete host file /old.htm"},
     .exclusions = "*img\r\ntmp.htm\r\n"},
};

class CompareTable : public testing::TestWithParam<CompareCase> {};

// Looks for the text anywhere within a line, so a row can give a telling part of a message and
// need not repeat it whole.
bool Says(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

bool Compare(CDirectoryCompare& compare, Reference reference) {
    switch (reference) {
    case Reference::Local:
        return compare.LocalReference(true, true);
    case Reference::Host:
        return compare.HostReference(true, true);
    case Reference::BlackHole:
        return compare.BlackHole();
    }
    // None of the three references gets here; the line gives the function a value after the
    // switch.
    return false;
}

TEST_P(CompareTable, TakesTheExpectedActions) {
    const CompareCase& c = GetParam();
    // A copy, because a row with an exclusion file needs the file's name added and the table is
    // const.
    SyncRules rules = c.rules;
    // Filled only for rows with an exclusion file, since that is read from disk and not from the
    // tree in memory. Declared outside the if so that it lives until the comparison is over.
    std::optional<TempDir> disk;
    if (c.exclusions) {
        disk.emplace();
        rules.exclusionFileName = kExclusionFile;
        WriteFile(*disk / kExclusionFile, c.exclusions);
    }
    // The disk folder becomes the front of the local folder that the actions report, so the root
    // of the local tree leads to the file just written.
    Comparison run(c.local, c.host, rules, disk ? disk->Path() : kNoDiskFolder, c.confirm,
                   c.message);
    // Each text must match the line the fake builds, character for character and without the
    // "failed" ending; one that matches nothing has no effect.
    for (const std::string& line : c.failing)
        run.actions.Fail(line);
    FolderScope scope;
    for (const std::string& folder : c.scope)
        scope.Add(folder);
    // Written files alone are enough to limit a run. In ScopeInAFolderTheHostLacksIsCopied the
    // newer /s/g.htm is not uploaded, because only s/new is covered.
    for (const auto& [folder, name] : c.written)
        scope.AddName(folder, name);
    // Rows without a scope compare the whole tree, so an empty one is not handed over.
    if (!scope.Empty())
        run.compare.LimitTo(&scope);

    const bool completed = Compare(run.compare, c.reference);

    // EXPECT and not ASSERT, so that one failing row shows all its differences at once.
    EXPECT_EQ(run.actions.Actions(), c.actions);
    EXPECT_EQ(completed, c.completes);
    EXPECT_EQ(run.compare.IncompleteFolders(), c.incomplete);
    // The expected text goes through FakeTree as well, so both sides have the same written form
    // and a row may leave out parent folders, as docs/a.htm does.
    if (c.localAfter) {
        EXPECT_EQ(run.local.Text(), FakeTree(c.localAfter).Text());
    }
    if (c.hostAfter) {
        EXPECT_EQ(run.host.Text(), FakeTree(c.hostAfter).Text());
    }
    if (c.says) {
        EXPECT_TRUE(Says(run.actions.LogLines(), c.says) || Says(run.prompter.messages, c.says))
            << "nothing says " << c.says;
    }
}

INSTANTIATE_TEST_SUITE_P(DirectoryCompare, CompareTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CompareCase>& info) {
                             // Names the test by its row instead of its index, so that a single
                             // row can be picked with a filter.
                             return std::string(info.param.name);
                         });

// What a run reports as processed: every entry compared or copied, what is left alone only when
// it is a name the run passes over, never a link or a deleted entry.
TEST(DirectoryCompareCounts, EntriesPassedAndCopiedAreCounted) {
    // The link l.htm and the host-only z.htm are there to be absent from the count: one is left
    // alone, the other deleted. ｶﾅ.htm fails the plain name test and is left alone too, yet it is
    // counted.
    Comparison run("a.htm b.htm@5 l.htm,L n/x", "a.htm z.htm ｶﾅ.htm", SyncRules());

    ASSERT_TRUE(run.compare.LocalReference(true, true));
    // In the order of the walk: the new folder n and its file first, then the files, with the
    // equal a.htm counted like the uploaded b.htm.
    EXPECT_EQ(run.actions.Counted(),
              (std::vector<std::string>{"n", "x", "a.htm", "b.htm", "ｶﾅ.htm"}));
    EXPECT_EQ(run.actions.HostDirsCreated(), 1);
}

TEST(DirectoryCompareStop, AStoppedRunDoesNothing) {
    for (const Reference reference : {Reference::Local, Reference::Host, Reference::BlackHole}) {
        // Each reference would have work here if it were not stopped: a.htm to upload or delete,
        // with its archive bit set for the black hole, and b.htm to delete or download. The final
        // 1 is the stop flag.
        Comparison run("a.htm,A", "b.htm", SyncRules(), kNoDiskFolder, Prompter::AnswerYes,
                       Prompter::AnswerYes, 1);
        EXPECT_FALSE(Compare(run.compare, reference));
        EXPECT_TRUE(run.actions.Actions().empty());
    }
}

// Listings read ahead of the walk help only when it asks for them in the order it goes, and
// for no folder it does not go into: host-only folders where the PC is the reference are
// deleted (and listed anew), whether before or after the copies.
TEST(DirectoryCompareReadAhead, ExpectsTheHostFoldersInTheOrderItEntersThem) {
    const char* tree = "a/x a/b/y a/b/c/z a/d/w e/v f.htm";
    for (const Reference reference : {Reference::Local, Reference::Host})
        for (const bool delHostFirst : {false, true}) {
            SyncRules rules;
            rules.delHostFirst = delHostFirst;
            // To the five folders of the tree, a, a/b, a/b/c, a/d and e, the host adds 0, h and
            // a/0. These sort before, after and among the shared ones, so a folder wrongly
            // expected would disturb the order in any of these places.
            Comparison run(tree, (std::string(tree) + " 0/q h/q a/0/p").c_str(), rules);
            ASSERT_TRUE(Compare(run.compare, reference));
            // With the host as the reference the three extra folders are entered and copied, 5 + 3
            // = 8; with the PC as the reference they are deleted without being entered, which
            // leaves 5.
            EXPECT_EQ(run.actions.EnteredHost().size(), reference == Reference::Host ? 8u : 5u);
            // Compared with an empty vector rather than tested for emptiness, so that a failure
            // prints the folders concerned.
            EXPECT_EQ(run.actions.EnteredOutOfTurn(), std::vector<std::string>{})
                << (reference == Reference::Host) << delHostFirst;
        }

    // A watch's pass goes only into its folders and those on the way down to them.
    Comparison run(tree, tree, SyncRules());
    FolderScope scope;
    scope.Add("a/b");
    scope.Add("e");
    run.compare.LimitTo(&scope);
    ASSERT_TRUE(Compare(run.compare, Reference::Local));
    // /a is entered only as the way to /a/b. /a/b/c and /a/d exist on both sides but stay out:
    // adding a folder to the scope does not add the paired folders below it.
    EXPECT_EQ(run.actions.EnteredHost(), (std::vector<std::string>{"/a", "/a/b", "/e"}));
    // The folders announced ahead have to be narrowed by the scope as well, or /a/d would be next
    // in line when /e is entered.
    EXPECT_EQ(run.actions.EnteredOutOfTurn(), std::vector<std::string>{});
}

} // namespace
