/*
 * Holds the built-in tips and walks through a tip text one line per call. The walk keeps no state
 * of its own: the caller holds a byte position, passes it in and gets it back moved past the tip.
 * With "a|b", CR LF, "c", CR LF, position 0 gives "a", a line break and "b" and moves to 5; the
 * next call gives "c" and moves to 8, and the one after wraps to the first tip.
 */
#include "ui/tip_text.h"

#include <algorithm>

namespace {

bool IsSkipped(char first) {
    return first == '\t' || first == ' ' || first == ';' || first == '\n' || first == '\r';
}

} // namespace

const std::string& ShippedTipText() {
    // Adjacent literals join, so a tip may span several source lines; it ends at its CR LF, not at
    // the closing quote.
    static const std::string text =
        "まずはいつもﾎｰﾑﾍﾟｰｼﾞを開設しているFTPｻｲﾄの情報を|新規作成で入力して、持っているﾎｰﾑﾍﾟｰ"
        "ｼﾞを転送してみましょう。\r\n"
        "進行状況のﾀﾌﾞで転送したり削除したﾌｧｲﾙやﾃﾞｨﾚｸﾄﾘの数がわかります。\r\n"
        "ｻｲﾄ容量のﾀﾌﾞで現在のｻｲﾄ側のﾃﾞｨｽｸの使用状況が分かります。|容量をｵｰﾊﾞｰしないように気を"
        "つけてﾎｰﾑﾍﾟｰｼﾞを作成しましょう。\r\n"
        "FTPｺﾏﾝﾄﾞﾛｸﾞで実際にFTPｻｰﾊﾞとやり取りしている様子を見ることが出来ます。\r\n"
        "FTPｻｲﾄの名称を一覧から選べばFTPｻｲﾄの情報を簡単に取り込めます。\r\n"
        "ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞを空白にしておけば、Veltraneﾌｧｲﾙが他人に盗まれても安心です。\r\n"
        "高度な設定で次に転送するFTPｻｲﾄを登録すれば連続転送できます。\r\n"
        "半角ｶﾀｶﾅ検索を使えば、半角ｶﾀｶﾅを使っているHTMLﾌｧｲﾙを簡単に見つけることができます。\r\n"
        "ﾛｰｶﾙﾘﾝｸ検索を使えば、間違ってﾛｰｶﾙﾌｧｲﾙにﾘﾝｸしているHTMLﾌｧｲﾙを簡単に見つけることができ"
        "ます。\r\n"
        "ﾘﾝｸ切れ検索を使えば、相対ﾘﾝｸで切れているHTMLﾌｧｲﾙを簡単に見つけることが出来ます。\r\n"
        "ﾘﾝｸ切れ検索にはﾈｯﾄﾜｰｸ上のﾘﾝｸを検査するｵﾌﾟｼｮﾝがあります。\r\n"
        "転送ﾛｸﾞを残しておけば、どのﾌｧｲﾙが転送されたか後で確認することができます。\r\n"
        "ﾃｷｽﾄﾓｰﾄﾞで転送するﾌｧｲﾙをﾌｧｲﾙ拡張子で指定することができます。\r\n";
    return text;
}

std::string ReadNextTip(const std::string& text, std::int32_t& position) {
    // A negative position counts as the end of the text, so the search wraps to the first line.
    std::size_t at = position < 0 ? text.size() : static_cast<std::size_t>(position);
    // A position from an older text may fall inside a line, even inside a character.
    if (at > 0 && at < text.size() && text[at - 1] != '\n')
        at = std::min(text.find('\n', at), text.size() - 1) + 1;
    // Two rounds reach every line whatever the start; a text without a tip gives none.
    for (int round = 0; round < 2;) {
        // Wrapping counts as a round, so an empty text also leaves the loop; `position` then stays
        // unchanged.
        if (at >= text.size()) {
            at = 0;
            ++round;
            continue;
        }
        // Without a final line feed, find gives npos and the minimum makes `end` the text's size.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        if (IsSkipped(line.front()))
            continue;
        position = static_cast<std::int32_t>(at);
        // The first character is not a line end here, so at least that one remains.
        std::string tip = line.substr(0, line.find_last_not_of("\r\n") + 1);
        std::replace(tip.begin(), tip.end(), '|', '\n');
        return tip;
    }
    return {};
}
