/*
 * Turns the parameters into either a set of options or one usage error, and writes the help text
 * from the same option table that the parsing searches. The reader takes parameters one at a time,
 * sorts them into paths, long options and groups of short letters, looks names up in the table and
 * applies the effect by id. Its methods answer false to stop the reading, with an error text
 * stored for a usage error and none for help or version. Options take effect as met, so "--help
 * --bogus" shows help and "--bogus --help" fails.
 */
#include "driver/tool_command_line.h"

#include "diagnostics/diagnostic_kinds.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestrelx {

namespace {

// Ties a row of OptionTable to its case in ApplyFlag or ApplyValue. A new option needs an
// enumerator, a row, and a case in the one that its ValueName selects; without the case, the
// default branch accepts the option and does nothing.
enum class TOptionId {
    Help,
    Version,
    NoTextures,
    Quiet,
    NoExcerpts,
    Format,
    WadPath,
    IgnoreTexture,
    Classic,
    Jobs,
    Color,
    Defs,
    Disable,
    NoLint,
};

// An option of the tool command line and its line in the help text. Short is
// 0 for an option that has a long name only; ValueName is empty for a flag.
struct TOptionEntry {
    char Short;
    std::string_view Long;
    std::string_view ValueName;
    TOptionId Id;
    std::string_view Summary;
};

// Row order is the order of the help lines. The searches take the first match, so a letter or long
// name must not appear twice.
constexpr TOptionEntry OptionTable[] = {
    {'h', "help", "", TOptionId::Help, "show this help and exit"},
    {0, "version", "", TOptionId::Version, "show the version and exit"},
    {'t', "no-textures", "", TOptionId::NoTextures, "check no textures against WAD files"},
    {'q', "quiet", "", TOptionId::Quiet, "write no summary line"},
    {0, "no-excerpts", "", TOptionId::NoExcerpts, "write no map line and caret under errors"},
    {'f', "format", "FORMAT", TOptionId::Format, "gnu (the default), json or sarif"},
    {'W', "wad-path", "DIR", TOptionId::WadPath, "also look for WAD files in DIR (repeatable)"},
    {0, "ignore-texture", "NAME", TOptionId::IgnoreTexture,
     "take NAME as a known texture (repeatable)"},
    {0, "classic", "", TOptionId::Classic, "read maps by the classic rules only"},
    {'j', "jobs", "N", TOptionId::Jobs, "check N maps at once, 1-1024 (default: CPUs)"},
    {0, "color", "WHEN", TOptionId::Color, "auto (the default: on a terminal), always, never"},
    {0, "defs", "FILE", TOptionId::Defs, "entity classes of FILE (.fgd or .def; repeatable)"},
    {0, "disable", "ID", TOptionId::Disable, "turn the check ID off (repeatable)"},
    {0, "no-lint", "", TOptionId::NoLint, "turn off every check beyond the grammar"},
};

// The summary of --jobs in OptionTable spells this range out as text, so a change here needs one
// there.
constexpr unsigned MinJobs = 1;
constexpr unsigned MaxJobs = 1024;

// Doubles as the prefix of long options: ReadLongOption skips as many characters as this has.
// ReadParameter therefore tests for the bare "--" before it tests for the prefix.
constexpr std::string_view EndOfOptions = "--";
constexpr std::string_view StandardInput = "-";

#ifdef _WIN32
constexpr char WadPathSeparator = ';';
#else
constexpr char WadPathSeparator = ':';
#endif

// The help text's option lines: the column where the summary begins.
constexpr std::size_t HelpSummaryColumn = 30;

// Quotes the whole parameter, not the letter that was not found: "-tx" gives "unknown option
// '-tx'".
std::string UnknownOptionError(std::string_view parameter) {
    return "kestrelx: unknown option '" + std::string(parameter) + "'";
}

std::string MissingValueError(std::string_view parameter) {
    return "kestrelx: option '" + std::string(parameter) + "' requires a value";
}

// For "--jobs=0" the text reads "invalid value '0' for option '--jobs=0'", while "--jobs" followed
// by "0" ends in '--jobs'.
std::string InvalidValueError(std::string_view value, std::string_view parameter) {
    return "kestrelx: invalid value '" + std::string(value) + "' for option '" +
           std::string(parameter) + "'";
}

std::string UnknownRuleError(std::string_view id) {
    return "kestrelx: unknown rule '" + std::string(id) + "'";
}

const TOptionEntry* FindShortOption(char letter) {
    for (const TOptionEntry& option : OptionTable) {
        // Rows with a long name only hold 0, so the first test keeps a zero character in a
        // parameter from matching one of them.
        if (option.Short != 0 && option.Short == letter) {
            return &option;
        }
    }
    return nullptr;
}

// Long names are matched whole: an abbreviation would change its meaning
// when a later option shares its beginning.
const TOptionEntry* FindLongOption(std::string_view name) {
    for (const TOptionEntry& option : OptionTable) {
        if (option.Long == name) {
            return &option;
        }
    }
    return nullptr;
}

// The comparison is exact and heeds case: "JSON" gives none, which ApplyValue turns into an
// invalid-value error.
std::optional<TOutputFormat> FormatNamed(std::string_view name) {
    if (name == "gnu") {
        return TOutputFormat::Gnu;
    }
    if (name == "json") {
        return TOutputFormat::Json;
    }
    if (name == "sarif") {
        return TOutputFormat::Sarif;
    }
    return std::nullopt;
}

std::optional<TColorWhen> ColorWhenNamed(std::string_view name) {
    if (name == "auto") {
        return TColorWhen::Auto;
    }
    if (name == "always") {
        return TColorWhen::Always;
    }
    if (name == "never") {
        return TColorWhen::Never;
    }
    return std::nullopt;
}

// Decimal digits only, leading zeros allowed; the value is checked digit by
// digit against the limit, so that no length of text can overflow it.
std::optional<unsigned> JobCount(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        // value is at most 1024 before this step, so the result is at most 10249 and fits. "1025"
        // passes through 1, 10 and 102 and is refused at 1025.
        value = value * 10 + static_cast<unsigned>(digit - '0');
        if (value > MaxJobs) {
            return std::nullopt;
        }
    }
    // The lower bound has to wait for the last digit: "0008" stands at 0 for three digits and ends
    // as 8, while "0" is refused here.
    if (value < MinJobs) {
        return std::nullopt;
    }
    return value;
}

