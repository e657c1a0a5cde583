#include "ftp/ftp.h"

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
}
