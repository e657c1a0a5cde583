#pragma once

#include "tools/file_walker.h"
#include "tools/tool_settings.h"

#include <functional>
#include <string>

// True when the UTF-8 text holds a half-width katakana character (U+FF61..U+FF9F).
bool HasHalfKana(const std::string& utf8);

// The UTF-8 text with every half-width katakana character in its full-width form; a voiced or
// semi-voiced mark after a character that has such a form is taken into it (ｶﾞ ガ, ﾊﾟ パ,
// ｳﾞ ヴ), any other mark becomes ゛ or ゜ on its own. Everything else stays as it is.
std::string ToFullKana(const std::string& utf8);

// The file's bytes with the half-width katakana converted, in the file's own encoding (an iconv
// name: UTF-8, CP932, EUC-JP-MS or ISO-2022-JP-3); every other byte, line ends included, stays.
// False when nothing was converted.
bool ConvertKatakanaBytes(const std::string& bytes, const std::string& encoding, std::string& out);

enum class ConvertResult { Converted, Unchanged, Unreadable, WriteFailed };
// Converts the file in place: the new content is written beside it and renamed over it, so a
// failure leaves the file as it was. Unreadable also for a page that is not written in the
// encoding it declares.
ConvertResult ConvertKatakanaFile(const std::string& path);

// One line that holds half-width katakana.
struct KatakanaLine {
    std::string file;
    int line = 0;
    std::string text; // the line, as UTF-8, blanks at its ends dropped
};

// The half-width katakana search, settings in the group FindKatakana.
class CFindKatakana : public CFileWalker {
  public:
    static constexpr char kGroup[] = "FindKatakana";
    static SearchListSettings Defaults() { return {"*.htm;*.txt", ""}; }

    explicit CFindKatakana(const SearchListSettings& settings);
    ~CFindKatakana() override;
    void SetSink(std::function<void(const KatakanaLine&)> sink) { m_sink = std::move(sink); }

  protected:
    bool ProcessFile(const std::string& path) override;

  private:
    std::function<void(const KatakanaLine&)> m_sink;
};
