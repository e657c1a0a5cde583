/*
 * Walks a folder tree and hands its files one by one to a callback. Start stores the root and
 * launches the job, whose Run empties the list of unreadable files and calls Walk. Walk and
 * CountFiles both go through Visit, so a count follows the same choice of folders and files as a
 * walk. Visit lists a folder, recurses into what Subfolders returns, then passes on what
 * MatchingFiles returns.
 */
#include "tools/file_walker.h"

#include "ftp/file_entry.h"
#include "platform/text_utils.h"
#include "site/exclusion_file.h"
#include "site/local_link_rule.h"
#include "tools/wildcard.h"

#include <filesystem>
#include <fstream>

namespace {

bool IsHalfWidthKatakanaUtf8(const std::string& name, std::size_t i) {
    // U+FF61..U+FF9F: EF BD A1..BF, EF BE 80..9F.
    if (i + 2 >= name.size() || static_cast<unsigned char>(name[i]) != 0xEF)
        return false;
    // One bound for each second byte is enough, as a later byte of valid UTF-8 lies in 80..BF: ｱ
    // (EF BD B1) passes, full-width Ａ (EF BC A1) does not.
    const auto b1 = static_cast<unsigned char>(name[i + 1]);
    const auto b2 = static_cast<unsigned char>(name[i + 2]);
    return (b1 == 0xBD && b2 >= 0xA1) || (b1 == 0xBE && b2 <= 0x9F);
}

std::string WithSlash(const std::string& folder) {
    return folder.ends_with('/') ? folder : folder + "/";
}

} // namespace

bool IsDoubleByteName(const std::string& name) {
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            ++i;
        } else if (IsHalfWidthKatakanaUtf8(name, i)) {
            i += 3;
        } else {
            // The first such character settles the answer, so its length is not needed. An
            // accented letter such as é counts too.
            return true;
        }
    }
    return false;
}

std::string JoinLocal(const std::string& folder, const std::string& name) {
    return WithSlash(folder) + name;
}

std::string RealFolder(const std::string& folder) {
    std::error_code error;
    const std::string real = std::filesystem::canonical(folder, error).string();
    return WithSlash(error ? folder : real);
}

CFileWalker::CFileWalker(std::string matchList, std::string exceptList)
    : m_strMatchList(std::move(matchList)), m_strExceptList(std::move(exceptList)) {}

CFileWalker::~CFileWalker() {
    // A derived class's part is already gone here, so one that overrides ProcessFile has to call
    // Stop in its own destructor as well.
    Stop();
}

void CFileWalker::Start(const std::string& root) {
    // An empty root would be the file system's own.
    if (IsRunning() || root.empty())
        return;
    // Set before the job starts, since Run reads it; the check above keeps a second Start from
    // changing the root under a running walk.
    m_strRoot = WithSlash(root);
    CThreadJob::Start();
}

void CFileWalker::Run() {
    {
        // Walk just adds to the list, so without this a second run would still report the files of
        // the first.
        std::lock_guard lock(m_unreadableLock);
        m_unreadable.clear();
    }
    Walk(m_strRoot);
}

void CFileWalker::OnEnd() {
    m_strCurrentFile.clear();
    if (m_output)
        m_output->WalkEnded();
}

std::vector<std::string> CFileWalker::UnreadableFiles() const {
    std::lock_guard lock(m_unreadableLock);
    return m_unreadable;
}

bool CFileWalker::Walk(const std::string& folder) {
    // Resolved once and passed down unchanged, so a link deep in the tree is judged against the
    // root of the walk, not the folder it stands in.
    const std::string realRoot = RealFolder(folder);
    return Visit(WithSlash(folder), realRoot,
                 [this](const std::string& in, const std::string& name) {
                     const std::string path = in + name;
                     // Set ahead of ProcessFile, which may ask for it. CurrentFile is set inside
                     // the base ProcessFile, so an override that does not call that leaves it as
                     // it was.
                     m_strCurrentFolder = in;
                     if (m_output)
                         m_output->ShowFile(path);
                     if (!ProcessFile(path)) {
                         std::lock_guard lock(m_unreadableLock);
                         m_unreadable.push_back(path);
                     }
                 });
}

