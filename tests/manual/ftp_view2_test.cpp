// The manual view against a loopback server: connecting and browsing through the host cache,
// copying trees both ways, the file commands on either side, and a dropped connection.
#include "manual/file_list_pane.h"
#include "manual_fixture.h"
#include "ui/command_ids.h"
#include "ui/file_attribute_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Keeps the order of the pane's entries and does not sort, so a comparison against the result
// checks the order shown as well as the names. The expected lists below put folders ahead of
// files: "made" comes before "c.txt".
std::vector<std::string> Names(const CFileListPane* list) {
    std::vector<std::string> names;
    for (const CFileEntry& entry : list->Entries())
        names.push_back(entry.m_strName);
    return names;
}

// Matches a part of a line in any row, old or new. A hit shows that the text was logged at some
// time since the log began, not that it is the latest line.
bool LogHas(const QListWidget* log, const QString& text) {
    for (int row = 0; row < log->count(); ++row)
        if (log->item(row)->text().contains(text))
            return true;
    return false;
}

// Takes a picture of a folder as relative path -> contents, so two folders in different places
// compare equal when they hold the same files with the same bytes. Folders get no entry of their
// own, so an empty one makes no difference. Files with the extension .cache are left out at any
// depth.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() != ".cache")
            tree[std::filesystem::relative(entry.path(), root).string()] =
                ReadFile(entry.path().string());
    return tree;
}

// The TYPE in force when the server was last asked for each file: "pic.bin" -> "TYPE I".
std::int64_t WrittenSecond(const std::string& path) {
    // The floor cuts both times to whole seconds, so a fraction that one side lacks does not make
    // them differ. It rounds towards the past for negative counts too, which a file clock with its
    // epoch in the future gives: -1.5 s becomes -2, where a plain cast would make it -1.
    return std::chrono::floor<std::chrono::seconds>(
               std::filesystem::last_write_time(path).time_since_epoch())
        .count();
}

// Replays the command log: the last TYPE seen holds for the transfers after it, as in FTP itself,
// so a client need not repeat it for each file. The key is what follows the last slash, so "RETR
// /pic.bin" goes under "pic.bin". A name moved more than once keeps the type of its latest
// transfer, which lets a caller pass a log that also holds earlier rounds.
std::map<std::string, std::string> TypesOfTransfers(const std::vector<std::string>& commands) {
    std::map<std::string, std::string> types;
    std::string type;
    for (const std::string& command : commands) {
        // rfind with position 0 can match at the start alone, so this is a prefix test: a file
        // name that contains "TYPE" is not taken for the command.
        if (command.rfind("TYPE", 0) == 0)
            type = command;
        else if (command.rfind("RETR", 0) == 0 || command.rfind("STOR", 0) == 0)
            types[command.substr(command.find_last_of('/') + 1)] = type;
    }
    return types;
}

} // namespace