// Reads the parameters first to last into options, until a usage error,
// help or version ends the reading.
class TToolCommandLineReader {
public:
    // Keeps a reference, not a copy, so the vector must outlive the reader. ParseToolCommandLine
    // meets this by using the reader as a temporary within one expression.
    explicit TToolCommandLineReader(const std::vector<std::string>& parameters)
        : Parameters(parameters) {}

    TToolParse Read();

private:
    bool ReadParameter(const std::string& parameter);
    bool ReadLongOption(const std::string& parameter);
    bool ReadShortGroup(const std::string& parameter);
    bool ReadValue(const TOptionEntry& option, const std::string& parameter);
    bool ApplyFlag(TOptionId id);
    bool ApplyValue(TOptionId id, std::string_view value, const std::string& parameter);
    bool Fail(std::string error);

    const std::vector<std::string>& Parameters;
    // Index of the first parameter not yet taken. Read and ReadValue both advance it, so a value
    // taken by an option is not read again as a path or an option.
    std::size_t Next = 0;
    bool OptionsEnded = false;
    TToolOptions Options;
    // Empty until a usage error is met. Read tells failure by this alone, so a text given to Fail
    // must not be empty.
    std::string Error;
};

TToolParse TToolCommandLineReader::Read() {
    while (Next < Parameters.size()) {
        // Next moves on before the parameter is read, because ReadValue expects it to point at the
        // one that follows.
        const std::string& parameter = Parameters[Next++];
        if (!ReadParameter(parameter)) {
            break;
        }
    }
    // A stop without an error text comes from help or version; the options gathered so far are
    // then returned with ShowHelp or ShowVersion set.
    if (!Error.empty()) {
        return {std::nullopt, Error};
    }
    return {Options, {}};
}

// False when the reading ends here.
bool TToolCommandLineReader::ReadParameter(const std::string& parameter) {
    // A lone "-" has to be caught here: it begins like an option, and ReadShortGroup would find no
    // letters in it and drop it silently. After "--", even "-q" is a path.
    if (OptionsEnded || parameter.empty() || parameter[0] != '-' || parameter == StandardInput) {
        Options.Paths.push_back(parameter);
        return true;
    }
    if (parameter == EndOfOptions) {
        OptionsEnded = true;
        return true;
    }
    if (parameter.starts_with(EndOfOptions)) {
        return ReadLongOption(parameter);
    }
    return ReadShortGroup(parameter);
}

