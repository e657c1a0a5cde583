/*
 * Turns half-width katakana into full-width in the bytes of a page, and finds the lines that hold
 * any. The converters gather a run of half-width characters as code points, FullRun joins voiced
 * marks to their letters, and EncodeForPage puts the result back into the page's encoding; bytes
 * outside a run are copied as they stand. ConvertKatakanaFile detects the encoding and rewrites
 * the file when something changed. The search decodes the page to UTF-8 first, so a single test
 * serves all encodings.
 */
#include "tools/katakana.h"

#include "platform/file_contents.h"
#include "platform/text_codec.h"
#include "platform/text_utils.h"
#include "tools/page_encoding.h"
#include "tools/page_file.h"

#include <sstream>
#include <sys/stat.h>

namespace {

constexpr char32_t kFirstHalf = 0xFF61, kLastHalf = 0xFF9F;
constexpr char32_t kVoicedMark = 0xFF9E, kSemiVoicedMark = 0xFF9F;

// The full-width forms of U+FF61..U+FF9F, in order.
constexpr char32_t kFullForms[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// The table is indexed by the distance from U+FF61, so a lost or extra entry would shift the
// letters after it; the range holds 63.
static_assert(std::size(kFullForms) == kLastHalf - kFirstHalf + 1);

bool IsHalf(char32_t c) {
    return c >= kFirstHalf && c <= kLastHalf;
}

// ｳ, ｶ..ﾄ and ﾊ..ﾎ take the voiced mark; ﾊ..ﾎ the semi-voiced one.
char32_t Voiced(char32_t half) {
    // The voiced form of ｳ does not follow its plain form: U+30A6 + 1 would be the small ェ.
    if (half == 0xFF73)
        return 0x30F4;
    // For these letters Unicode puts the voiced form right after the plain one: ｶ U+FF76 is entry
    // 21, U+30AB, and + 1 gives ガ U+30AC.
    if ((half >= 0xFF76 && half <= 0xFF84) || (half >= 0xFF8A && half <= 0xFF8E))
        return kFullForms[half - kFirstHalf] + 1;
    // 0 tells FullRun that the pair does not combine.
    return 0;
}

char32_t SemiVoiced(char32_t half) {
    // The semi-voiced form comes one after the voiced: ﾊ gives U+30CF + 2, パ U+30D1.
    return half >= 0xFF8A && half <= 0xFF8E ? kFullForms[half - kFirstHalf] + 2 : 0;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The forms FullRun produces all fall in this branch: ガ U+30AC becomes E3 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The full-width text of a run of half-width katakana.
std::string FullRun(const std::u32string& run) {
    std::string out;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const char32_t c = run[i];
        // 0 after the last character matches neither mark, so a letter at the end stands alone.
        const char32_t next = i + 1 < run.size() ? run[i + 1] : 0;
        char32_t combined = 0;
        if (next == kVoicedMark)
            combined = Voiced(c);
        else if (next == kSemiVoicedMark)
            combined = SemiVoiced(c);
        // The table lookup has no range check of its own: the run may hold nothing outside
        // U+FF61..U+FF9F. ｶﾞ gives ガ and skips the mark; ｱﾞ gives ア, and the next round writes the
        // mark as ゛.
        AppendUtf8(out, combined ? combined : kFullForms[c - kFirstHalf]);
        if (combined)
            ++i;
    }
    return out;
}

// The half-width katakana character of UTF-8 at `i` (three bytes), or 0.
char32_t HalfAt(const std::string& text, std::size_t i) {
    if (i + 2 >= text.size() || static_cast<unsigned char>(text[i]) != 0xEF)
        return 0;
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    // The lead byte EF stands for F000 and each later byte adds six bits: EF BD B1 gives F000 +
    // F40 + 31, which is U+FF71 ｱ.
    const char32_t c = 0xF000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    return IsHalf(c) ? c : 0;
}

// Runs of half-width katakana in each encoding: where one starts, how long it is in bytes,
// and its characters.
struct Run {
    // In bytes of the page, not characters: ｶﾞ takes 6 in UTF-8, 2 in CP932 and 4 in EUC-JP. A
    // length of 0 means that no run starts here.
    std::size_t length = 0;
    std::u32string chars;
};

Run Utf8Run(const std::string& bytes, std::size_t i) {
    Run run;
    while (char32_t c = HalfAt(bytes, i + run.length)) {
        run.chars += c;
        run.length += 3;
    }
    return run;
}

Run Cp932Run(const std::string& bytes, std::size_t i) {
    Run run;
    for (std::size_t k = i; k < bytes.size(); ++k) {
        // A1..DF are half-width katakana just at the start of a character; the same values also
        // occur as second bytes, so `i` must stand on a character boundary. B6 DE gives ｶ and ﾞ.
        const auto b = static_cast<unsigned char>(bytes[k]);
        if (b < 0xA1 || b > 0xDF)
            break;
        run.chars += kFirstHalf + (b - 0xA1);
        ++run.length;
    }
    return run;
}

Run EucRun(const std::string& bytes, std::size_t i) {
    Run run;
    // Each character is 8E and a byte in A1..DF; the k + 1 test keeps an 8E at the very end from
    // being read as half a pair.
    for (std::size_t k = i; k + 1 < bytes.size(); k += 2) {
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        if (static_cast<unsigned char>(bytes[k]) != 0x8E || b < 0xA1 || b > 0xDF)
            break;
        run.chars += kFirstHalf + (b - 0xA1);
        run.length += 2;
    }
    return run;
}

// The length of the character at `i` that is not half-width katakana.
std::size_t CharLength(const std::string& bytes, std::size_t i, const std::string& encoding) {
    // Stepping by whole characters keeps ConvertStateless from taking a second byte for katakana.
    // The result can reach past the end of a cut-off text, so the caller limits it.
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80)
        return 1;
    if (encoding == "CP932")
        return IsCp932LeadByte(b) ? 2 : 1;
    if (encoding == "UTF-8")
        return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return b == 0x8F ? 3 : b >= 0xA1 ? 2 : 1; // EUC-JP
}

bool ConvertStateless(const std::string& bytes, const std::string& encoding, std::string& out) {
    bool changed = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const Run run = encoding == "UTF-8"   ? Utf8Run(bytes, i)
                        : encoding == "CP932" ? Cp932Run(bytes, i)
                                              : EucRun(bytes, i);
        std::string full;
        // The encoded text goes into `full` first, so nothing of a run the encoding cannot hold
        // gets into `out`.
        if (run.length == 0 || !EncodeForPage(FullRun(run.chars), encoding, full)) {
            // A lone CP932 lead byte as the last byte asks for 2 and gets 1, which leaves `i`
            // exactly at the end.
            const std::size_t length = std::min(CharLength(bytes, i, encoding), bytes.size() - i);
            out.append(bytes, i, length);
            i += length;
            continue;
        }
        out += full;
        i += run.length;
        changed = true;
    }
    return changed;
}

