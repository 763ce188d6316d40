// The checks beyond the grammar from end to end: each rule on a small map
// where it fires and on a near miss where it does not, their places in each
// format, --disable, --no-lint and the usage errors of the definitions.
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrelx::testing {
namespace {

std::string EndOfLine() {
    return RunsOnAnotherSystem() ? "\r\n" : "\n";
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + EndOfLine();
    }
    return text;
}

// A brush of four different planes, the first given.
std::string BrushWith(std::string_view firstPlane) {
    return "{\n" + std::string(firstPlane) +
           "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) clip 0 0 0 1 1\n"
           "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) clip 0 0 0 1 1\n"
           "( 1 0 0 ) ( 0 1 0 ) ( 0 0 1 ) clip 0 0 0 1 1\n}\n";
}

const std::string Plane = "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) clip 0 0 0 1 1\n";
const std::string World = "{\n\"classname\" \"worldspawn\"\n" + BrushWith(Plane) + "}\n";

class LintRun : public ::testing::Test {
protected:
    TTempFolder Folder;

    LintRun() {
        Folder.Write("game.fgd", "@SolidClass = worldspawn []\n@SolidClass = func_door []\n"
                                 "@PointClass = light []\n");
    }

    TProgramRun Run(std::vector<std::string> parameters) const {
        TRunSetup setup{.Parameters = std::move(parameters), .Folder = Folder.Path()};
        setup.SeparateErrors = true;
        return RunProgram(setup);
    }
    // The diagnostics of the map in the gnu format, with the definitions.
    std::string Check(const std::string& map) {
        Folder.Write("m.map", map);
        return Run({"-t", "-q", "--no-excerpts", "--defs=game.fgd", "m.map"}).Output;
    }
};

TEST_F(LintRun, EachRuleFiresAndMissesItsNearMiss) {
    const struct {
        std::string Map;
        std::string Expected;
    } cases[] = {
        // first-entity: the last classname counts, compared byte for byte.
        {"{\n\"classname\" \"worldspawn\"\n\"classname\" \"Worldspawn\"\n}\n",
         "m.map:3:1: warning: Key repeated : 'classname' [repeated-key]\n"
         "m.map:1:1: warning: First entity is not worldspawn [first-entity]\n"
         "m.map:1:1: warning: Classname not defined : 'Worldspawn' [undefined-class]\n"},
        {"{\n\"classname\" \"light\"\n\"classname\" \"worldspawn\"\n" + BrushWith(Plane) + "}\n",
         "m.map:3:1: warning: Key repeated : 'classname' [repeated-key]\n"},
        // second-worldspawn, numbered as the classname warning numbers.
        {World + "{\n}\n{\n\"classname\" \"worldspawn\"\n" + BrushWith(Plane) + "}\n",
         "m.map:10:1: warning: Classname not found in entity number : 2\n"
         "m.map:12:1: warning: Worldspawn repeated in entity number : 3 [second-worldspawn]\n"},
        {World + "{\n\"classname\" \"worldspawn2\"\n}\n",
         "m.map:10:1: warning: Classname not defined : 'worldspawn2' [undefined-class]\n"},
        // repeated-key at the repeated key; keys that differ in case differ.
        {"{\n\"classname\" \"worldspawn\"\n\"wad\" \"\"\n  \"wad\" \"x\"\n}\n",
         "m.map:4:3: warning: Key repeated : 'wad' [repeated-key]\n"
         "m.map:1:1: warning: Solid entity without brushes : 'worldspawn' [solid-entity-empty]\n"},
        {World + "{\n\"classname\" \"light\"\n\"Origin\" \"0 0 0\"\n\"origin\" \"0 0 0\"\n}\n", ""},
        // missing-target at the value, after the last entity; a target named
        // in a later entity exists, and so does the entity's own name.
        {World + "{\n\"classname\" \"light\"\n\"target\" \"door\"\n\"killtarget\" \"\"\n}\n"
                 "{\n\"classname\" \"light\"\n\"target2\" \"Door\"\n\"targetname\" \"Door\"\n}\n"
                 "{\n\"classname\" \"light\"\n\"targetname\" \"gate\"\n\"target\" \"gate\"\n}\n",
         "m.map:12:10: warning: Target not found : 'door' [missing-target]\n"},
        // points-in-line at the plane's first "("; decimals nearly in a line
        // are not in one.
        {"{\n\"classname\" \"worldspawn\"\n" +
             BrushWith(" ( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) clip 0 0 0 1 1\n") + "}\n",
         "m.map:4:2: warning: Plane points are in a line [points-in-line]\n"},
        {"{\n\"classname\" \"worldspawn\"\n" +
             BrushWith("( 0 0 0 ) ( 1 0 0 ) ( 2 0.002 0 ) clip 0 0 0 1 1\n") + "}\n",
         ""},
        // repeated-plane at the later plane, once; a distance just over the
        // tolerance is another plane.
        {"{\n\"classname\" \"worldspawn\"\n" + BrushWith(Plane + Plane + Plane) + "}\n",
         "m.map:5:1: warning: Plane repeated in brush [repeated-plane]\n"},
        {"{\n\"classname\" \"worldspawn\"\n" +
             BrushWith(Plane + "( 0 0 0.0101 ) ( 1 0 0.0101 ) ( 0 1 0.0101 ) clip 0 0 0 1 1\n") +
             "}\n",
         ""},
        // long-texture-name at the texture: 15 bytes fit, 16 do not, and 31
        // fit where Quake 2's surface numbers follow.
        {"{\n\"classname\" \"worldspawn\"\n" +
             BrushWith("( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) abcdefghijklmnop 0 0 0 1 1\n"
                       "( 0 0 5 ) ( 1 0 5 ) ( 0 1 5 ) abcdefghijklmno 0 0 0 1 1\n"
                       "( 0 0 7 ) ( 1 0 7 ) ( 0 1 7 ) a/bcdefghijklmnopqrstuvwxyz0123 0 0 0 1 "
                       "1 0 0 0\n") +
             "}\n",
         "m.map:4:31: warning: Texture name too long : 'abcdefghijklmnop' [long-texture-name]\n"},
        // A plane that breaks is judged before its error is written.
        {"{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) abcdefghijklmnop 0 "
         "x\n}\n}\n",
         "m.map:4:31: warning: Texture name too long : 'abcdefghijklmnop' [long-texture-name]\n"
         "m.map:4:50: error: '<Num>' expected but 'x' found.\n"},
        // The class rules, with the definitions; func_group may be empty.
        {World + "{\n\"classname\" \"light\"\n" + BrushWith(Plane) +
             "}\n{\n\"classname\" \"func_door\"\n}\n"
             "{\n\"classname\" \"func_group\"\n}\n{\n\"classname\" \"\"\n}\n",
         "m.map:10:1: warning: Point entity with brushes : 'light' [point-entity-brushes]\n"
         "m.map:19:1: warning: Solid entity without brushes : 'func_door' [solid-entity-empty]\n"
         "m.map:25:1: warning: Classname not defined : '' [undefined-class]\n"},
    };
    for (const auto& [map, expected] : cases) {
        std::string wanted = expected;
        if (RunsOnAnotherSystem()) {
            wanted.clear();
            for (const char c : expected) {
                wanted += c == '\n' ? std::string("\r\n") : std::string(1, c);
            }
        }
        EXPECT_EQ(wanted, Check(map)) << map;
    }
}

// A check that stopped in an entity judges neither the entity nor the targets.
TEST_F(LintRun, AnEntityTheCheckStoppedInIsNotJudged) {
    EXPECT_EQ(Lines({"m.map:3:13: error: Ending entity. '}' expected but '' found.",
                     "m.map: note: Unable to recover"}),
              Check("{\n\"classname\" \"light\"\n\"target\" \"x\"\n"));
}

// Columns in bytes, and in characters for SARIF: "é" is two bytes.
TEST_F(LintRun, PlacesTheWarningsInEachFormat) {
    Folder.Write("m.map", "{\n\"classname\" \"worldspawn\"\n\"é\" \"1\" \"é\" \"2\"\n" +
                              BrushWith("\t( 0 0 0 ) ( 1 0 0 ) ( 2 0 0 ) clip 0 0 0 1 1\n") +
                              "}\n");
    EXPECT_EQ(Lines({"m.map:3:10: warning: Key repeated : 'é' [repeated-key]",
                     "m.map:5:2: warning: Plane points are in a line [points-in-line]"}),
              Run({"-t", "-q", "m.map"}).Output);
    EXPECT_EQ(Lines({"{\"file\":\"m.map\",\"line\":3,\"column\":10,\"severity\":\"warning\","
                     "\"rule\":\"repeated-key\",\"message\":\"Key repeated : 'é'\"}",
                     "{\"file\":\"m.map\",\"line\":5,\"column\":2,\"severity\":\"warning\","
                     "\"rule\":\"points-in-line\",\"message\":\"Plane points are in a line\"}"}),
              Run({"-t", "-q", "-fjson", "m.map"}).Output);
    const std::string sarif = Run({"-t", "-fsarif", "m.map"}).Output;
    EXPECT_NE(std::string::npos, sarif.find("{\"ruleId\":\"repeated-key\",\"level\":\"warning\""));
    EXPECT_NE(std::string::npos, sarif.find("\"region\":{\"startLine\":3,\"startColumn\":9}"));
    EXPECT_NE(std::string::npos,
              sarif.find("{\"ruleId\":\"points-in-line\",\"level\":\"warning\""));
    EXPECT_NE(std::string::npos, sarif.find("\"region\":{\"startLine\":5,\"startColumn\":2}"));
}

TEST_F(LintRun, TurnsChecksOffByIdOrAll) {
    Folder.Write("m.map", "{\n\"classname\" \"light\"\n\"a\" \"1\"\n\"a\" \"2\"\n}\n");
    EXPECT_EQ(Lines({"m.map:4:1: warning: Key repeated : 'a' [repeated-key]",
                     "m.map:1:1: warning: First entity is not worldspawn [first-entity]"}),
              Run({"-q", "m.map"}).Output);
    EXPECT_EQ(Lines({"m.map:1:1: warning: First entity is not worldspawn [first-entity]"}),
              Run({"-q", "--disable=repeated-key", "m.map"}).Output);
    const TProgramRun off = Run({"--no-lint", "--disable", "first-entity", "m.map"});
    EXPECT_EQ("", off.Output);
    EXPECT_EQ(0, off.Status);
    const TProgramRun unknown = Run({"--disable=repeated_key", "m.map"});
    EXPECT_EQ(Lines({"kestrelx: unknown rule 'repeated_key'", "Try 'kestrelx --help'."}),
              unknown.Errors);
    EXPECT_EQ(3, unknown.Status);
}

// The definitions are read after the whole command line, with --no-lint
// too; a fault is one line, without the "Try" line, and no map is checked.
TEST_F(LintRun, DefinitionsThatCannotBeReadAreUsageErrors) {
    Folder.Write("broken.fgd", "@PointClass = light []\n\n@SolidClass = door [\n");
    Folder.Write("game.txt", "");
    Folder.Write("defs/include.fgd", "@PointClass = light []\n@include \"none.fgd\"\n");
    // A chain of 65 files: the 64th @include would read a file at depth 64.
    // An included file is named from the folder of the file that includes it,
    // with the platform's own separator.
    const std::string deepest = RunsOnAnotherSystem() ? "defs\\deep63.fgd" : "defs/deep63.fgd";
    for (int file = 0; file < 65; ++file) {
        Folder.Write("defs/deep" + std::to_string(file) + ".fgd",
                     "\n@include \"deep" + std::to_string(file + 1) + ".fgd\"\n");
    }
    const struct {
        std::vector<std::string> Parameters;
        std::string Begins;
    } cases[] = {
        // The reason is the C library's text, as for a map that cannot be opened.
        {{"--defs=defs/none.fgd", "m.map"},
         Lines({"kestrelx: defs/none.fgd: cannot open: No such file or directory"})},
        {{"--defs", "defs/include.fgd", "m.map"},
         Lines({"kestrelx: defs/include.fgd:2: cannot read the file of this @include: No such "
                "file or directory"})},
        {{"--no-lint", "--defs", "broken.fgd", "m.map"}, "kestrelx: broken.fgd:3: "},
        {{"--defs=defs/deep0.fgd", "m.map"},
         Lines({"kestrelx: " + deepest +
                ":2: the file of this @include would lie 64 includes deep, beyond the 63 "
                "allowed"})},
        {{"--defs=game.fgd", "--defs=game.txt", "m.map"}, "kestrelx: game.txt: "},
        {{"--defs=missing.fgd", "-x", "m.map"}, "kestrelx: unknown option '-x'"},
    };
    Folder.Write("m.map", World);
    for (const auto& [parameters, begins] : cases) {
        const TProgramRun run = Run(parameters);
        EXPECT_EQ(begins, run.Errors.substr(0, begins.size())) << parameters[0];
        const bool usage = begins.find("option") != std::string::npos;
        EXPECT_EQ(usage ? 2 : 1, std::count(run.Errors.begin(), run.Errors.end(), '\n'))
            << run.Errors;
        EXPECT_EQ("", run.Output);
        EXPECT_EQ(3, run.Status);
    }
}

} // namespace
} // namespace kestrelx::testing
