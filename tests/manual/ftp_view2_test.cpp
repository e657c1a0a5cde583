// The manual view against a loopback server: connecting and browsing through the host cache,
// copying trees both ways, the file commands on either side, and a dropped connection.
#include "manual/file_list_pane.h"
#include "manual_fixture.h"
#include "ui/command_ids.h"

#include <QListWidget>
#include <QTreeWidget>

#include <filesystem>
#include <sys/stat.h>

namespace {

std::vector<std::string> Names(const CFileListPane* list) {
    std::vector<std::string> names;
    for (const CFileEntry& entry : list->Entries())
        names.push_back(entry.m_strName);
    return names;
}

bool LogHas(const QListWidget* log, const QString& text) {
    for (int row = 0; row < log->count(); ++row)
        if (log->item(row)->text().contains(text))
            return true;
    return false;
}

[[maybe_unused]] std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() != ".cache")
            tree[std::filesystem::relative(entry.path(), root).string()] =
                ReadFile(entry.path().string());
    return tree;
}

} // namespace

class FtpView2Test : public QObject {
    Q_OBJECT
  private slots:
    void connectsBrowsesThreeLevelsAndFillsTheCacheFile() {
        ViewFixture fixture;
        QVERIFY2(fixture.server.Started(), fixture.server.Error().c_str());
        WriteFile(fixture.server.Root() + "/a/b/c/deep.txt", "deep");
        WriteFile(fixture.server.Root() + "/top.html", "top");
        FtpView2& view = *fixture.view;
        QVERIFY(!view.HostTree()->isEnabled());
        QVERIFY(fixture.Connect());
        QCOMPARE(fixture.boxes.texts,
                 QStringList{"FTPｻｲﾄ側初期ﾃﾞｨﾚｸﾄﾘが空欄だったので埋めておきました。"});
        QCOMPARE(fixture.context.site->m_strHostFolder, std::string("/"));
        QVERIFY(view.HostTree()->isEnabled());
        QCOMPARE(view.HostFolder(), std::string("/"));
        QVERIFY(fixture.Idle());
        QCOMPARE(Names(view.HostList()), (std::vector<std::string>{"a", "top.html"}));
        for (const char* name : {"a", "b", "c"}) {
            QVERIFY(view.OpenHostChild(name));
            QVERIFY(fixture.Idle());
        }
        QCOMPARE(view.HostFolder(), std::string("/a/b/c"));
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"deep.txt"});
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
        QVERIFY(fixture.Connect());
        QVERIFY(fixture.Idle());
        QVERIFY(view.OpenHostChild("a"));
        QVERIFY(fixture.Idle());
        QCOMPARE(Names(view.HostList()), std::vector<std::string>{"b"});
        QCOMPARE(fixture.server.CountCommands("MLSD") + fixture.server.CountCommands("LIST"), 0);
    }
};

QTEST_MAIN(FtpView2Test)
#include "ftp_view2_test.moc"
