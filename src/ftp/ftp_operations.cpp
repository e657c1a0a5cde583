#include "ftp/ftp.h"

#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"

#include <algorithm>
#include <vector>

namespace {

// 3xx counts as success because RNFR is answered with 350, asking for the RNTO that follows.
bool IsPositive(const std::string& reply) {
    return !reply.empty() && (reply[0] == '2' || reply[0] == '3');
}

} // namespace

FtpResult CFtp::WirePath(const std::string& hostPath, std::string& wire) {
    const std::string absolute = AbsoluteHostPath(m_strCurDir, hostPath, m_chSeparator);
    if (ToWireName(absolute, m_pConnection->OffersUtf8(), wire))
        return {};
    return InternetFailure(kFtpInvalidName, "ｻｰﾊﾞに送れない文字を含む名前です: " + absolute);
}

FtpResult CFtp::RunCommands(const std::vector<std::string>& commands, std::string* lastReply) {
    std::vector<std::string> replies;
    if (!m_pConnection->Commands(commands, replies))
        return FailureOf(*m_pConnection);
    FtpResult result = Judged(replies, commands.size());
    if (result && lastReply)
        *lastReply = replies.back();
    return result;
}

FtpResult CFtp::Judged(const std::vector<std::string>& replies, std::size_t count) const {
    for (const std::string& reply : replies)
        if (!IsPositive(reply))
            return InternetFailure(kFtpServerRefused, reply, m_pConnection->NotFound());
    // A command whose reply could not be told apart.
    if (replies.size() != count)
        return {FtpCause::Failed};
    return {};
}

FtpResult CFtp::GetCurDir(std::string& dir) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    dir = m_strCurDir;
    Log("現在のﾃﾞｨﾚｸﾄﾘは ", dir);
    return {};
}

FtpResult CFtp::ChangeDir(const std::string& hostPath) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    Log(hostPath, " にﾃﾞｨﾚｸﾄﾘ変更");
    std::string wire, pwdReply;
    // Where the folder is a plain absolute path it is known: PWD could only give the server's
    // own name for it (a link resolved), and the paths built from ours reach the same folder.
    const std::string target = PlainTarget(hostPath);
    const bool known = !target.empty();
    FtpResult result = WirePath(known ? target : hostPath, wire);
    if (result)
        result = RunCommands(known ? std::vector<std::string>{"CWD " + wire}
                                   : std::vector<std::string>{"CWD " + wire, "PWD"},
                             &pwdReply);
    if (result) {
        std::string folder;
        // With a known target no PWD was sent and pwdReply holds the CWD reply, so it must not be
        // parsed. If a PWD reply yields no usable folder, the path is worked out from the old
        // current folder instead.
        if (known ||
            !FromWireName(FolderOfPwdReply(pwdReply), m_pConnection->OffersUtf8(), folder) ||
            folder.empty())
            folder = known ? target : AbsoluteHostPath(m_strCurDir, hostPath, m_chSeparator);
        m_strCurDir = folder;
        return result;
    }
    Log(FormatError("ERR<%d>%s にﾃﾞｨﾚｸﾄﾘ変更できません。", result.code, hostPath));
    if (IsConnectionLost(result.code)) {
        Log(ConnectionLostText(result.code));
        Logoff();
    }
    return result;
}

FtpResult CFtp::ChangeToParent() {
    return MoveWithoutCwd("..");
}

FtpResult CFtp::EnterListedFolder(const std::string& name) {
    return ListsByPath() ? MoveWithoutCwd(name) : CFtp::ChangeDir(name);
}

bool CFtp::ListsByPath() const {
    return IsLoggedOn() && m_pConnection->OffersMlsd();
}

FtpResult CFtp::MoveWithoutCwd(const std::string& hostPath) {
    const std::string target = PlainTarget(hostPath);
    // This class's own CWD: the cache layer's ChangeDir("..") comes back here.
    if (target.empty() || !IsLoggedOn())
        return CFtp::ChangeDir(hostPath);
    Log(hostPath, " にﾃﾞｨﾚｸﾄﾘ変更");
    m_strCurDir = target;
    return {};
}

// A name in the current folder, or "..", from a plain absolute current folder, is a plain
// absolute path too: a walk down and back up then sends one CWD per step and no PWD.
std::string CFtp::PlainTarget(const std::string& hostPath) const {
    if (m_chSeparator != '/')
        return {};
    std::string target = hostPath;
    if (!hostPath.empty() && hostPath[0] != '/') {
        // An empty result makes ChangeDir send PWD and take the server's word, as for ".." at the
        // root.
        if (!IsPlainAbsolutePath(m_strCurDir) || (hostPath == ".." && m_strCurDir == "/"))
            return {};
        // From "/pub/docs" the last slash is at 4, giving "/pub"; from "/pub" it is at 0, and the
        // minimum of 1 keeps "/" instead of an empty path.
        target = hostPath == ".."
                     ? m_strCurDir.substr(0, std::max<std::size_t>(m_strCurDir.rfind('/'), 1))
                     : AbsoluteHostPath(m_strCurDir, hostPath, '/');
    }
    return IsPlainAbsolutePath(target) ? target : std::string();
}

FtpResult CFtp::PathCommand(const std::string& verb, const std::string& hostPath,
                            const std::string& before, const std::string& failure) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    Log(hostPath, before);
    std::string wire;
    FtpResult result = WirePath(hostPath, wire);
    // The verb is joined directly to the path, so callers include the trailing space.
    if (result)
        result = RunCommands({verb + wire});
    if (!result)
        Log("ERR>", hostPath, failure);
    return result;
}

FtpResult CFtp::RenameFile(const std::string& oldHostPath, const std::string& newHostPath) {
    if (!IsLoggedOn())
        return {FtpCause::NotLoggedOn};
    std::string from, to;
    FtpResult result = WirePath(oldHostPath, from);
    if (result)
        result = WirePath(newHostPath, to);
    if (result)
        result = RunCommands({"RNFR " + from, "RNTO " + to});
    return LoggedRename(oldHostPath, newHostPath, result);
}

FtpResult CFtp::LoggedRename(const std::string& from, const std::string& to, FtpResult result) {
    Log(from, " を ", to, " にﾘﾈｰﾑ");
    if (!result)
        Log("ERR>", from, " のﾘﾈｰﾑができません。");
    return result;
}

FtpResult CFtp::DeleteFile(const std::string& hostPath) {
    return PathCommand("DELE ", hostPath, " を削除", " の削除ができません。");
}

FtpResult CFtp::RemoveDir(const std::string& hostPath) {
    return PathCommand("RMD ", hostPath, " ﾃﾞｨﾚｸﾄﾘを削除", " の削除ができません。");
}

FtpResult CFtp::MakeDir(const std::string& hostPath) {
    return PathCommand("MKD ", hostPath, " ﾃﾞｨﾚｸﾄﾘを作成", " の作成ができません。");
}

FtpResult CFtp::ChangeMode(const std::string& hostPath, int mode) {
    // The mode is written in decimal, so its digits must already read as the permissions: 644
    // sends "644", while the octal literal 0644 is 420 and would send "420".
    const std::string digits = std::to_string(mode);
    return PathCommand("SITE CHMOD " + digits + " ", hostPath, " の属性を" + digits + "に変更",
                       " の属性を変更できません。");
}