// "--name", "--name=value" or "--name value"; the value after "=" may be
// empty, and is then given, not missing.
bool TToolCommandLineReader::ReadLongOption(const std::string& parameter) {
    const std::string_view body = std::string_view(parameter).substr(EndOfOptions.size());
    const std::size_t equals = body.find('=');
    // Without "=", equals is npos and substr takes the whole body. The first "=" splits, so
    // "--wad-path=a=b" names "wad-path" and leaves "a=b" as the value.
    const TOptionEntry* option = FindLongOption(body.substr(0, equals));
    if (option == nullptr) {
        return Fail(UnknownOptionError(parameter));
    }
    if (option->ValueName.empty()) {
        // A flag takes no value, so "--quiet=yes" and even "--quiet=" are usage errors.
        if (equals != std::string_view::npos) {
            return Fail(UnknownOptionError(parameter));
        }
        return ApplyFlag(option->Id);
    }
    // Testing for the "=" and not for the length of the value keeps "--wad-path=" from swallowing
    // the next parameter.
    if (equals != std::string_view::npos) {
        return ApplyValue(option->Id, body.substr(equals + 1), parameter);
    }
    return ReadValue(*option, parameter);
}

// Letters of flags, grouped or alone; a value option takes the rest of the
// group as its value, or the next parameter when it ends the group.
bool TToolCommandLineReader::ReadShortGroup(const std::string& parameter) {
    // Starts after the "-". "-tqj4" applies t and q, then hands "4" to j; "-tqj" followed by "4"
    // comes to the same through ReadValue. "-j=4" hands over "=4", which JobCount refuses.
    for (std::size_t at = 1; at < parameter.size(); ++at) {
        const TOptionEntry* option = FindShortOption(parameter[at]);
        if (option == nullptr) {
            return Fail(UnknownOptionError(parameter));
        }
        if (option->ValueName.empty()) {
            // -h ends the group at once and later letters are not looked up: "-hx" shows the help
            // without an error.
            if (!ApplyFlag(option->Id)) {
                return false;
            }
            continue;
        }
        if (at + 1 < parameter.size()) {
            return ApplyValue(option->Id, std::string_view(parameter).substr(at + 1), parameter);
        }
        return ReadValue(*option, parameter);
    }
    return true;
}

// The value in the next parameter, whatever it begins with.
bool TToolCommandLineReader::ReadValue(const TOptionEntry& option, const std::string& parameter) {
    // A value is missing only at the end of the parameters: in "--jobs --quiet" the text "--quiet"
    // is taken as the value, and JobCount refuses it.
    if (Next >= Parameters.size()) {
        return Fail(MissingValueError(parameter));
    }
    return ApplyValue(option.Id, Parameters[Next++], parameter);
}

bool TToolCommandLineReader::ApplyFlag(TOptionId id) {
    switch (id) {
    case TOptionId::Help:
        Options.ShowHelp = true;
        return false;
    case TOptionId::Version:
        Options.ShowVersion = true;
        return false;
    case TOptionId::NoTextures:
        Options.CheckTextures = false;
        break;
    case TOptionId::Quiet:
        Options.Quiet = true;
        break;
    case TOptionId::NoExcerpts:
        Options.Excerpts = false;
        break;
    case TOptionId::Classic:
        Options.Classic = true;
        break;
    case TOptionId::NoLint:
        Options.NoLint = true;
        break;
    default:
        break;
    }
    return true;
}

// parameter is the one that named the option, as a usage error shows it.
bool TToolCommandLineReader::ApplyValue(TOptionId id, std::string_view value,
                                        const std::string& parameter) {
    // Options that hold one value keep the last one given, so "-j2 -j4" gives 4; the repeatable
    // ones append in the order given. Texts are copied into Options, which therefore does not
    // depend on the parameters afterwards.
    switch (id) {
    case TOptionId::Format:
        if (const auto format = FormatNamed(value)) {
            Options.Format = *format;
            return true;
        }
        return Fail(InvalidValueError(value, parameter));
    case TOptionId::Color:
        if (const auto color = ColorWhenNamed(value)) {
            Options.Color = *color;
            return true;
        }
        return Fail(InvalidValueError(value, parameter));
    case TOptionId::Jobs:
        if (const auto jobs = JobCount(value)) {
            Options.Jobs = *jobs;
            return true;
        }
        return Fail(InvalidValueError(value, parameter));
    case TOptionId::Disable:
        // An id is checked during the reading, so that a misspelt one is a usage error. The
        // folders, texture names and definition files below are stored unchecked.
        if (!LintRuleOf(value)) {
            return Fail(UnknownRuleError(value));
        }
        Options.DisabledRules.emplace_back(value);
        return true;
    case TOptionId::WadPath:
        Options.WadFolders.emplace_back(value);
        return true;
    case TOptionId::IgnoreTexture:
        Options.IgnoredTextures.emplace_back(value);
        return true;
    case TOptionId::Defs:
        Options.DefinitionFiles.emplace_back(value);
        return true;
    default:
        return true;
    }
}

