#pragma once

#include <cstdint>
#include <string>

// "999 個", "1,000 個", "1,234,567 個".
std::string CountText(std::int32_t count);

// "1023     ﾊﾞｲﾄ", "1.50 ｷﾛﾊﾞｲﾄ", "1.00 ﾒｶﾞﾊﾞｲﾄ". Negative values (free space of a site that is
// over its capacity) keep their sign.
std::string SizeText(std::int64_t bytes);
