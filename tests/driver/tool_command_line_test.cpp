// The reading of the tool command line: options, their values, paths and the
// usage error that ends the reading.
#include "driver/tool_command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kestrelx {

// Shows every field on a failure, so that a wrong case reads at a glance.
void PrintTo(const TToolOptions& options, std::ostream* out) {
    // Each item stands in quotes with a space after it, so an empty string still shows: the paths
    // "a.map" and "" print as paths=['a.map' '' ].
    const auto list = [out](const char* name, const std::vector<std::string>& items) {
        *out << ' ' << name << "=[";
        for (const std::string& item : items) {
            *out << '\'' << item << "' ";
        }
        *out << ']';
    };
    *out << "help=" << options.ShowHelp << " version=" << options.ShowVersion
         << " textures=" << options.CheckTextures << " quiet=" << options.Quiet
         << " excerpts=" << options.Excerpts << " format=" << static_cast<int>(options.Format)
         << " classic=" << options.Classic << " jobs=" << options.Jobs.value_or(0)
         << " color=" << static_cast<int>(options.Color) << " nolint=" << options.NoLint;
    list("W", options.WadFolders);
    list("ignore", options.IgnoredTextures);
    list("defs", options.DefinitionFiles);
    list("disable", options.DisabledRules);
    list("paths", options.Paths);
}

