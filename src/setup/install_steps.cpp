/*
 * Carries out an installation one numbered step at a time: steps 1 to 5 copy payload groups into
 * their folders, 6 registers the menu group, 7 makes the "Redist" folder and any other number
 * shows the closing messages. The steps share one manifest, loaded by the constructor, extended
 * with each file and folder made and saved as the work proceeds. It also decides which existing
 * files a reinstallation may replace. A failed copy or folder is shown to the user and makes Run
 * return false, while menu registration does not stop the installation.
 */
#include "setup/install_steps.h"

#include "platform/settings_store.h"
#include "setup/desktop_menu.h"
#include "setup/install_layout.h"
#include "setup/payload.h"
#include "setup/setup_questions.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kCopyErrorCaption = "ﾌｧｲﾙｺﾋﾟｰｴﾗｰ";
const char* const kHomePage = "https://www.brackenby.example/veltrane/";
const char* const kGuideFile = "guide/index.html";

struct StepLines {
    const char* folder;
    const char* group;
    const char* copying;
    const char* skipped;
};
// Run reads this table with step - 1, so the order of the rows is the order of steps 1 to 5.
constexpr StepLines kCopySteps[] = {
    {"Program", "PROGRAMS", "ﾌﾟﾛｸﾞﾗﾑをｺﾋﾟｰ中...", "ﾌﾟﾛｸﾞﾗﾑをｽｷｯﾌﾟ"},
    {"MySite", "MYSITE", "ﾏｲｻｲﾄをｺﾋﾟｰ中...", "ﾏｲｻｲﾄをｽｷｯﾌﾟ"},
    {"Log", "LOG", "ﾛｸﾞをｺﾋﾟｰ中...", "ﾛｸﾞをｽｷｯﾌﾟ"},
    {"Cache", "CACHE", "ｷｬｯｼｭをｺﾋﾟｰ中...", "ｷｬｯｼｭをｽｷｯﾌﾟ"},
    {"Etc", "ETC", "etcをｺﾋﾟｰ中...", "etcをｽｷｯﾌﾟ"},
};

// The pattern must contain "%s": without it, find gives npos and replace throws. The value is
// inserted as plain text, so a percent sign in a path does no harm.
std::string Format(const char* pattern, const std::string& value) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, value);
    return text;
}

} // namespace

InstallSteps::InstallSteps(const InstallChoice& choice, SettingsStore& store,
                           SetupQuestions& questions, InstallProgress& progress)
    : m_choice(choice), m_store(store), m_questions(questions), m_progress(progress) {
    // The result is not checked. If an existing manifest cannot be read, the list starts empty,
    // and KeepsUsersFile then keeps every file it finds in the user's folders.
    m_manifest.Load(InstallManifest::PathIn(m_choice.folder));
}

std::string InstallSteps::ProgramPath() const {
    return JoinPath(m_choice.folder, "Program/veltrane");
}

bool InstallSteps::Run(int step) {
    if (step >= 1 && step <= 5) {
        const StepLines& lines = kCopySteps[step - 1];
        if (!m_choice.installProgram) {
            m_progress.AddLine(lines.skipped);
            return true;
        }
        m_progress.AddLine(lines.copying);
        // The guide's pages link to each other, so they keep a folder of their own.
        return CopyGroup(lines.folder, lines.group) &&
               (step != 1 || CopyGroup("Program/guide", "GUIDE"));
    }
    if (step == 6) {
        if (!m_choice.installProgram) {
            m_progress.AddLine("ｸﾞﾙｰﾌﾟの登録をｽｷｯﾌﾟ");
            return true;
        }
        m_progress.AddLine("ｸﾞﾙｰﾌﾟの登録中...");
        RegisterGroup();
        return true;
    }
    // This step does not depend on installProgram, so the folder is made even when steps 1 to 6
    // are skipped.
    if (step == 7)
        return MakeFolder(JoinPath(m_choice.folder, "Redist"));
    return Complete();
}

