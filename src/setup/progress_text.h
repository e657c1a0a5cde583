#pragma once

#include <string>

// The progress page's text before the installation starts: four empty lines, three lines of
// text, six line ends.
std::string InitialProgressText();

// The text with its first line gone and `line` appended, so it scrolls up one line a message.
std::string ScrolledProgressText(const std::string& text, const std::string& line);