namespace {

// One command line and what reading it must give: either Options or UsageError is set, and the
// other stays empty. The test compares both, so options handed back beside an error count as a
// failure.
struct TCase {
    std::vector<std::string> Parameters;
    std::optional<TToolOptions> Options;
    std::string UsageError;
};

// The expected options start from a default TToolOptions and set changes what the parameters
// should change. An empty set therefore says that the defaults come out, as for "--format=gnu",
// and a changed default moves the expectation with it.
TCase Gives(std::vector<std::string> parameters, const std::function<void(TToolOptions&)>& set) {
    TToolOptions options;
    set(options);
    // The last member is the usage error, empty because the reading succeeds.
    return {std::move(parameters), options, {}};
}

// No options are expected, not even those read before the error: "-q" followed by a bare "--jobs"
// gives the message alone. The text is compared whole, with its "kestrelx: " prefix and no line
// end.
TCase Fails(std::vector<std::string> parameters, std::string usageError) {
    return {std::move(parameters), std::nullopt, std::move(usageError)};
}

// Names a case in failure output. The brackets keep the parameters apart: {"a b"} gives "[a b]",
// {"a", "b"} gives "[a][b]", and an empty parameter shows as "[]".
std::string Joined(const std::vector<std::string>& parameters) {
    std::string joined;
    for (const std::string& parameter : parameters) {
        joined += "[" + parameter + "]";
    }
    return joined;
}

// One table holds the accepted and the refused command lines, since many rules show only in the
// contrast between near neighbours, such as "-qfjson" and "-qfxml".
TEST(ParseToolCommandLine, ReadsOptionsValuesAndPathsOrTheFirstUsageError) {
    using O = TToolOptions;
    const std::vector<TCase> cases = {
        // Paths, in order and as given, among options in any order.
        Gives({}, [](O&) {}),
        Gives({"a.map", "-", "", "maps/", "-"},
              [](O& o) {
                  // A lone "-" and an empty parameter are paths like the others, and a repeated
                  // one is kept.
                  o.Paths = {"a.map", "-", "", "maps/", "-"};
              }),
        Gives({"a.map", "-q", "b.map", "-t"},
              [](O& o) {
                  o.Quiet = true;
                  // The "-t" after a path is still an option: a path does not end the options.
                  o.CheckTextures = false;
                  o.Paths = {"a.map", "b.map"};
              }),
        Gives({"--no-textures", "--quiet", "--no-excerpts", "--classic", "--no-lint"},
              [](O& o) {
                  o.CheckTextures = false;
                  o.Quiet = true;
                  o.Excerpts = false;
                  o.Classic = true;
                  o.NoLint = true;
              }),
        // Short flags grouped; a value option takes the rest of its group or
        // the next parameter, whatever that begins with.
        Gives({"-qt"},
              [](O& o) {
                  o.Quiet = true;
                  o.CheckTextures = false;
              }),
        Gives({"-fjson"}, [](O& o) { o.Format = TOutputFormat::Json; }),
        Gives({"-qfjson"},
              [](O& o) {
                  // The flag q takes no value, so the reading goes on to f, which takes the
                  // remaining "json".
                  o.Quiet = true;
                  o.Format = TOutputFormat::Json;
              }),
        Gives({"-qf", "sarif", "x"},
              [](O& o) {
                  o.Quiet = true;
                  // Here f is the last of its group, so the next parameter is its value and only
                  // "x" is left as a path.
                  o.Format = TOutputFormat::Sarif;
                  o.Paths = {"x"};
              }),
        Gives({"-W", "-q", "-W--", "-Wt"},
              [](O& o) {
                  // The first "-W" swallows "-q", so Quiet stays false. The "--" attached to the
                  // second is a folder and does not end the options, which is why "-Wt" still adds
                  // "t".
                  o.WadFolders = {"-q", "--", "t"};
              }),
        Gives({"-W", "--", "-q"},
              [](O& o) {
                  // Taken as a value, "--" loses its meaning as the end of the options, and the
                  // "-q" after it is read as one.
                  o.WadFolders = {"--"};
                  o.Quiet = true;
              }),
        Gives({"-tj", "8"},
              [](O& o) {
                  o.CheckTextures = false;
                  o.Jobs = 8;
              }),
        Fails({"-qx"}, "kestrelx: unknown option '-qx'"),
        Fails({"-q-"}, "kestrelx: unknown option '-q-'"),
        Fails({"-Q"}, "kestrelx: unknown option '-Q'"),
        Fails({"-\xe9"}, "kestrelx: unknown option '-\xe9'"),
        Fails({"-f"}, "kestrelx: option '-f' requires a value"),
        Fails({"-qf"}, "kestrelx: option '-qf' requires a value"),
        Fails({"-qfxml"}, "kestrelx: invalid value 'xml' for option '-qfxml'"),
        Fails({"-f", "-q"}, "kestrelx: invalid value '-q' for option '-f'"),
        Fails({"-f", "--", "a.map"}, "kestrelx: invalid value '--' for option '-f'"),
        Fails({"-tj8q"}, "kestrelx: invalid value '8q' for option '-tj8q'"),
        // Long options: "=value" or the next parameter; never abbreviated; a
        // value after "=" is given even when empty.
        Gives({"--format=sarif"}, [](O& o) { o.Format = TOutputFormat::Sarif; }),
        Gives({"--format", "json"}, [](O& o) { o.Format = TOutputFormat::Json; }),
        Gives({"--format=gnu"}, [](O&) {}),
        Gives({"--wad-path", "--quiet"}, [](O& o) { o.WadFolders = {"--quiet"}; }),
        Gives({"--wad-path=a=b", "--wad-path="},
              [](O& o) {
                  // The value begins after the first "=", so a later "=" belongs to it. An empty
                  // value adds an empty folder rather than counting as missing.
                  o.WadFolders = {"a=b", ""};
              }),
        Fails({"--format"}, "kestrelx: option '--format' requires a value"),
        Fails({"-q", "--jobs"}, "kestrelx: option '--jobs' requires a value"),
        Fails({"--format="}, "kestrelx: invalid value '' for option '--format='"),
        Fails({"--format=JSON"}, "kestrelx: invalid value 'JSON' for option '--format=JSON'"),
        Fails({"--format", "xml"}, "kestrelx: invalid value 'xml' for option '--format'"),
        Fails({"--form=json"}, "kestrelx: unknown option '--form=json'"),
        Fails({"--qu"}, "kestrelx: unknown option '--qu'"),
        Fails({"--Quiet"}, "kestrelx: unknown option '--Quiet'"),
        Fails({"--quiet=1"}, "kestrelx: unknown option '--quiet=1'"),
        Fails({"--quiet="}, "kestrelx: unknown option '--quiet='"),
        Fails({"--help=yes"}, "kestrelx: unknown option '--help=yes'"),
        Fails({"---"}, "kestrelx: unknown option '---'"),
        Fails({"--=json"}, "kestrelx: unknown option '--=json'"),
        Fails({"-version"}, "kestrelx: unknown option '-version'"),
        // A value option given twice takes the last value; the repeatable
        // ones add up, in order.
        Gives({"-fjson", "--format=sarif", "-j2", "--jobs", "3", "--color=always", "--color",
               "never"},
              [](O& o) {
                  // The short and the long form set the same field: "-j2" and then "--jobs 3"
                  // leave 3.
                  o.Format = TOutputFormat::Sarif;
                  o.Jobs = 3;
                  o.Color = TColorWhen::Never;
              }),
        Gives({"-Wa", "--wad-path=b", "-W", "a", "--ignore-texture=sky1", "--ignore-texture",
               "trigger", "--defs=q.fgd", "--defs", "b.def", "--defs=q.fgd"},
              [](O& o) {
                  // Both spellings add to one list in the order of the command line, and a
                  // repeated folder is not merged with the earlier one.
                  o.WadFolders = {"a", "b", "a"};
                  o.IgnoredTextures = {"sky1", "trigger"};
                  o.DefinitionFiles = {"q.fgd", "b.def", "q.fgd"};
              }),
        // "--" ends the options: "-", "--" and options after it are paths.
        Gives({"-q", "--", "--help", "-", "--", "-x"},
              [](O& o) {
                  o.Quiet = true;
                  // The first "--" is consumed; the second is a path like the rest.
                  o.Paths = {"--help", "-", "--", "-x"};
              }),
        // Help and version end the reading; so does the first usage error.
        Gives({"--help", "-x"}, [](O& o) { o.ShowHelp = true; }),
        Gives({"-th", "--jobs=0"},
              [](O& o) {
                  // The flag t stands before h in the group and so has taken effect when h ends
                  // the reading. The "--jobs=0" behind it would be a usage error, but is not
                  // reached.
                  o.CheckTextures = false;
                  o.ShowHelp = true;
              }),
        Gives({"--version", "--help"}, [](O& o) { o.ShowVersion = true; }),
        Fails({"-x", "--help"}, "kestrelx: unknown option '-x'"),
        Fails({"-xh"}, "kestrelx: unknown option '-xh'"),
        Fails({"--jobs=0", "--bogus"}, "kestrelx: invalid value '0' for option '--jobs=0'"),
        // Checks are disabled by their ids alone, as written.
        Gives({"--disable=repeated-key", "--disable", "missing-target"},
              [](O& o) {
                  // The ids go into the list as given; an id in other letter case, or "syntax", is
                  // refused as an unknown rule in the cases below.
                  o.DisabledRules = {"repeated-key", "missing-target"};
              }),
        Fails({"--disable=Repeated-key"}, "kestrelx: unknown rule 'Repeated-key'"),
        Fails({"--disable", "syntax"}, "kestrelx: unknown rule 'syntax'"),
        Fails({"--disable="}, "kestrelx: unknown rule ''"),
        Fails({"--disable"}, "kestrelx: option '--disable' requires a value"),
    };
    // The checks in this loop do not stop the test, so one run shows every wrong case.
    for (const TCase& test : cases) {
        SCOPED_TRACE(Joined(test.Parameters));
        const TToolParse parse = ParseToolCommandLine(test.Parameters);
        EXPECT_EQ(test.UsageError, parse.UsageError);
        // A mismatch is printed through PrintTo. gtest looks that up in the namespace of the
        // options' type, so it must stay outside the unnamed namespace.
        EXPECT_EQ(test.Options, parse.Options);
    }
}

TEST(ParseToolCommandLine, TakesJobsAndColoursOnlyAsListed) {
    struct TValueCase {
        std::string Value;
        // Empty where the value must be refused.
        std::optional<unsigned> Jobs;
    };
    // Digits alone are accepted, for a number from 1 to 1024, and leading zeros do not count
    // against it. 4294967300 is 2^32 + 4: cut to 32 bits it would pass as 4. The number after it
    // does not fit 64 bits either, so overflow has to be refused, not wrapped.
    const std::vector<TValueCase> jobs = {
        {"1", 1},
        {"8", 8},
        {"04", 4},
        {"1024", 1024},
        {"0001024", 1024},
        {"0", {}},
        {"00", {}},
        {"1025", {}},
        {"+4", {}},
        {"-4", {}},
        {"", {}},
        {" 4", {}},
        {"4 ", {}},
        {"4.0", {}},
        {"0x10", {}},
        {"4294967300", {}},
        {"99999999999999999999999", {}},
    };
    for (const TValueCase& test : jobs) {
        SCOPED_TRACE(test.Value);
        const TToolParse parse = ParseToolCommandLine({"--jobs", test.Value});
        if (test.Jobs) {
            // Stops the test before an empty optional is dereferenced below; the values after this
            // one are then not tried.
            ASSERT_TRUE(parse.Options);
            EXPECT_EQ(test.Jobs, parse.Options->Jobs);
        } else {
            // The value is a parameter of its own here, so the message names the option as plain
            // '--jobs'.
            EXPECT_EQ("kestrelx: invalid value '" + test.Value + "' for option '--jobs'",
                      parse.UsageError);
        }
    }
    // The words match in lower case and whole; the empty value is refused as invalid, not as
    // missing.
    const std::vector<std::pair<std::string, std::optional<TColorWhen>>> colours = {
        {"auto", TColorWhen::Auto},
        {"always", TColorWhen::Always},
        {"never", TColorWhen::Never},
        {"Always", {}},
        {"yes", {}},
        {"", {}},
    };
    for (const auto& [value, colour] : colours) {
        SCOPED_TRACE(value);
        const TToolParse parse = ParseToolCommandLine({"-q", "--color=" + value});
        if (colour) {
            ASSERT_TRUE(parse.Options);
            EXPECT_EQ(*colour, parse.Options->Color);
        } else {
            // With the value attached, the message repeats the whole parameter: "yes" gives
            // "invalid value 'yes' for option '--color=yes'". It names the parameter at fault, not
            // the "-q" before it.
            EXPECT_EQ("kestrelx: invalid value '" + value + "' for option '--color=" + value + "'",
                      parse.UsageError);
        }
    }
}

// The dash counts at the start of a parameter, in any position on the line: "-q" after "/T" and
// "a.map" decides for the tool, while the dash inside "a-b.map" does not. No parameters at all
// give false.
TEST(IsToolCommandLine, ChoosesItWhenAnyParameterBeginsWithADash) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{}, false},
        {{"a.map"}, false},
        {{"/T", "a-b.map", ""}, false},
        {{"/T", "a.map", "-q"}, true},
        {{"-"}, true},
        {{"--"}, true},
    };
    for (const auto& [parameters, isTool] : cases) {
        SCOPED_TRACE(Joined(parameters));
        EXPECT_EQ(isTool, IsToolCommandLine(parameters));
    }
}

