#pragma once

#include <cstdint>
#include <string>

// The shipped tips: one a line, lines ended by CR LF; "|" inside a tip breaks its line.
const std::string& ShippedTipText();

// The tip after byte `position` of `text`, with "|" turned into line breaks; `position` moves
// just past its line. Lines that begin with a tab, a blank, ";" or a line end are skipped;
// the end of the text goes on at its start. A position outside the text, or inside a line,
// goes on at the next whole line. Empty when the text has no tip.
std::string ReadNextTip(const std::string& text, std::int32_t& position);
