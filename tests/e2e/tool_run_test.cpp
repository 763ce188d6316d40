// The tool command line from end to end: its options and statuses, each
// format on a folder of maps with every kind of trouble, the order of the
// maps with several jobs, the search for WAD files and the positions of the
// diagnostics.
#include "e2e/json_value.h"
#include "e2e/program_run.h"
#include "test_files.h"
#include "wad_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrelx::testing {
namespace {

// The platform's own line end, which the tool command line writes.
std::string EndOfLine() {
    // Expected output in this file gets its line ends from here or from Lines, while the maps
    // written to the folder use a plain line feed on both kinds of system.
    return RunsOnAnotherSystem() ? "\r\n" : "\n";
}

// Each entry gets a line end after it, the last one too, so a text built here matches output whose
// final line is ended. An empty list gives the empty text.
std::string Lines(std::initializer_list<std::string> lines) {
    const std::string Eol = EndOfLine();
    std::string text;
    for (const std::string& line : lines) {
        text += line + Eol;
    }
    return text;
}

// A brush of four different planes (the checks beyond the grammar find a
// plane repeated), the second one given.
std::string BrushOf(std::string_view texture, std::string_view secondPlane) {
    // The shared tail ends in a line feed, and the second plane comes in whole, so the caller's
    // text must bring its own line feed. A brush is then six lines: the opening brace, four planes
    // and the closing brace. The expected line numbers below rest on that count.
    const std::string rest = " " + std::string(texture) + " 0 0 0 1 1\n";
    return "{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )" + rest + std::string(secondPlane) +
           "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 )" + rest + "( 1 0 0 ) ( 0 1 0 ) ( 0 0 1 )" + rest + "}\n";
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The texture clip needs no WAD file: clean.map uses nothing else and must end with status 0,
// while the same brush with wall and no WAD file draws a "Texture not found" warning in the last
// test.
const std::string PlaneLine = "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) clip 0 0 0 1 1\n";
const std::string BrokenPlaneLine = "( 0 0 0 ) ( 1 0 0 ) ( 0 1 x ) clip 0 0 0 1 1\n";

// A folder of maps with every kind of trouble, and a path that names none.
class ToolRun : public ::testing::Test {
protected:
    TTempFolder Folder;

    // The files are written in another order than the tests expect them reported: warnings.map
    // comes before wad.map here but after it in the output. Only broken.map, wad.map and
    // warnings.map give diagnostics; clean.map counts as checked and adds no line.
    ToolRun() {
        std::filesystem::create_directories(Folder.Path() / "maps");
        Folder.Write("maps/broken.map", "{\n\"classname\" \"worldspawn\"\n" +
                                            BrushOf("clip", BrokenPlaneLine) + "}\n");
        Folder.Write("maps/clean.map",
                     "{\n\"classname\" \"worldspawn\"\n" + BrushOf("clip", PlaneLine) + "}\n");
        // An entity's warning stands at its "{", not where the check is.
        Folder.Write("maps/warnings.map",
                     "{\n\"classname\" \"worldspawn\"\n}\n  {\n\"origin\" \"0 0 0\"\n}\n");
        // The WAD file is named without a folder and found beside the map, not in the folder the
        // program runs in: the expected message speaks of maps/bad.wad. The texture wall is in no
        // WAD file here, yet no test expects a warning about it, because the unreadable WAD file
        // is the one diagnostic of this map.
        Folder.Write("maps/wad.map", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"bad.wad\"\n" +
                                         BrushOf("wall", PlaneLine) + "}\n");
        // A directory that runs past the end of the file.
        Folder.Write("maps/bad.wad", WadHeader("WAD2", 4, 1000));
    }

    // The program runs inside the temporary folder, so parameters and reported paths stay relative
    // and can be compared as fixed text. Standard error is kept apart because the summary goes
    // there and the diagnostics to standard output. An empty input leaves the setup's own default,
    // so a test cannot ask for an empty standard input through this method.
    TProgramRun Run(std::vector<std::string> parameters, std::string input = {}) const {
        TRunSetup setup{.Parameters = std::move(parameters), .Folder = Folder.Path()};
        setup.SeparateErrors = true;
        if (!input.empty()) {
            setup.Input = std::move(input);
        }
        return RunProgram(setup);
    }
};

TEST_F(ToolRun, WritesOneGnuLinePerDiagnosticWithExcerptsOfErrors) {
    const std::string Eol = EndOfLine();
    // The excerpts are indented by one blank, and the caret line by the same blank plus one less
    // than the column: 26 blanks for column 27, six for column 7. The warning and the file that
    // cannot be opened have no excerpt.
    const TProgramRun run = Run({"--", "maps", "missing.map"});
    EXPECT_EQ(Lines({
                  "maps/broken.map:5:27: error: '<Num>' expected but 'x' found.",
                  " ( 0 0 0 ) ( 1 0 0 ) ( 0 1 x ) clip 0 0 0 1 1",
                  " " + std::string(26, ' ') + "^",
                  "maps/wad.map:3:7: error: WAD file cannot be read: maps/bad.wad: Read beyond "
                  "end of file.",
                  " \"wad\" \"bad.wad\"",
                  "       ^",
                  "maps/warnings.map:4:3: warning: Classname not found in entity number : 2",
                  "missing.map: error: cannot open: No such file or directory",
              }),
              run.Output);
    // The five maps are the four in the folder and missing.map, which counts although it cannot be
    // opened; bad.wad does not count. The three errors come from broken.map, wad.map and
    // missing.map.
    EXPECT_EQ("kestrelx: 5 maps checked: 3 errors, 1 warning in 4 maps" + Eol, run.Errors);
    // A map that cannot be opened outranks the errors found in the others, which alone would give
    // 2.
    EXPECT_EQ(4, run.Status);
}

TEST_F(ToolRun, WritesJsonLines) {
    // The diagnostics and their order are those of the text format, without excerpts. A file that
    // cannot be opened has no line or column member at all, rather than zeros.
    const TProgramRun run = Run({"--format=json", "maps", "missing.map"});
    EXPECT_EQ(
        Lines({
            R"({"file":"maps/broken.map","line":5,"column":27,"severity":"error","message":"'<Num>' expected but 'x' found."})",
            R"({"file":"maps/wad.map","line":3,"column":7,"severity":"error","message":"WAD file cannot be read: maps/bad.wad: Read beyond end of file."})",
            R"({"file":"maps/warnings.map","line":4,"column":3,"severity":"warning","message":"Classname not found in entity number : 2"})",
            R"({"file":"missing.map","severity":"error","message":"cannot open: No such file or directory"})",
        }),
        run.Output);
    EXPECT_EQ(4, run.Status);
}

TEST_F(ToolRun, WritesOneSarifLogWithAResultPerDiagnostic) {
    const TProgramRun run = Run({"-f", "sarif", "maps", "missing.map"});
    const TJsonValue log = TJsonValue::Parse(run.Output);
    EXPECT_EQ("2.1.0", log["version"].Text());
    EXPECT_EQ("https://json.schemastore.org/sarif-2.1.0.json", log["$schema"].Text());
    // A fatal check, as is the one on the number of results: the code after them indexes the run
    // and the four expected entries, so a wrong size must end the test first.
    ASSERT_EQ(1U, log["runs"].Size());
    const TJsonValue& sarifRun = log["runs"][0];
    EXPECT_EQ("kestrelx", sarifRun["tool"]["driver"]["name"].Text());
    EXPECT_EQ("unicodeCodePoints", sarifRun["columnKind"].Text());
    const TJsonValue& results = sarifRun["results"];
    ASSERT_EQ(4U, results.Size());
    const struct {
        std::string RuleId, Level, Uri;
        int Line, Column;
    } expected[] = {{"syntax", "error", "maps/broken.map", 5, 27},
                    {"wad-broken", "error", "maps/wad.map", 3, 7},
                    {"no-classname", "warning", "maps/warnings.map", 4, 3},
                    {"cannot-open", "error", "missing.map", 0, 0}};
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const TJsonValue& result = results[i];
        EXPECT_EQ(expected[i].RuleId, result["ruleId"].Text());
        EXPECT_EQ(expected[i].Level, result["level"].Text());
        EXPECT_FALSE(result["message"]["text"].Text().empty());
        const TJsonValue& location = result["locations"][0]["physicalLocation"];
        EXPECT_EQ(expected[i].Uri, location["artifactLocation"]["uri"].Text());
        if (expected[i].Line > 0) {
            EXPECT_EQ(expected[i].Line, location["region"]["startLine"].Number());
            EXPECT_EQ(expected[i].Column, location["region"]["startColumn"].Number());
        } else {
            EXPECT_FALSE(location.Has("region"));
        }
    }
    EXPECT_EQ(4, run.Status);
}

// Each case: the parameters, the status, and the first line of standard
// error when it is a usage error.
TEST_F(ToolRun, EndsWithTheStatusOfWhatItFound) {
    const std::string Eol = EndOfLine();
    // The statuses rise with the trouble: 0 for nothing found, 1 for warnings, 2 for errors, 3 for
    // a usage error, 4 for a map that cannot be opened. With several maps the worst one decides,
    // so warnings.map with broken.map gives 2. Options are taken from left to right: "--help"
    // before "-x" ends with 0, the reverse with 3. After "--" even "-t" is a path, here of a
    // missing file.
    const struct {
        std::vector<std::string> Parameters;
        int Status;
        std::string Error;
    } cases[] = {
        {{"-t", "maps/clean.map"}, 0, ""},
        {{"maps/warnings.map", "-q"}, 1, ""},
        {{"-qt", "maps/broken.map"}, 2, ""},
        {{"-j", "2", "maps/warnings.map", "maps/broken.map"}, 2, ""},
        {{"--jobs=3", "--", "maps/clean.map"}, 0, ""},
        {{"--", "-t"}, 4, ""},
        {{"--format", "json", "--no-excerpts", "maps/clean.map"}, 0, ""},
        {{"-fjson", "maps"}, 2, ""},
        {{"--classic", "maps/clean.map"}, 0, ""},
        {{"--classic", "-t", "maps/broken.map"}, 2, ""},
        {{"-x"}, 3, "kestrelx: unknown option '-x'"},
        {{"maps", "--quiet=1"}, 3, "kestrelx: unknown option '--quiet=1'"},
        {{"-qx", "maps"}, 3, "kestrelx: unknown option '-qx'"},
        {{"maps", "--jobs"}, 3, "kestrelx: option '--jobs' requires a value"},
        {{"-j", "0", "maps"}, 3, "kestrelx: invalid value '0' for option '-j'"},
        {{"--format=xml"}, 3, "kestrelx: invalid value 'xml' for option '--format=xml'"},
        {{"--help", "-x"}, 0, ""},
        {{"-x", "--help"}, 3, "kestrelx: unknown option '-x'"},
        {{"--version"}, 0, ""},
    };
    for (const auto& [parameters, status, error] : cases) {
        const TProgramRun run = Run(parameters);
        const std::string shown = ::testing::PrintToString(parameters);
        EXPECT_EQ(status, run.Status) << shown;
        // An empty text means that the output is not compared, not that it must be empty. A usage
        // error must write its message and the hint, and nothing to standard output.
        if (!error.empty()) {
            EXPECT_EQ(error + Eol + "Try 'kestrelx --help'." + Eol, run.Errors) << shown;
            EXPECT_EQ("", run.Output) << shown;
        }
    }
}

TEST_F(ToolRun, ClassicMapsCheckCleanUnderTheModernRules) {
    const TProgramRun run =
        Run({"--", (std::filesystem::path(KESTRELX_EXAMPLES) / "example.map").string()});
    EXPECT_EQ("", run.Output);
    EXPECT_EQ(0, run.Status);
}

TEST_F(ToolRun, ReadsStandardInputOnceForEveryDash) {
    const std::string Eol = EndOfLine();
    const std::string map = "{\n\"origin\" \"1\"\n}\n";
    // The first dash takes the whole input, so the second reads an empty map: the two warnings
    // belong to the first, the error and the note to the second. The note is in neither count of
    // the summary.
    const TProgramRun run = Run({"-t", "-", "-"}, map);
    EXPECT_EQ(Lines({"<stdin>:1:1: warning: Classname not found in entity number : 1",
                     "<stdin>:1:1: warning: First entity is not worldspawn [first-entity]",
                     "<stdin>:1:1: error: Starting entity. '{' expected but '' found.",
                     "<stdin>: note: Unable to recover"}),
              run.Output);
    EXPECT_EQ("kestrelx: 2 maps checked: 1 error, 2 warnings in 2 maps" + Eol, run.Errors);
}

TEST_F(ToolRun, SummarisesAnEmptyFolder) {
    const std::string Eol = EndOfLine();
    // The folder has to exist: one without maps is a clean run with status 0, while a path that
    // names nothing ends with 4.
    std::filesystem::create_directories(Folder.Path() / "empty");
    const TProgramRun run = Run({"--", "empty"});
    EXPECT_EQ("", run.Output);
    EXPECT_EQ("kestrelx: 0 maps checked: no problems found" + Eol, run.Errors);
    EXPECT_EQ(0, run.Status);
}

// The first map is the slowest by far, so the jobs finish the others first.
TEST_F(ToolRun, WritesTheMapsInTheOrderGivenWhateverOrderTheJobsFinishIn) {
    std::string big = "{\n\"classname\" \"worldspawn\"\n";
    for (int brush = 0; brush < 20000; ++brush) {
        big += BrushOf("clip", PlaneLine);
    }
    Folder.Write("order/a.map", big + "}\n{\n}\n");
    std::vector<std::string> parameters = {"-t", "-j", "4", "order/a.map"};
    std::string expected = Lines({"order/a.map:" + std::to_string(2 + 20000 * 6 + 2) +
                                  ":1: warning: Classname not found in entity number : 2"});
    // The string object matters: a loop over the bare literal would also visit its terminating
    // zero and write a seventh map.
    for (const char name : std::string("bcdefg")) {
        const std::string path = "order/" + std::string(1, name) + ".map";
        Folder.Write(path, "{\n}\n");
        parameters.push_back(path);
        expected += Lines({path + ":1:1: warning: Classname not found in entity number : 1",
                           path + ":1:1: warning: First entity is not worldspawn [first-entity]"});
    }
    const TProgramRun run = Run(parameters);
    EXPECT_EQ(expected, run.Output);
    EXPECT_EQ(1, run.Status);
}

// A map of one token longer than the whole address space that a limit leaves
// the process, piped in: its check cannot but run out of memory, and the maps
// around it are still checked and written in order. One job, so that only
// that map's check can be the one that finds no memory.
TEST_F(ToolRun, AMapThatRunsOutOfMemoryIsReportedAndTheRunGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    if (RunsUnderEmulator()) {
        GTEST_SKIP() << "an emulator needs more address space than the limit";
    }
    constexpr const char* TokenBytes = "50000000";
    constexpr const char* AddressSpaceKiB = "40000";
    const std::string Eol = EndOfLine();
    const std::string warning =
        "maps/warnings.map:4:3: warning: Classname not found in entity number : 2";
    const struct {
        std::string Format;
        std::string Expected;
    } cases[] = {
        {"gnu", Lines({warning, "<stdin>: error: out of memory", warning})},
        {"sarif", ""},
    };
    for (const auto& [format, expected] : cases) {
        SCOPED_TRACE(format);
        const std::string errors = (Folder.Path() / "errors").string();
        const TProgramRun run =
            RunShellCommand("cd " + ShellQuoted(Folder.Path().string()) + " && head -c " +
                            TokenBytes + " /dev/zero | tr '\\0' x | (ulimit -v " + AddressSpaceKiB +
                            " && exec " + ShellQuoted(ProgramPath()) + " -j 1 --format=" + format +
                            " -- maps/warnings.map - maps/warnings.map) 2> " + ShellQuoted(errors));
        EXPECT_EQ(4, run.Status);
        EXPECT_EQ("kestrelx: 3 maps checked: 1 error, 2 warnings in 3 maps" + Eol,
                  ReadFile(errors));
        if (!expected.empty()) {
            EXPECT_EQ(expected, run.Output);
            continue;
        }
        const TJsonValue log = TJsonValue::Parse(run.Output);
        const TJsonValue& sarifRun = log["runs"][0];
        const TJsonValue& results = sarifRun["results"];
        ASSERT_EQ(3U, results.Size());
        const TJsonValue& result = results[1];
        EXPECT_EQ("out-of-memory", result["ruleId"].Text());
        EXPECT_EQ("error", result["level"].Text());
        EXPECT_EQ("out of memory", result["message"]["text"].Text());
        EXPECT_FALSE(result["locations"][0]["physicalLocation"].Has("region"));
        const TJsonValue& rules = sarifRun["tool"]["driver"]["rules"];
        bool listed = false;
        for (std::size_t rule = 0; rule < rules.Size(); ++rule) {
            listed = listed || rules[rule]["id"].Text() == "out-of-memory";
        }
        EXPECT_TRUE(listed);
    }
}

// A map names its WAD file by a path of the mapper's own machine; the file
// stands in a folder of -W or of KESTRELX_WAD_PATH.
TEST_F(ToolRun, FindsWadFilesInTheWadPathFolders) {
    // The map needs both WAD files, wall from the first and floor from the second, and each stands
    // in a folder given in a different way. The names differ in case between map and WAD file, so
    // the run is clean only if case is ignored.
    Folder.Write("textures/first/base.wad", WadFile({{"WALL"}}));
    Folder.Write("textures/second/extra.wad", WadFile({{"FLOOR"}}));
    Folder.Write("room.map",
                 "{\n\"classname\" \"worldspawn\"\n"
                 "\"wad\" \"C:\\quake\\id1\\base.wad;/home/me/extra.wad\"\n" +
                     BrushOf("wall", "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) floor 0 0 0 1 1\n") + "}\n");
    TRunSetup setup{.Parameters = {"-W", "textures/first", "room.map"}, .Folder = Folder.Path()};
    setup.SeparateErrors = true;
    // The blank at the end parts the assignment from the command after it, and the quotes keep a
    // shell from ending the command at the semicolon. The folder textures/none does not exist, and
    // must be passed over without a diagnostic.
    setup.Prefix = RunsOnAnotherSystem() ? "KESTRELX_WAD_PATH='textures/none;textures/second' "
                                         : "KESTRELX_WAD_PATH=textures/none:textures/second ";
    const TProgramRun found = RunProgram(setup);
    EXPECT_EQ("", found.Output);
    EXPECT_EQ(0, found.Status);

    // Without the variable, the folder of -W still supplies base.wad, so only extra.wad is
    // missing. The warning stands at the start of the whole "wad" value, and floor is not reported
    // as well.
    setup.Prefix.clear();
    const TProgramRun missing = RunProgram(setup);
    EXPECT_EQ(Lines({"room.map:3:7: warning: WAD file not found: /home/me/extra.wad; textures "
                     "not checked"}),
              missing.Output);
    EXPECT_EQ(1, missing.Status);
}

// A folder given again, as written before or otherwise, finds what it found
// where it first stood: the file of the first folder that holds it, named
// by that folder's first text, for every map on every job.
TEST_F(ToolRun, FindsWadFilesInTheFirstFolderOfTheSearchPathThatHoldsThem) {
    Folder.Write("textures/a/x.wad", "not a WAD file");
    Folder.Write("textures/b/x.wad", WadFile({{"WALL"}}));
    Folder.Write("textures/b/y.wad", WadFile({{"FLOOR"}}));
    std::vector<std::string> parameters = {
        "-j", "3",          "-W", "textures/none", "-W", "textures/./a/",
        "-W", "textures/b", "-W", "textures/a",    "--"};
    std::string expected;
    for (const char name : std::string("pqrs")) {
        const std::string map = std::string(1, name) + ".map";
        Folder.Write(map,
                     "{\n\"classname\" \"worldspawn\"\n\"wad\" \"/q/y.wad;C:\\q\\x.wad\"\n}\n");
        parameters.push_back(map);
        expected += Lines({map + ":3:7: warning: not a WAD file: textures/./a/x.wad"});
    }
    const TProgramRun run = Run(parameters);
    EXPECT_EQ(expected, run.Output);
    EXPECT_EQ(1, run.Status);
}

// The SARIF column counts characters on lines of any length: here one of
// 2.6 MB of two-byte characters, longer than the reading keeps at once.
TEST_F(ToolRun, CountsSarifColumnsInCharactersOnLinesOfAnyLength) {
    constexpr std::size_t Characters = 1300000;
    std::string accented;
    for (std::size_t i = 0; i < Characters; ++i) {
        accented += "\xc3\xa9";
    }
    Folder.Write("long.map", "{\n\"classname\" \"worldspawn\"\n\"k\" \"" + accented + "\" x\n");
    const TProgramRun run = Run({"-f", "sarif", "long.map"});
    const TJsonValue log = TJsonValue::Parse(run.Output);
    const TJsonValue& region =
        log["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(3, region["startLine"].Number());
    // Five characters come before the accented ones, then the closing quote and a blank, so the x
    // is character 1300008. Counted in bytes it would be 2600008.
    EXPECT_EQ(static_cast<int>(Characters) + 8, region["startColumn"].Number());
}

// A "\" is a byte of a file's name on this system and separates folders on
// Windows: either way the log names the map that was checked, not a file
// "b.map" in a folder "a" here.
TEST_F(ToolRun, NamesAMapWithABackslashInItsPathInTheSarifLog) {
    const bool separatesFolders = RunsOnAnotherSystem();
    std::filesystem::create_directories(Folder.Path() / "a");
    Folder.Write(separatesFolders ? "a/b.map" : "a\\b.map", "{\n\"classname\" \"worldspawn\"\n");
    const TProgramRun run = Run({"-f", "sarif", "a\\b.map"});
    const TJsonValue log = TJsonValue::Parse(run.Output);
    const TJsonValue& results = log["runs"][0]["results"];
    ASSERT_EQ(2U, results.Size());
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const TJsonValue& location = results[i]["locations"][0]["physicalLocation"];
        EXPECT_EQ(separatesFolders ? "a/b.map" : "a%5Cb.map",
                  location["artifactLocation"]["uri"].Text());
    }
}

// Where each kind of diagnostic stands: the token's first byte, an entity's
// warnings at its "{", the end of the input past the last byte.
TEST_F(ToolRun, PlacesEachDiagnosticWhereAnEditorPutsItsCursor) {
    const std::string Eol = EndOfLine();
    // Columns count from 1 and a tab or blank is one character. In the first case 45 characters
    // stand before the quoted x, hence 46. In the third, the end of input is placed after the 24
    // characters of the last line that has text, not on a new line after its line feed.
    const struct {
        std::string Map;
        std::string Expected;
    } cases[] = {
        {"{\n  \"classname\" \"worldspawn\"\n{\n" + PlaneLine +
             "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) clip 0 0 0 1 1 \"x\"\n",
         "m.map:5:46: error: Starting point. '(' expected but '\"x\"' found."},
        {"{\n\"classname\" \"worldspawn\"\n}\n}\n",
         "m.map:4:1: warning: Map seems to continue after last brush definition."},
        {"{\n\"classname\" \"worldspawn\"\n",
         "m.map:2:25: error: Ending entity. '}' expected but '' found."},
        {"\t{\n\"classname\" \"worldspawn\"\n\"wad\" \"none.wad\"\n}\n",
         "m.map:3:7: warning: WAD file not found: none.wad; textures not checked"},
        {"{\n\"classname\" \"worldspawn\"\n\"wad\" \"m.map\"\n}\n",
         "m.map:3:7: warning: not a WAD file: m.map"},
        {"{\n\"classname\" \"worldspawn\"\n" + BrushOf("wall", PlaneLine) + "}\n",
         "m.map:4:31: warning: Texture not found : 'wall'"},
    };
    for (const auto& [map, expected] : cases) {
        Folder.Write("m.map", map);
        const TProgramRun run = Run({"--no-excerpts", "m.map"});
        // Only the first line is compared, since a map may draw more diagnostics after it. Output
        // without a line end still fails the check: the search gives the largest size, which wraps
        // to at most one character once the length of the line end is added.
        EXPECT_EQ(expected + Eol, run.Output.substr(0, run.Output.find(Eol) + Eol.size())) << map;
    }
}

} // namespace
} // namespace kestrelx::testing