TEST(WadPathFolders, SplitsAtThePlatformsSeparatorAndSkipsEmptyPieces) {
#ifdef _WIN32
    const std::string separator = ";";
    // The colon of a drive must not split the folder.
    const std::string other = "C:\\wads";
#else
    const std::string separator = ":";
    // A semicolon is an ordinary character of a folder name here.
    const std::string other = "a;b";
#endif
    const std::string s = separator;
    // With ":" as the separator, ":a::b c:" falls into "", "a", "", "b c" and "", of which "a" and
    // "b c" remain. Spaces inside a piece and a slash at its end are kept.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {s, {}},
        {s + s, {}},
        {"wads", {"wads"}},
        {s + "a" + s + s + "b c" + s, {"a", "b c"}},
        {other + s + "/x/", {other, "/x/"}},
    };
    for (const auto& [value, folders] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(folders, WadPathFolders(value));
    }
}

TEST(ToolHelpText, ListsEveryOptionAndExitStatusOnLinesOfItsOwn) {
    const std::string text = ToolHelpText();
    // Calling back() on an empty string is undefined, so the test must stop here if there is no
    // text.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    std::istringstream lines(text);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) {
        // getline has taken the line end off, so the 80 characters are those of the visible line.
        EXPECT_LE(line.size(), 80U) << line;
        // The text carries bare "\n" line ends on every platform; a "\r" would otherwise stay at
        // the end of the line read.
        EXPECT_EQ(std::string::npos, line.find('\r')) << line;
        read.push_back(line);
    }
    // Looks at the beginning of a line alone, so an option merely mentioned in another one's
    // description does not count as listed.
    const auto hasLineBeginning = [&read](const std::string& start) {
        for (const std::string& line : read) {
            if (line.starts_with(start)) {
                return true;
            }
        }
        return false;
    };
    // The space that ends each entry closes the name, so "  -q, --quiet " would not be met by a
    // longer option. Options without a short form are indented by six, which puts their long names
    // under the others. A new option or exit status needs its entry here to be checked.
    const std::vector<std::string> starts = {
        "  -h, --help ",
        "      --version ",
        "  -t, --no-textures ",
        "  -q, --quiet ",
        "      --no-excerpts ",
        "  -f, --format=FORMAT ",
        "  -W, --wad-path=DIR ",
        "      --ignore-texture=NAME ",
        "      --classic ",
        "  -j, --jobs=N ",
        "      --color=WHEN ",
        "      --defs=FILE ",
        "      --disable=ID ",
        "      --no-lint ",
        "  0  ",
        "  1  ",
        "  2  ",
        "  3  ",
        "  4  ",
    };
    for (const std::string& start : starts) {
        EXPECT_TRUE(hasLineBeginning(start)) << start;
    }
}

