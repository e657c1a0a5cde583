/*
 * Builds a comma-separated record for each operation and appends it to the log file. Host
 * operations and CHMOD go through HostRecord, which stars and remembers failures before passing
 * them to Write; local deletions go straight to Write. Without a successful Open, Write drops the
 * text, while remembered failures still pile up until ClearIgnoredErrors.
 */
#include "site/transfer_log.h"

#include "platform/text_utils.h"

namespace {

// Paths are escaped: a name may hold a line end or a terminal's control sequence.
std::string LocalPath(const std::string& folder, const std::string& name) {
    // "/home/u" and "/home/u/" both give "/home/u/a.htm".
    if (!folder.empty() && folder.back() == '/')
        return EscapeControls(folder + name);
    return EscapeControls(folder + "/" + name);
}

std::string HostPath(const std::string& folder, const std::string& name) {
    // The root is emptied first, so its files read "/a.htm" and not "//a.htm"; "/www" gives
    // "/www/a.htm".
    return EscapeControls((folder == "/" ? std::string() : folder) + "/" + name);
}

const char* TypeText(int transferType) {
    return transferType == 1 ? "ASCII" : "BINARY";
}

std::string DateTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

} // namespace

bool CTransferLog::Open(const std::string& path) {
    // An open stream refuses a second open. Closing comes before the empty-path test, so an empty
    // path also ends the previous log.
    Close();
    if (path.empty())
        return true;
    // Binary mode keeps the CR LF that Write produces from being translated again.
    m_file.open(path, std::ios::binary | std::ios::app);
    return m_file.is_open();
}

void CTransferLog::Close() {
    if (m_file.is_open())
        m_file.close();
    // Error bits of a failed open or write would otherwise stay on the stream after closing.
    m_file.clear();
}

void CTransferLog::Logon(bool ok, const std::string& host, std::time_t when) {
    // One record of two lines: on failure the star stands before "=====", and both lines form a
    // single ignored error.
    HostRecord(ok, "=====\nLOGON," + host + "," + DateTimeText(when));
}

void CTransferLog::MkDir(bool ok, const std::string& hostFolder, const std::string& name) {
    HostRecord(ok, "MKDIR," + HostPath(hostFolder, name));
}

void CTransferLog::CopyTo(bool ok, const std::string& localFolder, const std::string& name,
                          int transferType) {
    HostRecord(ok, "COPYTO," + LocalPath(localFolder, name) + "," + TypeText(transferType));
}

void CTransferLog::CopyFrom(bool ok, const std::string& hostFolder, const std::string& name,
                            int transferType) {
    HostRecord(ok, "COPYFROM," + HostPath(hostFolder, name) + "," + TypeText(transferType));
}

void CTransferLog::Del(bool ok, const std::string& hostFolder, const std::string& name) {
    HostRecord(ok, "DEL," + HostPath(hostFolder, name));
}

void CTransferLog::RmDir(bool ok, const std::string& hostFolder, const std::string& name) {
    HostRecord(ok, "RMDIR," + HostPath(hostFolder, name));
}

void CTransferLog::Chmod(bool ok, const std::string& localFolder, const std::string& name) {
    HostRecord(ok, "CHMOD," + LocalPath(localFolder, name));
}

void CTransferLog::LocalDel(bool ok, const std::string& localFolder, const std::string& name) {
    // Lower case tells a local deletion from the host's "DEL".
    Write((ok ? "del," : "*del,") + LocalPath(localFolder, name));
}

void CTransferLog::LocalRmDir(bool ok, const std::string& localFolder, const std::string& name) {
    Write((ok ? "rmdir," : "*rmdir,") + LocalPath(localFolder, name));
}

void CTransferLog::HostRecord(bool ok, const std::string& record) {
    if (ok) {
        Write(record);
        return;
    }
    // The list keeps the record with its bare "\n"; Write expands line ends only in its own copy.
    m_ignoredErrors.push_back("*" + record);
    Write(m_ignoredErrors.back());
}

void CTransferLog::Write(const std::string& record) {
    if (!m_file.is_open())
        return;
    std::string text;
    text.reserve(record.size() + 2);
    for (char c : record) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    text += "\r\n";
    m_file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed per record, so a forced end of the worker loses nothing already done.
    m_file.flush();
}
