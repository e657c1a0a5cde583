#pragma once

#include <string>

// The password's bytes as a site document stores them: each byte shifted by an offset from a
// fixed pseudo-random sequence. Other tools read these files, so the sequence never changes.
std::string ScramblePassword(const std::string& bytes);
std::string UnscramblePassword(const std::string& bytes);
