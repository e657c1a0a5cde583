/*
 * Checks that scrambling a password gives fixed known bytes, each the plain byte plus an offset,
 * and that unscrambling returns the original.
 */
#include "site/password_scramble.h"

#include <gtest/gtest.h>

TEST(PasswordScramble, MatchesTheSequenceOtherToolsUse) {
    // Offsets 49, 0, 60, 12, 49, 36, 0, 8 from seed 20061231.
    EXPECT_EQ(ScramblePassword("password"), "\xA1\x61\xAF\x7F\xA8\x93\x72\x6C");
    EXPECT_EQ(UnscramblePassword("\xA1\x61\xAF\x7F\xA8\x93\x72\x6C"), "password");
}

TEST(PasswordScramble, EveryByteValueSurvivesAndTheSequenceRestartsEachTime) {
    std::string all;
    // 300 goes past 255, so each byte value occurs, zero included, and some twice.
    for (int i = 0; i < 300; ++i)
        all += static_cast<char>(i & 0xFF);
    const std::string scrambled = ScramblePassword(all);
    ASSERT_EQ(scrambled.size(), all.size());
    EXPECT_EQ(ScramblePassword(all), scrambled);
    EXPECT_EQ(UnscramblePassword(scrambled), all);
    EXPECT_EQ(ScramblePassword(""), "");
}
