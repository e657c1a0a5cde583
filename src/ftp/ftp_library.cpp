/*
 * Builds the one-line version text from libcurl's run-time version data.
 */
#include "ftp/ftp_library.h"

#include <curl/curl.h>

std::string FtpLibraryVersionText() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::string text = std::string("libcurl ") + info->version;
    std::string carried;
    for (const char* part : {info->ssl_version, info->libssh_version}) {
        // A part that libcurl was built without is null and is left out, brackets included when
        // none remain.
        if (part && *part)
            carried += (carried.empty() ? "" : ", ") + std::string(part);
    }
    if (!carried.empty())
        text += " (" + carried + ")";
    return text;
}