// Returns false so that a caller can end with "return Fail(...)" and pass the stop up to Read.
bool TToolCommandLineReader::Fail(std::string error) {
    Error = std::move(error);
    return false;
}

// "  -f, --format=FORMAT" or "      --classic", then the summary in its column.
std::string OptionHelpLine(const TOptionEntry& option) {
    std::string line = "  ";
    if (option.Short != 0) {
        line += {'-', option.Short, ',', ' '};
    } else {
        // Four blanks take the place of "-f, ", which keeps the long names in one column.
        line += "    ";
    }
    line += "--";
    line += option.Long;
    if (!option.ValueName.empty()) {
        line += '=';
        line += option.ValueName;
    }
    // "  -f, --format=FORMAT" has 21 characters, so 9 spaces follow. A line that already reaches
    // the column gets one space, because the unsigned subtraction would otherwise wrap to a huge
    // count.
    line.append(line.size() < HelpSummaryColumn ? HelpSummaryColumn - line.size() : 1, ' ');
    line += option.Summary;
    line += '\n';
    return line;
}

// "  first-entity", then the rule's summary in its column.
std::string RuleHelpLine(const TDiagnosticRow& rule) {
    std::string line = "  ";
    line += rule.Id;
    line.append(line.size() < HelpSummaryColumn ? HelpSummaryColumn - line.size() : 1, ' ');
    line += rule.Summary;
    line += '\n';
    return line;
}

constexpr std::string_view HelpHead =
    "Usage: kestrelx [OPTION]... [PATH]...\n"
    "Check Quake .map files; a PATH that is a folder is searched\n"
    "for .map files all the way down. With no PATH, or where PATH\n"
    "is -, the map is read from standard input. -- ends the\n"
    "options: every parameter after it is a PATH.\n"
    "\n"
    "Options:\n";

// Padded by hand to the column that HelpSummaryColumn sets for the generated lines; a change of
// that constant needs one here.
constexpr std::string_view HelpEnvironment =
    "\n"
    "Environment:\n"
    "  KESTRELX_WAD_PATH           more folders to look for WAD files in, as -W,\n"
    "                              separated by ':' (';' on Windows)\n"
    "  NO_COLOR                    when set, --color=auto gives no colour\n";

constexpr std::string_view HelpChecks =
    "\n"
    "Checks beyond the grammar (warnings; ids for --disable):\n";

constexpr std::string_view HelpTail =
    "\n"
    "Exit status:\n"
    "  0  no map has an error or a warning\n"
    "  1  some map has warnings, and none has errors\n"
    "  2  some map has errors\n"
    "  3  a usage error: no map was checked\n"
    "  4  a path could not be opened or read, or the run failed\n"
    "\n"
    "With no parameter that begins with -, the classic command line is read:\n"
    "kestrelx /? shows its help.\n";

} // namespace

// One match anywhere is enough: "/S -q" is a tool command line, and its "/S" is then read as a
// path.
bool IsToolCommandLine(const std::vector<std::string>& parameters) {
    return std::any_of(parameters.begin(), parameters.end(), [](const std::string& parameter) {
        return !parameter.empty() && parameter[0] == '-';
    });
}

TToolParse ParseToolCommandLine(const std::vector<std::string>& parameters) {
    return TToolCommandLineReader(parameters).Read();
}

std::vector<std::string> WadPathFolders(std::string_view environmentValue) {
    std::vector<std::string> folders;
    while (!environmentValue.empty()) {
        const std::size_t separator = environmentValue.find(WadPathSeparator);
        // With ':' as separator, "a::b" yields "a", an empty piece that is skipped, and "b"; for
        // the last piece separator is npos and substr takes all that is left.
        const std::string_view piece = environmentValue.substr(0, separator);
        if (!piece.empty()) {
            folders.emplace_back(piece);
        }
        // Must come before the step below: npos + 1 wraps to 0, so nothing would be removed and
        // the last piece would be found again without end.
        if (separator == std::string_view::npos) {
            break;
        }
        environmentValue.remove_prefix(separator + 1);
    }
    return folders;
}

// The option lines come from OptionTable and the check lines from LintKinds, so an addition to
// either shows up without a change here.
std::string ToolHelpText() {
    std::string text(HelpHead);
    for (const TOptionEntry& option : OptionTable) {
        text += OptionHelpLine(option);
    }
    text += HelpEnvironment;
    text += HelpChecks;
    for (const TDiagnosticKind kind : LintKinds) {
        text += RuleHelpLine(DiagnosticRowOf(kind));
    }
    text += HelpTail;
    return text;
}

} // namespace kestrelx
