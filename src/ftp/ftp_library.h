#pragma once

#include <string>

// The FTP client library in use and the libraries it carries, for a person to read:
// "libcurl 7.88.1 (OpenSSL/3.0.11, libssh2/1.10.0)".
std::string FtpLibraryVersionText();
