#pragma once

#include "tools/file_walker.h"
#include "tools/tool_settings.h"

#include <functional>
#include <string>
#include <vector>

// An attribute value of a page that names a file with the file scheme ("file:" and two or
// more slashes or backslashes, in any case).
struct LocalLinkValue {
    int line = 0;
    std::string value;      // as UTF-8, character references decoded
    std::size_t offset = 0; // where the value's bytes stand in the page
    std::size_t length = 0;
};

// The local links of a page in its encoding (an iconv name), found by an HTML parser.
std::vector<LocalLinkValue> FindLocalLinks(const std::string& bytes, const std::string& encoding);

// Why a local link has no relative form.
inline constexpr char kWindowsDrive[] = "a Windows drive";
inline constexpr char kOtherHost[] = "another host";
inline constexpr char kOutsideSite[] = "outside the site's folder";

// The relative form of a local link for the page at `pagePath` in the site at `root` (both
// local paths; `root` ends in "/"), or empty with `reason` when there is none: a Windows
// drive, another host, or a target outside the site. The link's query and fragment are kept;
// a blank, "%", "#", "?" and '"' in names are percent-encoded.
std::string RelativeLink(const std::string& link, const std::string& pagePath,
                         const std::string& root, const std::string& pageEncoding,
                         std::string& reason);

// The ways rewriting a page can end, with the messages that go with them.
enum class RewriteResult {
    Done,
    NotFound,         // the page no longer holds the link, or cannot be read
    NotConvertible,   // the link has no relative form
    BackupExists,     // "%1のリネームに失敗しました。\n処理を中断します。"
    WriteFailed,      // the page is kept as it was; the backup stays
    BackupNotRemoved, // "バックアップファイル %1 を削除できませんでした。"
};

// Rewrites every value of the page equal to `link` with its relative form, changing no other
// byte. The old page is kept as path + ".Veltrane.bak" until the new one is in place.
RewriteResult ConvertLocalLink(const std::string& path, const std::string& root,
                               const std::string& link);

// One local link found.
struct LocalLink {
    std::string file;
    int line = 0;
    std::string link;
    std::string relative; // empty when there is none
    std::string reason;   // why there is none
};

// The local-link search, settings in the group FindLocalLink.
class CFindLocalLink : public CFileWalker {
  public:
    static constexpr char kGroup[] = "FindLocalLink";
    static SearchListSettings Defaults() { return {"*.htm", ""}; }

    explicit CFindLocalLink(const SearchListSettings& settings);
    ~CFindLocalLink() override;
    void SetSink(std::function<void(const LocalLink&)> sink) { m_sink = std::move(sink); }

  protected:
    bool ProcessFile(const std::string& path) override;

  private:
    std::function<void(const LocalLink&)> m_sink;
};
