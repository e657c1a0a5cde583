#pragma once

#include <string>

// The library behind the code page conversions, for a person to read: "GNU C Library 2.36".
std::string CodecLibraryVersionText();
