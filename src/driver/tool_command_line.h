// The tool command line: the GNU-style options and paths that a run over many
// maps takes, read into options, or into the one usage error that ends the
// reading. A command line with no parameter that begins with "-" is the classic
// one, read elsewhere (driver/driver.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

enum class TOutputFormat { Gnu, Json, Sarif };
enum class TColorWhen { Auto, Always, Never };

struct TToolOptions {
    bool ShowHelp = false;
    bool ShowVersion = false;
    bool CheckTextures = true;                 // -t --no-textures
    bool Quiet = false;                        // -q --quiet
    bool Excerpts = true;                      // --no-excerpts
    TOutputFormat Format = TOutputFormat::Gnu; // -f --format
    std::vector<std::string> WadFolders;       // -W --wad-path, in the order given
    std::vector<std::string> IgnoredTextures;  // --ignore-texture
    bool Classic = false;                      // --classic
    std::optional<unsigned> Jobs;              // -j --jobs; none: one per processor
    TColorWhen Color = TColorWhen::Auto;       // --color
    std::vector<std::string> DefinitionFiles;  // --defs
    std::vector<std::string> DisabledRules;    // --disable, ids of checks (LintRuleOf)
    bool NoLint = false;                       // --no-lint
    // Every parameter that is no option nor an option's value, in order and
    // as given: "-" is standard input, an empty one a path that cannot be
    // opened.
    std::vector<std::string> Paths;

    bool operator==(const TToolOptions&) const = default;
};

// Either the options, or the usage error's first line without its line end
// ("kestrelx: unknown option '-x'"); the "Try" line follows it on standard
// error.
struct TToolParse {
    std::optional<TToolOptions> Options;
    std::string UsageError;
};

// The line written after every usage error of the tool command line.
inline constexpr std::string_view ToolTryHelpLine = "Try 'kestrelx --help'.";

// True when the parameters are the tool command line: one of them begins
// with "-" ("-" alone included).
bool IsToolCommandLine(const std::vector<std::string>& parameters);

// Reads the parameters first to last; the first usage error, -h/--help or
// --version ends the reading.
TToolParse ParseToolCommandLine(const std::vector<std::string>& parameters);

// The WAD folders of the value of KESTRELX_WAD_PATH: split at ':' (';' on
// Windows, where ':' follows a drive letter), empty pieces skipped.
std::vector<std::string> WadPathFolders(std::string_view environmentValue);

// The text of --help, each line ending in "\n".
std::string ToolHelpText();

} // namespace kestrelx