int CFileWalker::CountFiles(const std::string& folder) {
    int count = 0;
    if (folder.empty())
        return count;
    Visit(WithSlash(folder), RealFolder(folder),
          [this, &count](const std::string& in, const std::string& name) {
              if (CountFilter(in, name))
                  ++count;
          });
    return count;
}

bool CFileWalker::Visit(const std::string& folder, const std::string& realRoot,
                        const FileVisitor& visit) {
    CFileEntryList list;
    const LocalListing how{.dots = false,
                           .link = [&realRoot](const std::string& path, CFileEntry& entry) {
                               entry.m_nMark = LeadsOutOfRoot(path, entry.IsDirectory(), realRoot);
                           }};
    list.FillFromLocal(folder + "*.*", how);
    // From the end, so a removal does not shift entries still to be checked. Marked entries must
    // go now, because neither Subfolders nor MatchingFiles tests the mark.
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (list.GetMark(i))
            list.RemoveAt(i);
    list.Sort();
    // With a/, b/ and index.htm, the files in a/ and b/ are visited before index.htm. A stop
    // further down comes back as false and ends each level above.
    for (const std::string& sub : Subfolders(folder, list)) {
        if (StopRequested() || !Visit(folder + sub + "/", realRoot, visit))
            return false;
    }
    for (const std::string& name : MatchingFiles(list)) {
        if (StopRequested())
            return false;
        visit(folder, name);
    }
    return !StopRequested();
}

std::vector<std::string> CFileWalker::Subfolders(const std::string& folder,
                                                 CFileEntryList list) const {
    if (m_site) {
        // The list is this method's own copy, so a name removed here still reaches MatchingFiles.
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (MatchesTypeList(list[i].m_strName, m_site->excludedNames))
                list.RemoveAt(i);
        for (const std::string& name :
             ReadExclusionFile(folder, m_site->exclusionFileName, m_site->fullTraversal))
            list.RemoveName(name);
    }
    const bool takeDoubleByte = m_site && m_site->includeDoubleByteNames;
    std::vector<std::string> folders;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFileEntry& entry = list[i];
        if (entry.IsDirectory() && !(entry.m_dwAttributes & kAttrHidden) &&
            (takeDoubleByte || !IsDoubleByteName(entry.m_strName)))
            folders.push_back(entry.m_strName);
    }
    return folders;
}

std::vector<std::string> CFileWalker::MatchingFiles(const CFileEntryList& list) const {
    std::vector<std::string> files;
    std::vector<bool> taken(list.GetCount(), false);
    for (const std::string& pattern : ListItems(m_strMatchList)) {
        // Patterns lead the order: "*.htm;*.txt" over a.txt and b.htm gives b.htm, then a.txt.
        // `taken` keeps a file that fits two patterns from being added twice.
        for (int i = 0; i < list.GetCount(); ++i) {
            const CFileEntry& entry = list[i];
            if (taken[i] || entry.IsDirectory() || !MatchesFilePattern(pattern, entry.m_strName) ||
                Excepted(entry.m_strName))
                continue;
            taken[i] = true;
            files.push_back(entry.m_strName);
        }
    }
    return files;
}

bool CFileWalker::Excepted(const std::string& name) const {
    // The exclusion file is the program's own and never goes to the host.
    if (m_site && EqualsIgnoreAsciiCase(name, m_site->exclusionFileName))
        return true;
    // Whole names, compared exactly with case, not as wildcards.
    for (const std::string& item : ListItems(m_strExceptList))
        if (item == name)
            return true;
    return false;
}

bool CFileWalker::ProcessFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    m_strCurrentFile = path;
    std::string line;
    for (int number = 1; !StopRequested() && std::getline(in, line); ++number) {
        // getline cuts at the line feed, so a CRLF file leaves its carriage return on the line.
        if (line.ends_with('\r'))
            line.pop_back();
        if (!ProcessLine(line, number))
            break;
    }
    // Reaching the end sets eofbit and failbit but not badbit, so it counts as read, as does a
    // file left early by a stop or by ProcessLine.
    return !in.bad();
}

bool CFileWalker::ProcessLine(const std::string&, int) {
    return true;
}

bool CFileWalker::CountFilter(const std::string&, const std::string&) {
    return true;
}
