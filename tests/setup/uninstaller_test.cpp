#include "platform/settings_store.h"
#include "setup/install_layout.h"
#include "setup/install_manifest.h"
#include "setup/setup_questions.h"
#include "support/temp_dir.h"
#include "uninstal/uninstaller.h"

#include <QtTest>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Answers every question the same way.
class FixedAnswers : public SetupQuestions {
  public:
    explicit FixedAnswers(bool yes) : m_yes(yes) {}
    void Show(const std::string&, const std::string&, Icon) override {}
    bool Ask(const std::string&, const std::string&) override { return m_yes; }

  private:
    bool m_yes;
};

} // namespace

// The manifest is a file in the user's folder: whatever it names, the uninstaller removes only
// files where setup writes them that still hold what setup wrote.
class UninstallerTest : public QObject {
    Q_OBJECT

  private:
    TempDir m_home;
    std::string m_folder;
    InstallManifest m_manifest;

    // A file setup wrote (as the manifest records it).
    std::string Installed(const std::string& path, const std::string& bytes = "setup's bytes") {
        WriteFile(path, bytes);
        m_manifest.AddFile(path, bytes);
        return path;
    }

    void Uninstall(bool removeOthers) {
        QVERIFY(m_manifest.Save(InstallManifest::PathIn(m_folder)));
        ScopedSettingsFile settings;
        SettingsStore store;
        WriteInstallRecord(store, {m_folder, "Veltrane"});
        FixedAnswers answers(removeOthers);
        QVERIFY(Uninstaller(store, answers).Uninstall());
    }

  private slots:
    void init() {
        fs::remove_all(m_home.Path());
        fs::create_directories(m_home.Path());
        qputenv("XDG_DATA_HOME", (m_home / "data").c_str());
        qputenv("XDG_CONFIG_HOME", (m_home / "config").c_str());
        m_folder = m_home / "Veltrane";
        m_manifest = InstallManifest();
    }

    void RemovesOnlyUnchangedFilesWhereSetupWrites() {
        const std::string program = Installed(m_folder + "/Program/veltrane");
        const std::string entry = Installed(m_home / "data/applications/Veltrane/veltrane.desktop");
        const std::string sample = Installed(m_folder + "/MySite/サンプル.vlt");
        WriteFile(sample, "the site the user filled in");
        const std::string outside = Installed(m_home / "thesis.txt");
        Installed(m_folder + "/Program/../../notes.txt");
        const std::string otherMenu = Installed(m_home / "data/applications/Other/mine.desktop");
        // A folder replaced by a link: what setup wrote is not what lies behind it.
        fs::create_directories(m_home / "elsewhere");
        fs::create_directory_symlink(m_home / "elsewhere", m_folder + "/Cache");
        Installed(m_folder + "/Cache/CACHE.TXT");
        Uninstall(false);

        QVERIFY(!fs::exists(program));
        QVERIFY(!fs::exists(entry));
        for (const std::string& kept : {sample, outside, m_home / "notes.txt", otherMenu})
            QVERIFY2(fs::exists(kept), kept.c_str());
        QCOMPARE(ReadFile(sample), std::string("the site the user filled in"));
        QVERIFY(fs::exists(m_home / "elsewhere/CACHE.TXT"));
    }

    // A manifest of an older form, without digests, or damaged: its files are the user's.
    void AFileWithoutItsDigestStays() {
        const std::string note = m_folder + "/Etc/.htaccess";
        WriteFile(note, "the user's rules");
        QVERIFY(m_manifest.Save(InstallManifest::PathIn(m_folder)));
        WriteFile(InstallManifest::PathIn(m_folder), "F " + note + "\nF 12ab " + note + "\n");
        m_manifest.Load(InstallManifest::PathIn(m_folder));
        Uninstall(false);
        QVERIFY(fs::exists(note));
    }

    // Even told to remove what setup did not write, it does not go through a folder that is a
    // link to the user's own.
    void LeavesAFolderLinkedElsewhereAlone() {
        Installed(m_folder + "/MySite/MYSITE.TXT");
        WriteFile(m_folder + "/MySite/mine.vlt", "mine");
        WriteFile(m_home / "logs/today.log", "the user's log");
        fs::create_directory_symlink(m_home / "logs", m_folder + "/Log");
        Uninstall(true);
        QVERIFY(!fs::exists(m_folder + "/MySite/mine.vlt"));
        QVERIFY(fs::exists(m_home / "logs/today.log"));
    }
};

QTEST_MAIN(UninstallerTest)
#include "uninstaller_test.moc"