bool InstallSteps::MakeFolder(const std::string& path) {
    // The manifest lies in the installation folder, so the folders must exist before it can be
    // saved. Saving at once keeps a record of them even if a later step fails.
    if (MakeFolders(path, m_manifest) && m_manifest.Save(InstallManifest::PathIn(m_choice.folder)))
        return true;
    m_questions.Show("ﾃﾞｨﾚｸﾄﾘが作れません。\nｲﾝｽﾄｰﾙ先を変更して再度実行してください。",
                     kCopyErrorCaption, SetupQuestions::Icon::Error);
    return false;
}

bool InstallSteps::CopyGroup(const std::string& folderName, const std::string& group) {
    const std::string folder = JoinPath(m_choice.folder, folderName);
    if (!MakeFolder(folder))
        return false;
    std::vector<PayloadFile> files;
    if (!ReadPayloadGroup(group, files)) {
        m_questions.Show("ｺﾋﾟｰﾌｧｲﾙの検索に失敗しました。", kCopyErrorCaption,
                         SetupQuestions::Icon::Error);
        return CopyFailed();
    }
    if (group == "MYSITE")
        files.push_back(SampleSiteDocument(JoinPath(folder, "サンプル")));
    std::vector<std::string> names;
    for (const PayloadFile& file : files)
        names.push_back(file.name);
    m_progress.ShowFiles(names);
    m_progress.AddLine(Format("ﾌｧｲﾙｺﾋﾟｰ先は %s", folder));
    for (const PayloadFile& file : files) {
        // The progress list above shows the payload's names; for MYSITE the name on disk comes
        // from MySiteFileName.
        const std::string name = group == "MYSITE" ? MySiteFileName(file.name) : file.name;
        m_progress.AddLine(name);
        const std::string path = JoinPath(folder, name);
        // A kept file bypasses WriteFile, so its manifest entry is left as it was and the next
        // reinstallation keeps the user's version again.
        if (KeepsUsersFile(group, path)) {
            m_progress.AddLine(Format("%s は変更されているので残します", name));
            continue;
        }
        if (!WriteFile(path, file.bytes, file.executable)) {
            m_questions.Show(Format("ﾌｧｲﾙ %s にｺﾋﾟｰできませんでした。", path), kCopyErrorCaption,
                             SetupQuestions::Icon::Error);
            return CopyFailed();
        }
    }
    return m_manifest.Save(InstallManifest::PathIn(m_choice.folder)) || CopyFailed();
}

// The folders beside Program hold the user's data: a file there that is not what setup wrote
// (a sample site the user filled in, an edited access file) stays over a reinstallation.
bool InstallSteps::KeepsUsersFile(const std::string& group, const std::string& path) const {
    // A missing file is written, and so is one whose digest still matches. An edited file, one the
    // manifest does not list and one that cannot be read are all kept.
    return group != "PROGRAMS" && group != "GUIDE" && access(path.c_str(), F_OK) == 0 &&
           !m_manifest.StillAsWritten(path);
}

// Written in place, replacing what is there, as a reinstallation must replace a program that
// may be running; the manifest learns the file before its first byte is written.
bool InstallSteps::WriteFile(const std::string& path, const std::string& bytes, bool executable) {
    m_manifest.AddFile(path, bytes);
    // Removing the name first leaves a running program its old file; Linux refuses to open a
    // running executable for writing. It also makes open create a new file, which is when the mode
    // 0755 or 0644 takes effect, and replaces a symbolic link instead of writing through it.
    unlink(path.c_str());
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0755 : 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data: if 4096 of 10000 bytes are taken, the next round
        // offers the remaining 5904 from offset 4096.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    // close comes first in the condition so that the descriptor is released even after a failed
    // write. An error that only close reports also counts as a failure.
    return close(fd) == 0 && done == bytes.size();
}