// Qt Test calls each private slot as a test of its own, in the order of declaration. The slots
// share no members; each builds its own server, folders and view. A failing QVERIFY or QCOMPARE
// returns from the slot at once, so the steps after it do not run.
class FtpView2Test : public QObject {
    Q_OBJECT
  private slots:
    // Goes through a whole session twice. The first logon starts with an empty host folder and
    // lists from the server; the second has to answer the same browsing from the cache file that
    // the first one left.
    void connectsBrowsesThreeLevelsAndFillsTheCacheFile() {
        ViewFixture fixture;
        QVERIFY2(fixture.server.Started(), fixture.server.Error().c_str());
        WriteFile(fixture.server.Root() + "/a/b/c/deep.txt", "deep");
        WriteFile(fixture.server.Root() + "/top.html", "top");
        FtpView2& view = *fixture.view;
        QVERIFY(!view.HostTree()->isEnabled());
        QVERIFY(fixture.Connect());
        // The site has no host folder yet, so connecting fills in "/" and says so in a message
        // box. The tests that set hostFolder beforehand do not get this box.
        QCOMPARE(fixture.boxes.texts,
                 QStringList{"FTPｻｲﾄ側初期ﾃﾞｨﾚｸﾄﾘが空欄だったので埋めておきました。"});
        QCOMPARE(fixture.context.site->Mirror().hostFolder, std::string("/"));
        QVERIFY(view.HostTree()->isEnabled());
        QCOMPARE(view.HostFolder(), std::string("/"));
        QVERIFY(fixture.Idle());
        QCOMPARE(Names(view.HostList()), (std::vector<std::string>{"a", "top.html"}));
        // Each name is a child of the folder opened just before it. Idle() stands between the
        // steps because the next child can be found once the listing of its parent has arrived.
        for (const char* name : {"a", "b", "c"}) {
            QVERIFY(view.OpenHostChild(name));
            QVERIFY(fixture.Idle());
        }
        QCOMPARE(view.HostFolder(), std::string("/a/b/c"));
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"deep.txt"});
        // Going back up keeps the folders opened below.
        view.HostTree()->setCurrentItem(view.HostTree()->topLevelItem(0));
        QVERIFY(fixture.Idle());
        // The chain is root, a, b, c. Index 0 is right at each level because each folder holds a
        // single sub-folder, and top.html is a file and has no place in the folder tree.
        QCOMPARE(view.HostTree()->topLevelItem(0)->child(0)->child(0)->child(0)->text(0),
                 QString("c"));
        QVERIFY(LogHas(view.Log(), "ﾛｸﾞｵﾝ成功"));

        view.Run(CmdDisconnect);
        QVERIFY(fixture.Idle());
        QVERIFY(!view.LoggedOn());
        QVERIFY(!view.HostTree()->isEnabled());
        // Browsing went through the cache layer: its file holds what was listed.
        const std::string cache = fixture.context.site->CacheFilePath(fixture.local.Path());
        QVERIFY(std::filesystem::exists(cache));

        // The next logon lists the cached folders without asking the host.
        fixture.server.ClearCommands();
        // The command log was emptied just before, so the count below covers this logon and the
        // opening of "a" and nothing from the first session.
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        QVERIFY(view.OpenHostChild("a"));
        QVERIFY(fixture.Idle());
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"b"});
        // Either command would fetch a listing, so the two counts are added: the sum is 0 when
        // neither was sent.
        QCOMPARE(fixture.server.CountCommands("MLSD") + fixture.server.CountCommands("LIST"), 0);
    }

    void renamesDeletesMakesFoldersAndChangesModesOnTheHost() {
        ViewFixture fixture;
        const std::string host = fixture.server.Root();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(host + "/" + name, name);
        WriteFile(host + "/old/inner/x.txt", "x");
        // Set before connecting so that the message about an empty host folder does not come up.
        // The count of boxes below relies on it: the refused rename has to be the first one.
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // The first argument picks the side, true for the host and false for the local one.
        // Commands such as CmdMakeDir and CmdDelete act on the side in focus, so the tests set it
        // before running them.
        view.SetFocusSide(true, true);

        view.HostList()->SelectNames({"a.txt", "b.txt"});
        QVERIFY(!view.IsEnabled(CmdRename)); // F2 with two selected does nothing
        emit view.HostList()->RenameRequested("a.txt", "b.txt");
        QCOMPARE(fixture.boxes.texts.size(), 1); // a taken name is refused
        // An empty name changes nothing: a.txt is still there for the next request to rename.
        emit view.HostList()->RenameRequested("a.txt", "");
        emit view.HostList()->RenameRequested("a.txt", "renamed.txt");
        QVERIFY(fixture.Idle());
        QVERIFY(std::filesystem::exists(host + "/renamed.txt"));
        QVERIFY(!std::filesystem::exists(host + "/a.txt"));

        // The handler has to be in place before the command runs, because the dialog opens and is
        // answered while Run() is still under way.
        NextDialog name([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>()->setText("made");
            dialog->accept();
        });
        view.Run(CmdMakeDir);
        QVERIFY(fixture.Idle());
        QVERIFY(std::filesystem::is_directory(host + "/made"));

        view.HostList()->SelectNames({"c.txt"});
        view.SetFocusSide(true, true);
        NextDialog mode([](QDialog* dialog) {
            // The number is written with the digits of the octal mode: decimal 640 here has to
            // arrive on the host as 0640, read and write for the owner and read for the group.
            static_cast<CFileAttributeDialog*>(dialog)->SetNumber(640);
            dialog->accept();
        });
        view.Run(CmdAttributes);
        QVERIFY(fixture.Idle());
        struct stat st;
        QCOMPARE(::stat((host + "/c.txt").c_str(), &st), 0);
        // The mask drops the bits for the kind of file, which st_mode carries next to the
        // permissions.
        QCOMPARE(int(st.st_mode & 0777), 0640);

        // What leaves the host is gone for good: the deletion is asked for first.
        view.HostList()->SelectNames({"old", "b.txt"});
        view.SetFocusSide(true, true);
        // This No holds for one box. The same command run again below gets agreement without a new
        // Answer() and deletes.
        fixture.boxes.Answer(QMessageBox::No);
        const int asked = fixture.boxes.texts.size();
        view.Run(CmdDelete);
        QVERIFY(fixture.Idle());
        // mid(asked) leaves out the boxes from before. The count in the question is that of the
        // selected items: "old" counts as one whatever lies inside it, so with b.txt it makes 2,
        // and one question covers them both.
        QCOMPARE(fixture.boxes.texts.mid(asked),
                 QStringList{"2個の項目をﾎｽﾄから削除しますか？\n削除したものは元に戻せません。"});
        QVERIFY(std::filesystem::exists(host + "/old/inner/x.txt"));
        view.Run(CmdDelete);
        QVERIFY(fixture.Idle());
        QVERIFY(!std::filesystem::exists(host + "/old"));
        QVERIFY(!std::filesystem::exists(host + "/b.txt"));
        QCOMPARE(Names(view.HostList()),
                 (std::vector<std::string>{"made", "c.txt", "renamed.txt"}));
    }

    // As in a run, a local folder that is a link is left alone: a copy does not write through
    // it into the folder it leads to.
    void aCopyToLocalDoesNotGoThroughAFolderLink() {
        // The local site/img is a link to the pictures folder, and the host has a real folder with
        // a file of the same name, a.gif. A copy that followed the link would overwrite the user's
        // picture outside the target folder.
        ViewFixture fixture;
        const std::string host = fixture.server.Root();
        WriteFile(host + "/site/img/a.gif", "the host's picture");
        WriteFile(host + "/site/index.html", "page");
        TempDir pictures;
        WriteFile(pictures / "a.gif", "the user's picture");
        std::filesystem::create_directories(fixture.local / "site");
        std::filesystem::create_directory_symlink(pictures.Path(), fixture.local / "site/img");
        // The local "site" exists already, so copying the folder onto it could bring up a
        // question. It is turned off here because no dialog is answered in this test.
        fixture.Confirm("CopyfromDir", false);
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        view.HostList()->SelectNames({"site"});
        view.SetFocusSide(true, true);
        view.Run(CmdCopyToLocal);
        QVERIFY(fixture.Idle());
        // The page next to the link still arrives: the link is skipped by itself and does not end
        // the copy.
        QCOMPARE(ReadFile(fixture.local / "site/index.html"), std::string("page"));
        QCOMPARE(ReadFile(pictures / "a.gif"), std::string("the user's picture"));
        QVERIFY(LogHas(view.Log(), "img はﾌｫﾙﾀﾞかｻｲﾄの外を指すﾘﾝｸなので飛ばします。"));
    }

    // Renaming onto a name the host took after the pane was listed replaces nothing.
    void aRenameOntoAFileTheListDoesNotShowYetIsRefused() {
        ViewFixture fixture;
        const std::string host = fixture.server.Root();
        WriteFile(host + "/a.txt", "a");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // Written after the listing was read, so the pane knows nothing of late.txt and a look at
        // its entries cannot refuse the rename. The refusal has to come from what the host holds
        // now. Many servers would otherwise replace the target without a word.
        WriteFile(host + "/late.txt", "uploaded by someone else");
        emit view.HostList()->RenameRequested("a.txt", "late.txt");
        QVERIFY(fixture.Idle());
        QCOMPARE(ReadFile(host + "/late.txt"), std::string("uploaded by someone else"));
        QCOMPARE(ReadFile(host + "/a.txt"), std::string("a"));
        QVERIFY(LogHas(view.Log(), "ERR>a.txt をﾘﾈｰﾑできません。"));
    }

    // The selection is worked through from its end: c.txt is deleted, b.txt fails, and a.txt is
    // not reached. The result shows both the order and the stop. A change of that order would
    // change which files are left here.
    void aFailingDeletionStopsTheCommandAndLeavesThePaneAsItIs() {
        ViewFixture fixture;
        const std::string host = fixture.server.Root();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(host + "/" + name, name);
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // The middle one vanishes behind the view's back, so its deletion fails.
        std::filesystem::remove(host + "/b.txt");
        view.HostList()->SelectNames({"a.txt", "b.txt", "c.txt"});
        view.SetFocusSide(true, true);
        fixture.server.ClearCommands();
        view.Run(CmdDelete);
        QVERIFY(fixture.Idle());
        QVERIFY(!std::filesystem::exists(host + "/c.txt"));
        QVERIFY(std::filesystem::exists(host + "/a.txt"));
        // c.txt has left the pane because its deletion worked. b.txt stays listed although the
        // host no longer has it, since the pane is not read again after the failure; the count of
        // listing commands below confirms that.
        QCOMPARE(Names(view.HostList()), (std::vector<std::string>{"a.txt", "b.txt"}));
        QCOMPARE(fixture.server.CountCommands("MLSD") + fixture.server.CountCommands("LIST"), 0);
    }

    void renamesDeletesAndMakesFoldersLocally() {
        ViewFixture fixture;
        TempDir data;
        // The trash of the desktop lies under XDG_DATA_HOME. Pointing it at a temporary folder
        // keeps the test's files out of the real trash and gives the check below a known place to
        // look.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Path()));
        const std::string local = fixture.local.Path();
        WriteFile(local + "/keep.txt", "keep");
        WriteFile(local + "/page.html", "page");
        WriteFile(local + "/tree/sub/deep.txt", "deep");
        FtpView2& view = *fixture.view;
        view.SelectLocalFolder(local);
        view.SetFocusSide(false, true);
        QVERIFY(view.IsEnabled(CmdMakeDir)); // locally without a logon

        // The target name is taken, so the request is refused. page.html must survive it as well,
        // because the later requests rename that same file.
        emit view.LocalList()->RenameRequested("page.html", "keep.txt");
        QCOMPARE(ReadFile(local + "/keep.txt"), std::string("keep")); // never replaced
        emit view.LocalList()->RenameRequested("page.html", "");
        QVERIFY(std::filesystem::exists(local + "/page.html"));
        emit view.LocalList()->RenameRequested("page.html", "index.html");
        QCOMPARE(ReadFile(local + "/index.html"), std::string("page"));

        NextDialog name([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>()->setText("fresh");
            dialog->accept();
        });
        view.Run(CmdMakeDir);
        // No Idle() is needed before this check: the local folder is made before Run() returns.
        QVERIFY(std::filesystem::is_directory(local + "/fresh"));

        view.LocalList()->SelectNames({"tree", "index.html"});
        view.SetFocusSide(false, true);
        // Files go to the trash one by one. deep.txt from tree/sub is looked for directly in
        // Trash/files, not under a "tree" folder there, while the emptied folders go from the
        // disk.
        view.Run(CmdDelete);
        QVERIFY(fixture.Idle());
        QVERIFY(!std::filesystem::exists(local + "/tree"));
        QVERIFY(!std::filesystem::exists(local + "/index.html"));
        // Deleted files can be taken back from the trash.
        QVERIFY(std::filesystem::exists(data.Path() + "/Trash/files/deep.txt"));
        QCOMPARE(Names(view.LocalList()), (std::vector<std::string>{"fresh", "keep.txt"}));
        // The variable belongs to the whole process, so it is taken away before the next test; its
        // folder is deleted with `data` at the end of this one.
        qunsetenv("XDG_DATA_HOME");
    }

    void transferModeChoosesEachFilesType() {
        ViewFixture fixture;
        WriteFile(fixture.server.Root() + "/run.pl", "perl");
        WriteFile(fixture.server.Root() + "/pic.bin", "bin");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        using Types = std::map<std::string, std::string>;
        // In automatic mode the type follows the file: run.pl goes as text and pic.bin as binary.
        // The other two modes force one type on both files, whatever their names.
        const std::pair<int, Types> cases[] = {
            {CmdAutoMode, {{"run.pl", "TYPE A"}, {"pic.bin", "TYPE I"}}},
            {CmdBinary, {{"run.pl", "TYPE I"}, {"pic.bin", "TYPE I"}}},
            {CmdAscii, {{"run.pl", "TYPE A"}, {"pic.bin", "TYPE A"}}}};
        for (const auto& [mode, expected] : cases) {
            view.Run(mode);
            QVERIFY(view.IsChecked(mode));
            view.HostList()->SelectNames({"run.pl", "pic.bin"});
            view.SetFocusSide(true, true);
            view.Run(CmdCopyToLocal);
            QVERIFY(fixture.Idle());
            // The command log is not cleared between the rounds. The comparison still holds
            // because TypesOfTransfers keeps the latest type of each name, and each round
            // transfers both files again.
            QCOMPARE(TypesOfTransfers(fixture.server.Commands()), expected);
            // Replacing the copies is not to be confirmed.
            fixture.Confirm("CopyfromFile", false);
        }
    }

    void replacingALocalFileIsConfirmedAsTheSettingsAsk() {
        ViewFixture fixture;
        WriteFile(fixture.server.Root() + "/page.html", "new");
        WriteFile(fixture.local / "page.html", "old");
        WriteFile(fixture.server.Root() + "/other.html", "other");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        view.HostList()->SelectNames({"page.html", "other.html"});
        view.SetFocusSide(true, true);
        // The answer concerns the one file that exists on both sides. page.html keeps its old
        // text, while other.html, which has nothing to replace, is copied all the same: No skips a
        // file and does not cancel the command.
        NextDialog no([](QDialog* dialog) { FindButton(dialog, "いいえ(&N)")->click(); });
        view.Run(CmdCopyToLocal);
        QVERIFY(fixture.Idle());
        QVERIFY(no.Seen());
        QCOMPARE(ReadFile(fixture.local / "page.html"), std::string("old"));
        QCOMPARE(ReadFile(fixture.local / "other.html"), std::string("other"));
    }

    // The host is asked afresh: a file put there since the pane was listed is confirmed too.
    void replacingAHostFileTheListDoesNotShowYetIsConfirmed() {
        ViewFixture fixture;
        // Switched on explicitly, since this test depends on the question for files on the host
        // being asked.
        fixture.Confirm("CopytoFile", true);
        WriteFile(fixture.local / "page.html", "new");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // The file appears after the pane was listed. Without a fresh look at the host, the copy
        // would take the name for free and overwrite it with no question.
        WriteFile(fixture.server.Root() + "/page.html", "uploaded by someone else");
        view.SelectLocalFolder(fixture.local.Path());
        view.LocalList()->SelectNames({"page.html"});
        view.SetFocusSide(false, true);
        NextDialog no([](QDialog* dialog) { FindButton(dialog, "いいえ(&N)")->click(); });
        view.Run(CmdCopyToHost);
        QVERIFY(fixture.Idle());
        QVERIFY(no.Seen());
        QCOMPARE(ReadFile(fixture.server.Root() + "/page.html"),
                 std::string("uploaded by someone else"));
    }

    void aSessionLostBehindTheViewIsReportedAndConnectingAgainWorks() {
        ViewFixture fixture;
        fixture.context.site->Mirror().hostFolder = "/";
        WriteFile(fixture.server.Root() + "/gone/x.txt", "x");
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // The qualified name calls the base class version directly, past any override in the
        // site's own class. The session ends while the view still believes it is logged on.
        fixture.context.site->CFtp::Logoff();
        // Opening the folder still starts, as the name is known from the first listing. The loss
        // shows while the request is carried out, so the state of the view is checked after
        // Idle().
        QVERIFY(view.OpenHostChild("gone"));
        QVERIFY(fixture.Idle());
        QVERIFY(!view.LoggedOn());
        QVERIFY(fixture.context.statusBar.currentMessage().contains("接続が切れました"));
        QVERIFY(!view.HostTree()->isEnabled());
        QVERIFY(view.IsEnabled(CmdConnect));
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        QVERIFY(view.OpenHostChild("gone"));
        QVERIFY(fixture.Idle());
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"x.txt"});
    }

    void aStoppedCopyLeavesTheLocalFileAndTheWindowKeepsAnswering() {
        ViewFixture fixture;
        std::string text;
        // The text ends with the first line that brings it to 60,000,000 bytes or more. It has to
        // be this long so that the transfer is still running when the stop button is clicked.
        for (int line = 0; text.size() < 60'000'000; ++line)
            text += "line " + std::to_string(line) + " of a long text file\n";
        WriteFile(fixture.server.Root() + "/big.txt", text);
        WriteFile(fixture.local / "big.txt", "old");
        // With this question off, the stop question is the one box expected, which the count of 1
        // below relies on.
        fixture.Confirm("CopyfromFile", false);
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // ASCII mode: the server converts line ends itself, which takes it a while.
        view.Run(CmdAscii);
        view.HostList()->SelectNames({"big.txt"});
        view.SetFocusSide(true, true);
        view.Run(CmdCopyToLocal);
        auto* caption = fixture.context.statusBar.findChild<QLabel*>("caption");
        // Waits for the caption of a running download, which starts with "<<<". The test for
        // Busy() ends the wait early if the copy finishes before the caption is seen; the count of
        // boxes then fails instead of the wait running its full 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!view.Busy() || caption->text().startsWith("<<<"), 20000);
        FindButton(&fixture.context.statusBar, "中止")->click();
        QVERIFY(fixture.Idle());
        // The stop question came up and was answered while the file was on its way.
        QCOMPARE(fixture.boxes.texts.size(), 1);
        QVERIFY(fixture.boxes.texts[0].startsWith("ﾌｧｲﾙ転送中です。"));
        // The old contents have to be there whole, neither cut short nor mixed with the new text.
        // The loop below then checks that no .part file stays behind in the folder.
        QCOMPARE(ReadFile(fixture.local / "big.txt"), std::string("old"));
        for (const auto& entry : std::filesystem::directory_iterator(fixture.local.Path()))
            QVERIFY2(entry.path().extension() != ".part", entry.path().c_str());
    }

    void aFolderGoneFromTheHostLeavesTheTreeOnRefresh() {
        ViewFixture fixture;
        WriteFile(fixture.server.Root() + "/keep/gone/x.txt", "x");
        WriteFile(fixture.server.Root() + "/keep/leaf/y.txt", "y");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        QVERIFY(view.OpenHostChild("keep"));
        QVERIFY(fixture.Idle());
        // "gone" sorts before "leaf", so index 1 below is the leaf, as the check of its text
        // confirms.
        QTreeWidgetItem* keep = view.HostTree()->currentItem();
        // A folder without sub-folders loses its expand button once it is expanded.
        QTreeWidgetItem* leaf = keep->child(1);
        QCOMPARE(leaf->text(0), QString("leaf"));
        leaf->setExpanded(true);
        QVERIFY(fixture.Idle());
        QCOMPARE(leaf->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
        QVERIFY(view.OpenHostChild("gone"));
        QVERIFY(fixture.Idle());
        // Removed while the view stands in that very folder, so the reload finds its own folder
        // missing. The view has to move up to /keep and show what is left there.
        std::filesystem::remove_all(fixture.server.Root() + "/keep/gone");
        view.SetFocusSide(true, true);
        view.Run(CmdReload);
        QVERIFY(fixture.Idle());
        QCOMPARE(view.HostFolder(), std::string("/keep"));
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"leaf"});
        // The current item is fetched anew, so the check does not depend on the refresh having
        // kept the old one. One child is left, "leaf", which shows that the node of the removed
        // folder went from the tree as well as from the list.
        QCOMPARE(view.HostTree()->currentItem()->childCount(), 1);
    }

    void renamingEditsTheNameInPlace() {
        ViewFixture fixture;
        WriteFile(fixture.local / "draft.html", "d");
        FtpView2& view = *fixture.view;
        view.SelectLocalFolder(fixture.local.Path());
        view.LocalList()->SelectNames({"draft.html"});
        view.SetFocusSide(false, true);
        view.Run(CmdRename);
        // The rename command opens a line edit inside the list's own view instead of a dialog, so
        // it is looked up among the children of that view.
        auto* editor = view.LocalList()->View()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("final.html");
        QTest::keyClick(editor, Qt::Key_Return);
        // Return commits the edit, and the check polls for the file instead of expecting it at
        // once.
        QTRY_VERIFY(std::filesystem::exists(fixture.local / "final.html"));
        QCOMPARE(Names(view.LocalList()), std::vector<std::string>{"final.html"});
    }

    void aConnectionDroppedByTheServerIsReportedAndTheViewStaysUsable() {
        // The server drops the control connection when the first listing is asked for.
        FtpTestServer server(FtpTestServer::Options().CloseOn("MLSD"));
        // Built by hand because the server needs an option of its own. Locals are destroyed in
        // reverse order, so the view goes before the context and the server it works with.
        TestContext context;
        TempDir local;
        server.Configure(*context.site);
        context.site->Mirror().hostFolder = "/";
        context.site->Mirror().localFolder = local.Path();
        FtpView2 view(context);
        view.show();
        view.Run(CmdConnect);
        // Both conditions are needed: a view that is not busy may not have begun yet, and the
        // logged error shows that the listing was tried and failed.
        QTRY_VERIFY_WITH_TIMEOUT(!view.Busy() && LogHas(view.Log(), "ERR(12031)"), 20000);
        QVERIFY(view.HostList()->Entries().empty());
        // After the drop the view still offers Disconnect. Running it is the way back to a state
        // where Connect is enabled, with no restart of the view.
        QVERIFY(view.IsEnabled(CmdDisconnect));
        view.Run(CmdDisconnect);
        QTRY_VERIFY_WITH_TIMEOUT(!view.Busy(), 20000);
        QVERIFY(view.IsEnabled(CmdConnect));
    }

    void theViewKeepsItsSettings() {
        TestContext context;
        {
            // The inner block ends the first view before the store is read, so the check holds
            // whether a setting is written when it changes or when the view closes.
            FtpView2 view(context);
            QCOMPARE(view.ListStyle(), 3); // list style when nothing is stored
            QCOMPARE(view.Mode(), TransferMode::ByType);
            QCOMPARE(view.Bars().upper, (BarRect{0, 100, 0, 103}));
            view.Run(CmdDetails);
            view.Run(CmdBinary);
        }
        // The default of -1 would show a value that was never stored. The keys, "TransTyle" among
        // them, are those under which the settings lie in the store, so a change of spelling would
        // lose what is saved there.
        QCOMPARE(context.store.ReadInt("FtpView", "ListStyle", -1), 1);
        QCOMPARE(context.store.ReadInt("FtpView", "TransTyle", -1), 2);
        context.store.WriteBinary("FtpView", "SplitterVert", EncodeBar({250, 0, 253, 0}));
        FtpView2 view(context);
        QCOMPARE(view.ListStyle(), 1);
        QCOMPARE(view.Mode(), TransferMode::Binary);
        QCOMPARE(view.Bars().vertical.left, 250);
    }

    // Also without the cache, where the host's time costs a listing: the command ends with it.
    void aCopyToTheHostGivesTheLocalFileTheHostsTime() {
        ViewFixture fixture;
        // Without cached listings the time of the uploaded file has to be asked from the host
        // after the copy. Idle() has to cover that request too, or the times would be compared too
        // early.
        fixture.context.site->m_bCacheHostListings = 0;
        fixture.context.site->Mirror().hostFolder = "/";
        const std::string local = fixture.local / "a.htm";
        WriteFile(local, "a");
        // Moves the local time back by a day. The upload gives the host's file the present time,
        // so the two can agree at the end only if the local file was given the host's time.
        std::filesystem::last_write_time(local, std::filesystem::last_write_time(local) -
                                                    std::chrono::hours(24));
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        view.SelectLocalFolder(fixture.local.Path());
        view.LocalList()->SelectNames({"a.htm"});
        view.SetFocusSide(false, true);
        emit view.HostList()->DroppedFrom(view.LocalList());
        QVERIFY(fixture.Idle());
        const std::string host = fixture.server.Root() + "/a.htm";
        QCOMPARE(ReadFile(host), std::string("a"));
        QCOMPARE(WrittenSecond(local), WrittenSecond(host));
    }

    void copiesTreesEachWayByteForByte() {
        ViewFixture fixture;
        const std::string host = fixture.server.Root();
        WriteFile(host + "/site/index.html", "<p>ﾄｯﾌﾟ</p>\n");
        // The length is given because the data holds a zero byte: without it the string would end
        // after 8 of its 10 bytes. The line ends and the bytes above 0x7F would also show a
        // picture sent as text.
        WriteFile(host + "/site/img/logo.png", std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
        WriteFile(host + "/site/.secret", "hidden");
        WriteFile(host + "/cgi/run.pl", "#!/usr/bin/perl\n");
        WriteFile(host + "/readme.txt", "read me");
        fixture.context.site->Mirror().hostFolder = "/";
        FtpView2& view = *fixture.view;
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        // Two folders and a file, copied into the selected local folder.
        const std::string target = fixture.local / "in";
        std::filesystem::create_directory(target);
        view.SelectLocalFolder(target);
        view.HostList()->SelectNames({"site", "cgi", "readme.txt"});
        view.SetFocusSide(true, true);
        QVERIFY(view.IsEnabled(CmdCopyToLocal));
        view.Run(CmdCopyToLocal);
        QVERIFY(fixture.Idle());
        std::map<std::string, std::string> expected = Tree(host);
        // The hidden file is not copied, so it is taken out of the expected tree; the rest of the
        // host has to arrive unchanged.
        expected.erase("site/.secret");
        QCOMPARE(Tree(target), expected);
        QCOMPARE(Names(view.LocalList()), (std::vector<std::string>{"cgi", "site", "readme.txt"}));

        // Back up to the host under a new folder.
        QVERIFY(!view.IsEnabled(CmdCopyToHost));
        view.LocalList()->SelectNames({"site", "readme.txt"});
        view.SetFocusSide(false, true);
        // The folder opened here becomes the target of the drop, so the files land in /cgi beside
        // run.pl.
        QVERIFY(view.OpenHostChild("cgi"));
        QVERIFY(fixture.Idle());
        // Dropped from the local list onto the host list.
        emit view.HostList()->DroppedFrom(view.LocalList());
        QVERIFY(fixture.Idle());
        // The file has gone from the host to the local folder and back by now, so comparing it
        // with its original covers both directions.
        QCOMPARE(ReadFile(host + "/cgi/site/img/logo.png"), ReadFile(host + "/site/img/logo.png"));
        QCOMPARE(ReadFile(host + "/cgi/site/index.html"), ReadFile(host + "/site/index.html"));
        QCOMPARE(ReadFile(host + "/cgi/readme.txt"), std::string("read me"));
        QVERIFY(!std::filesystem::exists(host + "/cgi/site/.secret"));
        QCOMPARE(Names(view.HostList()),
                 (std::vector<std::string>{"site", "readme.txt", "run.pl"}));
    }
};

// Makes the main function that sets up the application and runs the slots. The .moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(FtpView2Test)
#include "ftp_view2_test.moc"
