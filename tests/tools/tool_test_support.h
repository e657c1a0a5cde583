#pragma once

#include "platform/text_codec.h"
#include "support/temp_dir.h"
#include "tools/page_encoding.h"

#include <string>

// A page's text in one of the encodings pages come in.
inline std::string Encoded(const std::string& utf8, const std::string& encoding) {
    std::string bytes;
    if (encoding == "UTF-8")
        return utf8;
    EncodeForPage(utf8, encoding, bytes);
    return bytes;
}

// A small page with `body` and, when given, a charset declaration.
inline std::string Page(const std::string& body, const std::string& charset = "") {
    std::string head = charset.empty() ? "" : "<meta charset=\"" + charset + "\">";
    return "<html><head>" + head + "<title>t</title></head>\n<body>\n" + body +
           "\n</body></html>\n";
}
