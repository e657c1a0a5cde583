/*
 * Parses command lines and prints option help from one shared table of option specifications.
 * ParseOptions turns the byte strings into QString, lets QCommandLineParser do the work and stores
 * the results as bytes under each option's long name. OptionHelp lays the same table out in two
 * columns.
 */
#include "cli/command_line_options.h"

#include <QCommandLineParser>
#include <QStringList>

namespace {

// Latin-1 maps every byte to one character and back, so names in any encoding survive the
// parser unchanged.
QString FromBytes(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

QStringList Names(const OptionSpec& spec) {
    return QString::fromLatin1(spec.names).split(',');
}

// The last name in the comma-separated list is the key for lookups, so table entries must end with
// the long name.
std::string LongName(const OptionSpec& spec) {
    return ToBytes(Names(spec).constLast());
}

} // namespace

bool ParsedOptions::IsSet(std::string_view name) const {
    return m_values.find(name) != m_values.end();
}

// When an option is repeated the last value wins. An option that was given without a value still
// yields the fallback, so use IsSet to test for flags.
std::string ParsedOptions::Value(std::string_view name, const std::string& fallback) const {
    const auto found = m_values.find(name);
    return found == m_values.end() || found->second.empty() ? fallback : found->second.back();
}

std::vector<std::string> ParsedOptions::Values(std::string_view name) const {
    const auto found = m_values.find(name);
    return found == m_values.end() ? std::vector<std::string>() : found->second;
}

std::vector<std::string> ParsedOptions::Given() const {
    std::vector<std::string> names;
    for (const auto& [name, values] : m_values)
        names.push_back(name);
    return names;
}

bool ParseOptions(const std::vector<std::string>& args, std::span<const OptionSpec> table,
                  ParsedOptions& parsed, std::string& error) {
    QCommandLineParser parser;
    // A single dash introduces bundled short options: -ab means -a -b.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const OptionSpec& spec : table)
        parser.addOption(QCommandLineOption(Names(spec), QString(),
                                            spec.valueName ? spec.valueName : QString()));
    // The parser takes the first entry for the program name and skips it; without this one the
    // first real argument would be lost.
    QStringList list{QStringLiteral("veltrane-sync")};
    for (const std::string& arg : args)
        list << FromBytes(arg);
    // parse() reports errors to the caller, whereas process() would end the program. On failure
    // the caller's earlier result is not changed, because it is cleared only below.
    if (!parser.parse(list)) {
        error = ToBytes(parser.errorText());
        return false;
    }
    parsed = ParsedOptions();
    for (const OptionSpec& spec : table) {
        const std::string name = LongName(spec);
        // The parser treats all names of an option as one, so a short form on the command line is
        // found under the long name too.
        if (!parser.isSet(QString::fromStdString(name)))
            continue;
        // Creates the entry even when no values follow, which is what makes IsSet true for a plain
        // flag.
        std::vector<std::string>& values = parsed.m_values[name];
        for (const QString& value : parser.values(QString::fromStdString(name)))
            values.push_back(ToBytes(value));
    }
    for (const QString& positional : parser.positionalArguments())
        parsed.m_positional.push_back(ToBytes(positional));
    return true;
}

namespace {

constexpr std::size_t kHelpColumn = 28, kLineWidth = 79;

std::string Synopsis(const OptionSpec& spec) {
    const QStringList names = Names(spec);
    // Four blanks take the place of a one-letter short name with its dash, comma and space, so the
    // long names line up.
    std::string text = names.size() > 1 ? "-" + ToBytes(names.first()) + ", " : "    ";
    text += "--" + ToBytes(names.last());
    if (spec.valueName)
        text += std::string(" ") + spec.valueName;
    return text;
}

// `text` wrapped at word boundaries, each line after the first indented to the help column.
std::string Wrapped(std::string_view text) {
    std::string out, line;
    const auto flush = [&] {
        // The first line gets no indent, since the caller has already moved to the help column.
        if (!out.empty())
            out += "\n" + std::string(kHelpColumn, ' ');
        out += line;
        line.clear();
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // A line holds 79 - 28 = 51 characters: after 45 characters a 5-letter word still fits and
        // a 6-letter word wraps. A word longer than 51 is not split but stands on a line of its
        // own.
        if (!line.empty() && kHelpColumn + line.size() + 1 + word.size() > kLineWidth)
            flush();
        line += (line.empty() ? "" : " ") + std::string(word);
        start = end + 1;
    }
    flush();
    return out;
}

} // namespace

std::string OptionHelp(std::span<const OptionSpec> table) {
    std::string help;
    for (const OptionSpec& spec : table) {
        std::string entry = "  " + Synopsis(spec);
        // At least two blanks separate the columns. An entry of 26 characters is padded to 28; one
        // of 27 puts its help text on the next line.
        entry += entry.size() + 2 > kHelpColumn ? "\n" + std::string(kHelpColumn, ' ')
                                                : std::string(kHelpColumn - entry.size(), ' ');
        help += entry + Wrapped(spec.help) + "\n";
    }
    return help;
}