// The checks' part of the help, whole: each id in its column and its line.
TEST(ToolHelpText, ListsEachCheckWithItsSummary) {
    // The expected text runs on through the heading of the next section, so a check added after
    // the last one fails the test as well. Each summary starts after thirty characters, whatever
    // the length of its id.
    const std::string section =
        "Checks beyond the grammar (warnings; ids for --disable):\n"
        "  first-entity                the first entity is not worldspawn\n"
        "  second-worldspawn           a later entity is worldspawn too\n"
        "  repeated-key                a key repeated in one entity\n"
        "  missing-target              a target that no targetname names\n"
        "  points-in-line              a plane whose three points lie in a line\n"
        "  repeated-plane              the same plane twice in one brush\n"
        "  long-texture-name           a texture name too long for a WAD or BSP file\n"
        "  undefined-class             a classname that the --defs files do not define\n"
        "  point-entity-brushes        a point class (by --defs) with brushes\n"
        "  solid-entity-empty          a solid class (by --defs) without brushes\n"
        "\n"
        "Exit status:\n";
    const std::string text = ToolHelpText();
    const std::size_t begin = text.find("Checks beyond the grammar");
    // substr throws for a position past the end, as npos would be, so a missing heading has to
    // stop the test first.
    ASSERT_NE(std::string::npos, begin);
    // If the help ends early, substr returns what there is and the comparison fails.
    EXPECT_EQ(section, text.substr(begin, section.size()));
}

} // namespace
} // namespace kestrelx
