#include "ftp/ftp.h"

#include "ftp/file_entry.h"
#include "ftp/ftp_connection.h"
#include "ftp/transfer_temp_name.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace {

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives an empty string.
std::string FolderOf(const std::string& hostPath, char separator) {
    const std::size_t cut = hostPath.find_last_of(separator);
    if (cut == std::string::npos)
        return std::string();
    return cut == 0 ? hostPath.substr(0, 1) : hostPath.substr(0, cut);
}

std::string LeafOf(const std::string& hostPath, char separator) {
    const std::size_t cut = hostPath.find_last_of(separator);
    return cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
}

std::string Sibling(const std::string& hostPath, const std::string& name, char separator) {
    const std::size_t cut = hostPath.find_last_of(separator);
    return cut == std::string::npos ? name : hostPath.substr(0, cut + 1) + name;
}

// Whether the file at `path` is still the one `before` was taken of, unwritten: an upload that
// read it across a save may hold part of each version.
bool StillTheVersion(const std::string& path, const struct stat& before) {
    struct stat now {};
    return ::stat(path.c_str(), &now) == 0 && now.st_dev == before.st_dev &&
           now.st_ino == before.st_ino && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// A host that answered the deletion on a fresh connection has no part left to delete: it
// deleted it, or there was none (a refused STOR made none, a rename took it before its note
// could follow). Only one that could not be asked may still hold it.
bool PartGone(const FtpResult& deleted) {
    return deleted || deleted.cause == FtpCause::NotFound || deleted.cause == FtpCause::Refused;
}

} // namespace

FtpResult CFtp::ChangedWhileSent(const std::string& name) {
    const std::string text = name + " は送信中に変更されたので、ﾎｽﾄに置きません。";
    Log("ERR>", text);
    return {FtpCause::Incomplete, 0, text};
}

FtpResult CFtp::CopyToHost(const std::string& hostPath, const std::string& localPath) {
    struct stat sent {};
    FtpResult result = CopyToHostChecked(hostPath, localPath, sent);
    // The time of the version that went, not of one saved since: that one is still to go.
    if (result && m_bKeepsTimes)
        KeepModificationTime(hostPath, sent.st_mtime);
    return result;
}

// The host file gets the local file's time, so that the two compare equal without a probe.
void CFtp::KeepModificationTime(const std::string& hostPath, std::int64_t utc) {
    const std::time_t when = static_cast<std::time_t>(utc);
    std::tm fields{};
    char stamp[16];
    std::string wire;
    // The first step that fails skips the rest, so no half-built command is sent. The 14 digits in
    // UTC and the end mark fit the 16 bytes; time 0 gives 19700101000000.
    if (!gmtime_r(&when, &fields) ||
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &fields) == 0 ||
        !WirePath(hostPath, wire) || !RunCommands({"MFMT " + std::string(stamp) + " " + wire}))
        Log("ERR>", hostPath, " の更新時刻を設定できません。");
}

FtpResult CFtp::CopyToHostChecked(const std::string& hostPath, const std::string& localPath,
                                  struct stat& st) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    Log(localPath, " をﾎｽﾄへｺﾋﾟｰ");
    errno = 0;
    if (::stat(localPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const FtpResult failure = FileFailure(localPath, errno ? errno : EISDIR);
        Log("ERR>", failure.text);
        return failure;
    }
    const std::string name = LeafOf(localPath, '/');
    if (m_bRenamesRefused)
        return UploadDirect(hostPath, localPath, name, st);
    const std::string temp = Sibling(hostPath, TransferTempName(), m_chSeparator);
    NotePart(temp, true);
    Placing placing{hostPath, std::nullopt};
    if (FtpResult sent = UploadChecked(temp, localPath, name, st, false, &placing); !sent)
        return sent;
    FtpResult done = placing.renamed ? *placing.renamed : CFtp::RenameFile(temp, hostPath);
    // Some servers will not rename over a file; the upload is whole, so the old one may go.
    if (!done && (done = CFtp::DeleteFile(hostPath)))
        done = CFtp::RenameFile(temp, hostPath);
    if (done)
        NotePart(temp, false);
    if (done || !IsLoggedOn())
        return done;
    Log("ﾎｽﾄがﾘﾈｰﾑを受け付けないので、直接ｱｯﾌﾟﾛｰﾄﾞします。");
    m_bRenamesRefused = true;
    DeletePart(temp);
    return UploadDirect(hostPath, localPath, name, st);
}

FtpResult CFtp::UploadDirect(const std::string& hostPath, const std::string& localPath,
                             const std::string& name, const struct stat& before) {
    if (m_noteDirectUpload)
        m_noteDirectUpload(NotedPath(hostPath));
    return UploadChecked(hostPath, localPath, name, before, true);
}

