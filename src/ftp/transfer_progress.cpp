/*
 * Supplies the texts a user sees during a transfer: the formatted rate and the question whether to
 * stop.
 */
#include "ftp/transfer_progress.h"

#include "ftp/prompter.h"

#include <cstdio>

std::string RateText(std::int32_t bytesPerSecond) {
    char text[64];
    // The units are powers of 1024: 1536 gives "1.5 KB/秒" and 1048576 gives "1.0 MB/秒".
    if (bytesPerSecond >= 1048576)
        std::snprintf(text, sizeof text, "%.1f MB/秒", bytesPerSecond / 1048576.0);
    else if (bytesPerSecond >= 1024)
        std::snprintf(text, sizeof text, "%.1f KB/秒", bytesPerSecond / 1024.0);
    else
        std::snprintf(text, sizeof text, "%d B/秒", bytesPerSecond);
    return text;
}

bool AskToStopTransfer(Prompter* prompter) {
    static constexpr const char* kStopQuestion =
        "ﾌｧｲﾙ転送中です。\n今すぐに中止するとﾌｧｲﾙが破損したまま残ります。\nそれでも中止したいなら【"
        "はい"
        "】"
        "、\n転送を完了するまで待つなら【いいえ】を選択してください。";
    // Any answer but Yes lets the transfer go on.
    return prompter && prompter->Message(kStopQuestion, Prompter::Question, Prompter::YesNo) ==
                           Prompter::AnswerYes;
}
