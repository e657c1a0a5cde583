#include "ftp/ftp.h"

#include "ftp/ftp_connection.h"
#include "ftp/session_output.h"

CFtp::CFtp() {
    SetDefaults();
}

CFtp::~CFtp() = default;

void CFtp::SetDefaults() {
    m_nAccessType = 1;
    m_strProxyHost = "ftp-proxy";
    m_nProxyPort = 8021;
    m_strProxyBypass.clear();
    m_nConnectTimeout = 60000;
    m_nConnectRetries = 5;
    m_nConnectBackoff = 10000;
    m_nControlTimeout = 60000;
    m_nDataTimeout = 60000;
    m_strHost.clear();
    m_nPort = 21;
    m_strUser.clear();
    m_strPassword.clear();
    m_bPassive = 0;
    m_nTransferType = 2;
    m_nMaxLogLines = 100;
    m_chSeparator = '/';
    m_dPercent = 0;
    m_nRate = 0;
    m_strCaption.clear();
    m_bStop = 0;
}

int CFtp::Connect() {
    return 0;
}
int CFtp::Disconnect() {
    return 1;
}
int CFtp::Logon() {
    return 0;
}
int CFtp::Logoff() {
    return 1;
}
bool CFtp::IsLoggedOn() const {
    return m_pConnection != nullptr;
}
int CFtp::GetCurDir(std::string&) {
    return 0;
}
int CFtp::ChangeDir(const std::string&) {
    return 0;
}
int CFtp::ListDir(const std::string&, CFileEntryList&) {
    return 0;
}
int CFtp::GetFile(const std::string&, std::ostream&, std::int64_t) {
    return 0;
}
int CFtp::PutFile(const std::string&, std::istream&) {
    return 0;
}
int CFtp::CopyToLocal(const std::string&, const std::string&, std::int64_t) {
    return 0;
}
int CFtp::CopyToHost(const std::string&, const std::string&) {
    return 0;
}
int CFtp::RenameFile(const std::string&, const std::string&) {
    return 0;
}
int CFtp::DeleteFile(const std::string&) {
    return 0;
}
int CFtp::RemoveDir(const std::string&) {
    return 0;
}
int CFtp::MakeDir(const std::string&) {
    return 0;
}
int CFtp::ChangeMode(const std::string&, int) {
    return 0;
}
int CFtp::Log(std::string_view, std::string_view, std::string_view, std::string_view) {
    return 0;
}
void CFtp::SetOutput(SessionOutput* output, std::int32_t maxLogLines) {
    m_pOutput = output;
    m_nMaxLogLines = maxLogLines;
}
void CFtp::DetectSeparator(const std::string&) {}
void CFtp::ReportInternetError(int) {}
const std::string& CFtp::LastServerReply() const {
    static const std::string none;
    return none;
}
void CFtp::ShowProgress() {}
void CFtp::ShowCaption() {}