FtpResult CFtp::UploadChecked(const std::string& hostPath, const std::string& localPath,
                              const std::string& name, const struct stat& before, bool direct,
                              Placing* placing) {
    const std::int64_t localSize = before.st_size;
    errno = 0;
    std::ifstream file(localPath, std::ios::binary);
    if (!file) {
        const FtpResult failure = FileFailure(localPath, errno);
        Log("ERR>", failure.text);
        return failure;
    }
    // SIZE counts bytes only in binary mode: an ASCII file's line ends may change the count.
    const bool binary = m_nTransferType != 1;
    const bool asksSize = binary && !m_bSizeUntold;
    std::int64_t told = -1;
    // The checks below, made before the rename can go out; a failed one is made again after.
    HostConnection::Placement placement;
    placement.allowed = [&](std::int64_t size) {
        return size == localSize && StillTheVersion(localPath, before);
    };
    const bool places = asksSize && placing && WirePath(placing->hostPath, placement.to);
    FtpResult sent =
        RunUpload(hostPath, file, name, asksSize ? &told : nullptr, places ? &placement : nullptr);
    m_bSizeUntold = m_bSizeUntold || (sent && binary && told < 0);
    if (sent && placement.approved) {
        placing->renamed = LoggedRename(hostPath, placing->hostPath, Judged(placement.replies, 2));
        return sent;
    }
    if (m_bTransferCut)
        sent = {FtpCause::Stopped, 0, name + " の転送を中断しました。"};
    else if (sent && !StillTheVersion(localPath, before))
        sent = ChangedWhileSent(name);
    else if (sent && binary)
        sent = SizeMatches(hostPath, name, localSize, told);
    if (sent)
        return sent;
    if (m_bTransferCut)
        Log("ERR>", name, " の転送を中断しました。");
    // A part of the file must not stay where a later run would take it for the newer copy. A
    // direct upload the server never began has left the old file alone.
    if ((!direct || m_bTransferBegun) && IsLoggedOn()) {
        Log("ERR>", name, " の途中までのﾌｧｲﾙをﾎｽﾄから削除します。");
        if (direct)
            CFtp::DeleteFile(hostPath);
        else
            DeletePart(hostPath);
    }
    return sent;
}

// Only a deletion that worked ends the note here: a host may refuse to delete a part it still
// holds (one that will not delete a file another session has open, as after a dropped
// connection). A note of a part that was never made costs the next run one DELE.
void CFtp::DeletePart(const std::string& hostPath) {
    if (CFtp::DeleteFile(hostPath))
        NotePart(hostPath, false);
}

bool CFtp::RemoveLeftPart(const std::string& hostPath) {
    std::string wire;
    if (!IsLoggedOn() || !WirePath(hostPath, wire))
        return false;
    const FtpResult deleted = RunCommands({"DELE " + wire});
    if (deleted)
        Log(hostPath, " は中断された転送の残りなので削除します。");
    return PartGone(deleted);
}

void CFtp::NotePart(const std::string& hostPath, bool present) {
    if (m_notePart)
        m_notePart(NotedPath(hostPath), present);
}

// The absolute path where it has one: the walk's own session uploads by names relative to its
// current folder, and the next run starts in another.
std::string CFtp::NotedPath(const std::string& hostPath) const {
    const std::string absolute = PlainTarget(hostPath);
    return absolute.empty() ? hostPath : absolute;
}

FtpResult CFtp::SizeMatches(const std::string& hostPath, const std::string& name,
                            std::int64_t localSize, std::int64_t told) {
    std::int64_t size = told;
    FtpResult result = told >= 0 ? FtpResult() : HostFileSize(hostPath, size);
    if (result && size == localSize)
        return result;
    if (size < 0) {
        const std::string text = name + " のﾎｽﾄでのｻｲｽﾞを確かめられません。";
        Log("ERR>", text);
        // A host that is still there but cannot tell the size of the file it just took may
        // hold a part of it.
        return IsLoggedOn() ? FtpResult{FtpCause::Incomplete, 0, text} : result;
    }
    const std::string text = name + " のﾎｽﾄでのｻｲｽﾞ (" + std::to_string(size) + " ﾊﾞｲﾄ) がﾛｰｶﾙ (" +
                             std::to_string(localSize) + " ﾊﾞｲﾄ) と違います。";
    Log("ERR>", text);
    return {FtpCause::Incomplete, 0, text};
}

FtpResult CFtp::HostFileSize(const std::string& hostPath, std::int64_t& size) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    std::string wire;
    std::vector<std::string> replies;
    // SIZE counts bytes only in binary mode, which the last binary transfer left set.
    if (m_nTransferType != 1 && !m_bSizeUntold && WirePath(hostPath, wire) &&
        m_pConnection->Commands({"SIZE " + wire}, replies) && replies.size() == 1 &&
        (size = SizeOfReply(replies[0])) >= 0)
        return {};
    if (!IsLoggedOn())
        return {FtpCause::ConnectionLost};
    CFileEntry entry;
    if (ListEntry(hostPath, entry, true) && !entry.IsDirectory()) {
        size = static_cast<std::int64_t>(entry.m_nSize);
        return {};
    }
    return ListedSize(hostPath, size);
}

FtpResult CFtp::ListedSize(const std::string& hostPath, std::int64_t& size) {
    CFileEntryList listing;
    if (!IsLoggedOn())
        return {FtpCause::ConnectionLost};
    if (FtpResult listed = CFtp::ListDir(FolderOf(hostPath, m_chSeparator), listing); !listed)
        return listed;
    const std::string leaf = LeafOf(hostPath, m_chSeparator);
    for (int i = 0; i < listing.GetCount(); ++i) {
        // The name must match exactly, and a folder of the same name does not count.
        if (listing[i].m_strName == leaf && !listing[i].IsDirectory()) {
            size = static_cast<std::int64_t>(listing[i].m_nSize);
            return {};
        }
    }
    return {FtpCause::NotFound};
}
