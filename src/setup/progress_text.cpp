/*
 * Builds the progress page's text, which scrolls by losing its first line for each one added.
 */
#include "setup/progress_text.h"

std::string InitialProgressText() {
    return "\n\n\n\nｾｯﾄｱｯﾌﾟの準備が整いました。\n開始ﾎﾞﾀﾝを押すとｾｯﾄｱｯﾌﾟを開始します。\n"
           "中止する場合はｷｬﾝｾﾙを押してください。\n\n\n\n\n\n";
}

std::string ScrolledProgressText(const std::string& text, const std::string& line) {
    // A text without a line end is dropped whole.
    const std::size_t end = text.find('\n');
    return (end == std::string::npos ? std::string() : text.substr(end + 1)) + "\n" + line;
}
