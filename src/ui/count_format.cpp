/*
 * Formats counts and byte sizes as Japanese display text. CountText groups the digits with commas,
 * and SizeText picks bytes, kilobytes or megabytes in steps of 1024.
 */
#include "ui/count_format.h"

#include <cstdio>
#include <cstdlib>

std::string CountText(std::int32_t count) {
    char text[64];
    if (count >= 1000000) {
        // 1234567 splits into 1, 234 and 567; %03d keeps the zeros of the lower groups, so 1000005
        // gives 1,000,005.
        std::snprintf(text, sizeof text, "%d,%03d,%03d 個", count / 1000000, count % 1000000 / 1000,
                      count % 1000);
    } else if (count >= 1000) {
        std::snprintf(text, sizeof text, "%d,%03d 個", count / 1000, count % 1000);
    } else {
        std::snprintf(text, sizeof text, "%d 個", count);
    }
    return text;
}

std::string SizeText(std::int64_t bytes) {
    char text[64];
    // The unit is chosen by magnitude, so -1536 is shown as -1.50 kilobytes with its sign kept.
    const std::int64_t magnitude = std::llabs(bytes);
    if (magnitude >= 1048576) {
        std::snprintf(text, sizeof text, "%.2f ﾒｶﾞﾊﾞｲﾄ", static_cast<double>(bytes) / 1048576);
    } else if (magnitude >= 1024) {
        std::snprintf(text, sizeof text, "%.2f ｷﾛﾊﾞｲﾄ", static_cast<double>(bytes) / 1024);
    } else {
        std::snprintf(text, sizeof text, "%lld     ﾊﾞｲﾄ", static_cast<long long>(bytes));
    }
    return text;
}
