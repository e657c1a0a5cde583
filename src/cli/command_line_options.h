#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One option of veltrane-sync. Adding an option is one line in the option table.
struct OptionSpec {
    // Comma-separated: an optional one-letter name, then the long name ("q,quiet").
    const char* names;
    // The value's name in the help ("FILE"); nullptr for a switch.
    const char* valueName;
    const char* help;
};

// Every option veltrane-sync knows, in the order the help lists them.
std::span<const OptionSpec> OptionTable();

// A command line taken apart. Options are looked up by their long name.
class ParsedOptions {
  public:
    bool IsSet(std::string_view name) const;
    // The last value given, or `fallback` when the option is absent.
    std::string Value(std::string_view name, const std::string& fallback = {}) const;
    // Every value given, in order (repeatable options).
    std::vector<std::string> Values(std::string_view name) const;
    const std::vector<std::string>& Positional() const { return m_positional; }
    // The long names of the options given, in alphabetical order.
    std::vector<std::string> Given() const;

  private:
    friend bool ParseOptions(const std::vector<std::string>&, std::span<const OptionSpec>,
                             ParsedOptions&, std::string&);
    std::map<std::string, std::vector<std::string>, std::less<>> m_values;
    std::vector<std::string> m_positional;
};

// `args` without the program's name. Options may stand anywhere, take their value as the next
// argument or after "=", and "--" ends them. False with a one-line `error` for an unknown
// option or a missing or unexpected value. Arguments are kept byte for byte.
bool ParseOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table,
                  ParsedOptions& parsed, std::string& error);

// The options part of the help: one entry per option, its text wrapped to the terminal's
// customary 80 columns.
std::string OptionHelp(std::span<const OptionSpec> table);
