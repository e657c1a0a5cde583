#pragma once

// Site documents for a loopback test server, and folder trees to compare after a transfer.

#include "ftp/transfer_temp_name.h"
#include "site/site_document.h"
#include "site/sync_ftp_site.h"
#include "support/ftp_server.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct TestSite {
    std::string localFolder;
    std::string nextSitePath;
    bool quit = false;
    bool storePassword = true;
};

inline TestSite Local(const std::string& folder) {
    TestSite site;
    site.localFolder = folder;
    return site;
}

// Writes a loaded upload-mirror site document for `server` at `path`; false when it failed.
inline bool WriteTestSite(const std::string& path, const FtpTestServer& server,
                          const TestSite& test) {
    CSyncFtpSite site;
    server.Configure(site);
    if (!test.storePassword)
        site.Connection().password.clear();
    site.Mirror().localFolder = test.localFolder;
    site.Mirror().timeDifference = "+0.0";
    SiteDocumentFields fields;
    fields.registeredName = "テストｻｲﾄ";
    fields.purposeIndex = 0;
    fields.capacity = 1048576;
    fields.nextSitePath = test.nextSitePath;
    fields.quitWhenNoNextSite = test.quit;
    std::vector<std::string> messages;
    return SaveSiteDocument(path, site.Record(), fields, messages);
}

// Every file below `root` with its contents, by relative path; host cache files left out.
inline std::map<std::string, std::string> FileTree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() != ".cache")
            tree[std::filesystem::relative(entry.path(), root).string()] =
                ReadFile(entry.path().string());
    }
    return tree;
}

// What a stopped or ended run left on the host besides the master's files, by relative path:
// files under a transfer's temporary name (with `parts`) and files under their own name whose
// bytes are not the master's (always).
inline std::vector<std::string> Leftovers(const std::string& host, const std::string& master,
                                          bool parts) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(host)) {
        const std::string relative = std::filesystem::relative(entry.path(), host).string();
        if (IsTransferTempName(entry.path().filename().string())) {
            if (parts)
                left.push_back(relative);
        } else if (entry.is_regular_file() &&
                   ReadFile(entry.path().string()) != ReadFile(master + "/" + relative)) {
            left.push_back(relative);
        }
    }
    return left;
}

// A small site: pages, a style sheet, a subfolder and a .htaccess.
inline void WriteSampleSite(const std::string& root, const std::string& marker) {
    WriteFile(root + "/index.html", "<html><body>" + marker + "</body></html>\n");
    WriteFile(root + "/style.css", "body { color: #233; }\n");
    WriteFile(root + "/news/2026.html", "<p>ﾆｭｰｽ " + marker + "</p>\n");
    WriteFile(root + "/.htaccess", "DirectoryIndex index.html\n");
}
