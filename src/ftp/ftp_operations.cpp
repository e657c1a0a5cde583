#include "ftp/ftp.h"

#include "ftp/ftp_connection.h"
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"

#include <algorithm>
#include <vector>

namespace {

bool IsPositive(const std::string& reply) {
    return !reply.empty() && (reply[0] == '2' || reply[0] == '3');
}

} // namespace

bool CFtp::WirePath(const std::string& hostPath, std::string& wire) {
    const std::string absolute = AbsoluteHostPath(m_strCurDir, hostPath, m_chSeparator);
    if (ToWireName(absolute, m_pConnection->OffersUtf8(), wire))
        return true;
    m_nLastError = kFtpInvalidName;
    m_strLastErrorText = "ｻｰﾊﾞに送れない文字を含む名前です: " + absolute;
    return false;
}

bool CFtp::RunCommands(const std::vector<std::string>& commands) {
    std::vector<std::string> replies;
    if (!m_pConnection->Commands(commands, replies)) {
        NoteFailure(*m_pConnection);
        return false;
    }
    m_strLastReply = replies.empty() ? std::string() : replies.back();
    for (const std::string& reply : replies) {
        if (!IsPositive(reply)) {
            m_nLastError = kFtpServerRefused;
            m_strLastErrorText = m_strLastReply = reply;
            return false;
        }
    }
    return replies.size() == commands.size();
}

int CFtp::GetCurDir(std::string& dir) {
    if (!IsLoggedOn())
        return 0;
    dir = m_strCurDir;
    Log("現在のﾃﾞｨﾚｸﾄﾘは ", dir);
    return 1;
}

int CFtp::ChangeDir(const std::string& hostPath) {
    if (!IsLoggedOn())
        return 0;
    Log(hostPath, " にﾃﾞｨﾚｸﾄﾘ変更");
    std::string wire;
    // Where the folder is a plain absolute path it is known: PWD could only give the server's
    // own name for it (a link resolved), and the paths built from ours reach the same folder.
    const std::string target = PlainTarget(hostPath);
    const bool known = !target.empty();
    if (WirePath(known ? target : hostPath, wire) &&
        RunCommands(known ? std::vector<std::string>{"CWD " + wire}
                          : std::vector<std::string>{"CWD " + wire, "PWD"})) {
        std::string folder;
        if (known ||
            !FromWireName(FolderOfPwdReply(m_strLastReply), m_pConnection->OffersUtf8(), folder) ||
            folder.empty())
            folder = known ? target : AbsoluteHostPath(m_strCurDir, hostPath, m_chSeparator);
        m_strCurDir = folder;
        return 1;
    }
    Log(FormatError("ERR<%d>%s にﾃﾞｨﾚｸﾄﾘ変更できません。", m_nLastError, hostPath));
    if (IsConnectionLost(m_nLastError)) {
        Log(ConnectionLostText(m_nLastError));
        Logoff();
    }
    return 0;
}

// A name in the current folder, or "..", from a plain absolute current folder, is a plain
// absolute path too: a walk down and back up then sends one CWD per step and no PWD.
std::string CFtp::PlainTarget(const std::string& hostPath) const {
    if (m_chSeparator != '/')
        return {};
    std::string target = hostPath;
    if (!hostPath.empty() && hostPath[0] != '/') {
        if (!IsPlainAbsolutePath(m_strCurDir) || (hostPath == ".." && m_strCurDir == "/"))
            return {};
        target = hostPath == ".."
                     ? m_strCurDir.substr(0, std::max<std::size_t>(m_strCurDir.rfind('/'), 1))
                     : AbsoluteHostPath(m_strCurDir, hostPath, '/');
    }
    return IsPlainAbsolutePath(target) ? target : std::string();
}

int CFtp::PathCommand(const std::string& verb, const std::string& hostPath,
                      const std::string& before, const std::string& failure) {
    if (!IsLoggedOn())
        return 0;
    Log(hostPath, before);
    std::string wire;
    if (WirePath(hostPath, wire) && RunCommands({verb + wire}))
        return 1;
    Log("ERR>", hostPath, failure);
    return 0;
}

int CFtp::RenameFile(const std::string& oldHostPath, const std::string& newHostPath) {
    if (!IsLoggedOn())
        return 0;
    Log(oldHostPath, " を ", newHostPath, " にﾘﾈｰﾑ");
    std::string from, to;
    if (WirePath(oldHostPath, from) && WirePath(newHostPath, to) &&
        RunCommands({"RNFR " + from, "RNTO " + to}))
        return 1;
    Log("ERR>", oldHostPath, " のﾘﾈｰﾑができません。");
    return 0;
}

int CFtp::DeleteFile(const std::string& hostPath) {
    return PathCommand("DELE ", hostPath, " を削除", " の削除ができません。");
}

int CFtp::RemoveDir(const std::string& hostPath) {
    return PathCommand("RMD ", hostPath, " ﾃﾞｨﾚｸﾄﾘを削除", " の削除ができません。");
}

int CFtp::MakeDir(const std::string& hostPath) {
    return PathCommand("MKD ", hostPath, " ﾃﾞｨﾚｸﾄﾘを作成", " の作成ができません。");
}

int CFtp::ChangeMode(const std::string& hostPath, int mode) {
    const std::string digits = std::to_string(mode);
    return PathCommand("SITE CHMOD " + digits + " ", hostPath, " の属性を" + digits + "に変更",
                       " の属性を変更できません。");
}
