#pragma once

#include "tools/html_document.h"

#include <string>

// The links of one file of the site: an HTML page, or a style sheet (".css").
struct PageFile {
    std::string encoding; // iconv name
    PageLinks links;
};

// False when the file cannot be read.
bool ReadPageFile(const std::string& path, PageFile& page);

// The path of `path` below `root` ("dir/page.htm"); `root` ends in "/".
std::string SitePath(const std::string& root, const std::string& path);

// The file a rewrite of the page `path` replaces: through a symbolic link, the file it leads
// to, so that the link stays a link.
std::string RewrittenFile(const std::string& path);

// Replaces the page `file` with `bytes` as ReplaceFile does, unless its owner made it read-only:
// false then, with errno EACCES.
bool RewritePage(const std::string& file, const std::string& bytes);
