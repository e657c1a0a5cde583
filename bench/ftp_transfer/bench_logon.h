#pragma once

#include "ftp/ftp.h"

#include <cstdint>
#include <string>

// The benchmarks' common first arguments: HOST PORT USER PASSWORD, passive.
inline void SetBenchLogon(CFtp& ftp, char** argv) {
    ftp.m_strHost = argv[1];
    ftp.m_nPort = static_cast<std::uint16_t>(std::stoi(argv[2]));
    ftp.m_strUser = argv[3];
    ftp.m_strPassword = argv[4];
    ftp.m_bPassive = 1;
}
