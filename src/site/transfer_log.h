#pragma once

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

// The daily transfer log of a run: one record per operation, appended to a UTF-8 text file with
// CR LF line ends. A failed operation's record carries a leading "*"; failed host operations are
// also kept in the ignored-error list, which is filled whether or not a file is open.
// Local folders use "/" ("COPYTO,/home/u/site/a.htm,BINARY"); host folders are written empty
// when they are the root ("DEL,/a.htm").
class CTransferLog {
  public:
    // Opens `path` for appending, creating it when missing. False when it cannot be opened; an
    // empty path is no log and true.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file.is_open(); }

    // "=====", then "LOGON,<host>,<local date and time of `when`>".
    void Logon(bool ok, const std::string& host, std::time_t when);
    void MkDir(bool ok, const std::string& hostFolder, const std::string& name);
    // `transferType` 1 is ASCII, anything else binary.
    void CopyTo(bool ok, const std::string& localFolder, const std::string& name, int transferType);
    void CopyFrom(bool ok, const std::string& hostFolder, const std::string& name,
                  int transferType);
    void Del(bool ok, const std::string& hostFolder, const std::string& name);
    void RmDir(bool ok, const std::string& hostFolder, const std::string& name);
    void Chmod(bool ok, const std::string& localFolder, const std::string& name);
    // Local deletions are only marked in the file, never kept as ignored errors.
    void LocalDel(bool ok, const std::string& localFolder, const std::string& name);
    void LocalRmDir(bool ok, const std::string& localFolder, const std::string& name);

    const std::vector<std::string>& IgnoredErrors() const { return m_ignoredErrors; }
    void ClearIgnoredErrors() { m_ignoredErrors.clear(); }

  private:
    void HostRecord(bool ok, const std::string& record);
    void Write(const std::string& record);

    std::ofstream m_file;
    std::vector<std::string> m_ignoredErrors;
};
