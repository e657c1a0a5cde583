#pragma once

#include "ftp/ftp.h"

#include <cstdint>
#include <string>

// The benchmarks' common first arguments: HOST PORT USER PASSWORD, passive.
inline void SetBenchLogon(CFtp& ftp, char** argv) {
    SiteConnection& connection = ftp.Connection();
    connection.host = argv[1];
    connection.port = static_cast<std::uint16_t>(std::stoi(argv[2]));
    connection.user = argv[3];
    connection.password = argv[4];
    connection.passive = 1;
}