bool InstallSteps::CopyFailed() {
    m_questions.Show("ｺﾋﾟｰできないときは、大抵そのﾌｧｲﾙが使用中であるのが原因です。\n"
                     "ｺﾝﾋﾟｭｰﾀを再起動してｾｯﾄｱｯﾌﾟをやり直してください。",
                     "ｴﾗｰ解決のｱﾄﾞﾊﾞｲｽ", SetupQuestions::Icon::Information);
    // Files written before the failure are recorded too. The result is ignored because the step
    // has already failed, and the constant false lets callers return this call directly.
    m_manifest.Save(InstallManifest::PathIn(m_choice.folder));
    return false;
}

// Failures here are not reported: the program works without its menu group.
void InstallSteps::RegisterGroup() {
    const std::string program = JoinPath(m_choice.folder, "Program/");
    std::vector<MenuEntry> entries = {
        {"veltrane", "Veltrane", program + "veltrane", "", "application/x-veltrane-site"},
        {"homepage", "Brackenby ホームページ", "", kHomePage, ""},
        {"uninstal", "ｱﾝｲﾝｽﾄｰﾙ", program + "uninstal", "", ""},
    };
    // A link to a guide that was not carried would open nothing.
    if (access((program + kGuideFile).c_str(), R_OK) == 0)
        entries.insert(entries.begin() + 1,
                       {"help", "ﾍﾙﾌﾟ", "", "file://" + program + kGuideFile, ""});
    // This comes after the optional help entry is inserted, because the loop below pairs
    // files.entries[i] with entries[i].
    const MenuFiles files = MenuFilesFor(m_choice.group, entries);
    // A folder that cannot be made only skips its own file. WriteFile records in memory alone, so
    // the save at the end of the method is what keeps these entries.
    auto write = [this](const std::string& path, const std::string& text) {
        const std::string folder = path.substr(0, path.rfind('/'));
        if (MakeFolders(folder, m_manifest))
            WriteFile(path, text, false);
    };
    for (std::size_t i = 0; i < entries.size(); ++i)
        write(files.entries[i], DesktopEntryText(entries[i]));
    write(files.menuFile, MenuFileText(m_choice.group, entries));
    write(files.directoryFile, DirectoryEntryText(m_choice.group));

    std::vector<PayloadFile> desktop;
    const std::string data = XdgDataHome();
    if (ReadPayloadGroup("DESKTOP", desktop)) {
        for (const PayloadFile& file : desktop) {
            const bool mime = file.name.ends_with(".xml");
            write(JoinPath(data, mime ? "mime/packages/" : "icons/hicolor/scalable/apps/") +
                      file.name,
                  file.bytes);
            // The icon is written a second time as the icon of the file type. Its name is the MIME
            // type application/x-veltrane-site with the slash turned into a hyphen, the form in
            // which desktops look up such icons.
            if (!mime)
                write(JoinPath(data,
                               "icons/hicolor/scalable/mimetypes/application-x-veltrane-site.svg"),
                      file.bytes);
        }
        // Runs after the loop, since the database is built from the package files written there.
        UpdateMimeDatabase(JoinPath(data, "mime"));
    }
    const std::string settings = m_store.FileName();
    // The folder of the settings file is made before the flush writes into it, so that the
    // manifest lists it if setup had to create it.
    MakeFolders(settings.substr(0, settings.rfind('/')), m_manifest);
    WriteUninstallEntry(m_store, m_choice.folder);
    m_store.Flush();
    m_manifest.Save(InstallManifest::PathIn(m_choice.folder));
}

bool InstallSteps::Complete() {
    m_questions.Show("無事ｾｯﾄｱｯﾌﾟが完了しました。", "ｾｯﾄｱｯﾌﾟ完了",
                     SetupQuestions::Icon::Information);
    // The question is asked only when the program was installed. The answer is just stored here;
    // nothing is started in this method.
    m_startProgram =
        m_choice.installProgram && m_questions.Ask("早速 Veltraneを実行しますか？", "ｾｯﾄｱｯﾌﾟ完了");
    return true;
}
