#pragma once

#include <cstdint>
#include <string>

// The FTP session of a site: its connection settings and, once logged on, the one control
// connection that every operation uses.
class CFtp {
  public:
    CFtp();
    virtual ~CFtp();
    CFtp(const CFtp&) = delete;
    CFtp& operator=(const CFtp&) = delete;

    // Every setting to its default.
    void SetDefaults();

    // Connection settings, persisted in the site document.
    std::int32_t m_nAccessType;
    std::string m_strProxyHost;
    std::int32_t m_nProxyPort;
    std::string m_strProxyBypass;
    std::int32_t m_nConnectTimeout;
    std::int32_t m_nConnectRetries;
    std::int32_t m_nConnectBackoff;
    std::int32_t m_nControlTimeout;
    std::int32_t m_nDataTimeout;
    std::string m_strHost;
    std::uint16_t m_nPort;
    std::string m_strUser;
    std::string m_strPassword;
    std::int32_t m_bPassive;
};