// ISO-2022-JP: a stretch after ESC ( I holds half-width katakana as 0x21..0x5F; it becomes a
// stretch of JIS X 0208 after ESC $ B. The next escape, which follows as before, sets the mode
// the rest of the text was written in.
bool ConvertIso2022(const std::string& bytes, std::string& out) {
    const std::string kanaMode = "\x1B(I", kanjiMode = "\x1B$B";
    bool changed = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = bytes.find(kanaMode, i);
        out.append(bytes, i, start == std::string::npos ? std::string::npos : start - i);
        if (start == std::string::npos)
            break;
        // Starts past the escape, so each round moves forward even when the stretch is empty.
        std::size_t end = start + kanaMode.size();
        std::u32string chars;
        while (end < bytes.size() && bytes[end] >= 0x21 && bytes[end] <= 0x5F)
            chars += kFirstHalf + (bytes[end++] - 0x21);
        std::string euc;
        // An empty stretch, or one that cannot be encoded, is copied with its escape as it was.
        if (chars.empty() || !EncodeForPage(FullRun(chars), "EUC-JP-MS", euc)) {
            out.append(bytes, start, end - start);
        } else {
            out += kanjiMode;
            // EUC-JP writes a JIS X 0208 character as its two 7-bit bytes with the high bit set,
            // so clearing that bit gives the form needed here: ガ is A5 AC in EUC and 25 2C after
            // the escape.
            for (char c : euc)
                out += static_cast<char>(c & 0x7F);
            changed = true;
        }
        i = end;
    }
    return changed;
}

} // namespace

bool HasHalfKana(const std::string& utf8) {
    // Stepping by single bytes finds no false match, since EF occurs in valid UTF-8 only as a lead
    // byte.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (HalfAt(utf8, i))
            return true;
    return false;
}

std::string ToFullKana(const std::string& utf8) {
    std::string out;
    // The result can be ignored: `out` is a full copy even when nothing was converted.
    ConvertStateless(utf8, "UTF-8", out);
    return out;
}

bool ConvertKatakanaBytes(const std::string& bytes, const std::string& encoding, std::string& out) {
    // The converters append, so old content must go first. On false, `out` is empty for an unknown
    // encoding and otherwise a copy of the input.
    out.clear();
    if (encoding == "ISO-2022-JP-3")
        return ConvertIso2022(bytes, out);
    if (encoding == "UTF-8" || encoding == "CP932" || encoding == "EUC-JP-MS")
        return ConvertStateless(bytes, encoding, out);
    return false;
}

ConvertResult ConvertKatakanaFile(const std::string& path) {
    const std::string file = RewrittenFile(path);
    std::string bytes, converted;
    if (!ReadWholeFile(file, bytes))
        return ConvertResult::Unreadable;
    const std::string encoding = DetectPageEncoding(bytes);
    // Checked before converting, because under a wrong encoding bytes of other characters could
    // pass for katakana and be replaced.
    if (ContradictsDeclaredEncoding(bytes, encoding))
        return ConvertResult::Unreadable;
    // Returns before RewritePage, so a page without half-width katakana is not written.
    if (!ConvertKatakanaBytes(bytes, encoding, converted))
        return ConvertResult::Unchanged;
    return RewritePage(file, converted) ? ConvertResult::Converted : ConvertResult::WriteFailed;
}

CFindKatakana::CFindKatakana(const SearchListSettings& settings)
    : CFileWalker(settings.matchWildcard, settings.exceptFilename) {}

CFindKatakana::~CFindKatakana() {
    // Called here, while m_sink and this class's ProcessFile still exist for the worker.
    Stop();
}

bool CFindKatakana::ProcessFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    // Decoded as a whole rather than line by line, since an ISO-2022-JP mode is set by an earlier
    // escape.
    std::istringstream lines(DecodePage(bytes, DetectPageEncoding(bytes)));
    std::string line;
    for (int number = 1; !StopRequested() && std::getline(lines, line); ++number)
        if (HasHalfKana(line) && m_sink)
            m_sink({path, number, Trim(line)});
    // A search stopped partway also returns true, so the file is not listed as unreadable.
    return true;
}
