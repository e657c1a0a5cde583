#pragma once

#include "cli/command_line_options.h"
#include "cli/terminal_streams.h"

// veltrane-sync --broken-links SITE.vlt [--network]: the broken-link search of the site's local
// folder, one JSON object a line per broken link (file, line, link, reason, result: 1 missing
// or failed, 2 no valid answer in time). The match and except lists and the time-outs come
// from the settings store (FindDisLink); --network also checks http, https and ftp links.
int RunBrokenLinksCommand(const ParsedOptions& options, TerminalStreams& streams);

// veltrane-sync --unused-files SITE.vlt: the files no page links to, one JSON object a line
// (file, size).
int RunUnusedFilesCommand(const ParsedOptions& options, TerminalStreams& streams);

// veltrane-sync --katakana SITE.vlt [--convert]: the lines that hold half-width katakana (file,
// line, text); --convert converts every file found.
int RunKatakanaCommand(const ParsedOptions& options, TerminalStreams& streams);

// veltrane-sync --local-links SITE.vlt [--convert]: the links to local files (file, line,
// link, and relative or the reason there is none); --convert rewrites every convertible one.
int RunLocalLinksCommand(const ParsedOptions& options, TerminalStreams& streams);

// All: 0 nothing found, 1 something found, 5 the site document, its local folder or one of
// its pages could not be read (the reason on the error stream).
