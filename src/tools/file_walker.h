#pragma once

#include "site/sync_actions.h"
#include "tools/thread_job.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CFileEntryList;

// Where a walk reports the file in hand. Called on the worker thread.
class WalkOutput {
  public:
    virtual ~WalkOutput() = default;
    // Before each file is read: the status text and one step of the progress bar.
    virtual void ShowFile(const std::string& path) = 0;
    // After the walk, stopped or not.
    virtual void WalkEnded() = 0;
};

// True when the name holds a character that is neither ASCII nor half-width katakana.
bool IsDoubleByteName(const std::string& name);

// Walks a site's local folder: subfolders first (sorted), then the files of each folder that
// match the match list, pattern by pattern, each file once. The site's exclusion rules (its
// excluded names and each folder's exclusion file) keep folders out of the walk; hidden folders
// are never entered, and folders with double-byte names only when the site includes such names.
// Symbolic links are taken only to files inside the root.
class CFileWalker : public CThreadJob {
  public:
    CFileWalker(std::string matchList, std::string exceptList);
    ~CFileWalker() override;

    // The open site's rules; none walks every folder.
    void SetSite(std::optional<SyncRules> rules) { m_site = std::move(rules); }
    void SetOutput(WalkOutput* output) { m_output = output; }
    void SetMatchList(const std::string& list) { m_strMatchList = list; }
    void SetExceptList(const std::string& list) { m_strExceptList = list; }
    const std::string& MatchList() const { return m_strMatchList; }
    const std::string& ExceptList() const { return m_strExceptList; }
    const std::string& Root() const { return m_strRoot; }

    // Does nothing for an empty root.
    void Start(const std::string& root);
    // False when the walk was stopped; files that could not be read do not end it.
    bool Walk(const std::string& folder);
    // The files a walk of `folder` would read and CountFilter accepts; on the calling thread.
    int CountFiles(const std::string& folder);
    // The files of the last walk that could not be read. Read it once the job has ended.
    std::vector<std::string> UnreadableFiles() const;

  protected:
    void Run() override;
    void OnEnd() override;
    // Reads the file line by line (line ends removed) into ProcessLine. False when it could
    // not be read.
    virtual bool ProcessFile(const std::string& path);
    // False ends the file.
    virtual bool ProcessLine(const std::string& line, int number);
    virtual bool CountFilter(const std::string& folder, const std::string& name);

    const std::optional<SyncRules>& Site() const { return m_site; }
    // Called on the worker thread while a file is read.
    const std::string& CurrentFile() const { return m_strCurrentFile; }
    // With a trailing "/".
    const std::string& CurrentFolder() const { return m_strCurrentFolder; }

  private:
    using FileVisitor = std::function<void(const std::string& folder, const std::string& name)>;
    // False when stopped. `realRoot`: the walk's root as its links resolve, "/" at its end.
    bool Visit(const std::string& folder, const std::string& realRoot, const FileVisitor& visit);
    // The folders of the listing to enter, and the files to read.
    std::vector<std::string> Subfolders(const std::string& folder, CFileEntryList list) const;
    std::vector<std::string> MatchingFiles(const CFileEntryList& list) const;
    bool Excepted(const std::string& name) const;

    std::optional<SyncRules> m_site;
    WalkOutput* m_output = nullptr;
    std::string m_strRoot;
    std::string m_strMatchList;
    std::string m_strExceptList;
    std::string m_strCurrentFile;
    std::string m_strCurrentFolder;
    mutable std::mutex m_unreadableLock;
    std::vector<std::string> m_unreadable;
};

// Joins a folder and a name with one "/".
std::string JoinLocal(const std::string& folder, const std::string& name);
// The folder as its symbolic links resolve (as given when it cannot be resolved), "/" at its
// end.
std::string RealFolder(const std::string& folder);
