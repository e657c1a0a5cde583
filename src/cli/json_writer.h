#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `text` as a quoted JSON string. UTF-8 passes through; quotes, backslashes and control
// characters are escaped, and a byte that is not part of valid UTF-8 becomes U+FFFD, so the
// result is always valid JSON.
std::string JsonQuote(std::string_view text);

// One JSON object, one member per line, in the order the members are added.
class JsonObjectWriter {
  public:
    void String(std::string_view key, std::string_view value);
    void Number(std::string_view key, std::int64_t value);
    void Boolean(std::string_view key, bool value);
    // A value that is JSON already, such as a nested object or array.
    void Raw(std::string_view key, std::string_view json);

    // The object, ending in a newline.
    std::string Finish() const;

  private:
    std::string m_members;
};
