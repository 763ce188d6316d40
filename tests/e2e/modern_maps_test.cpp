// Modern maps (/M) from end to end: the dialects that today's editors write,
// the search for the texture files their "wad" keys name, and WAD3 files.
#include "e2e/program_run.h"
#include "test_files.h"
#include "wad_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrelx::testing {
namespace {

std::string Summary(int lines, int entities, int brushes, int planes) {
    const auto field = [](int count) {
        const std::string digits = std::to_string(count);
        return std::string(6 - digits.size(), ' ') + digits;
    };
    return "Checked:\r\n" + field(lines) + " lines.\r\n" + field(entities) + " entities.\r\n" +
           field(brushes) + " brushes.\r\n" + field(planes) + " planes.\r\n";
}

class ModernMapRun : public ::testing::Test {
protected:
    TTempFolder Folder;

    ModernMapRun() {
        std::filesystem::create_directories(Folder.Path() / "maps");
        for (const std::string name :
             {"modern_quake.map", "modern_quake2.map", "modern_valve220.map"}) {
            Folder.Write("maps/" + name, Fixture(name));
        }
        // Where the maps' "wad" keys find them: one beside the map by its
        // own name, one in the current folder as written.
        Folder.Write("maps/base.wad", WadFile({{"GROUND1_6"}}));
        Folder.Write("textures.wad", WadFile({{"wbrick1_5"}}));
        Folder.Write("maps/halflife.wad",
                     WadFile({{"CRATE1", Wad3MipTexture}, {"crate2", WadMipTexture}}, "WAD3"));
    }

    TProgramRun Run(std::vector<std::string> parameters, std::optional<std::string> input = {},
                    const std::string& folder = "") {
        return RunProgram({.Parameters = std::move(parameters),
                           .Input = std::move(input),
                           .Folder = Folder.Path() / folder});
    }
};

TEST_F(ModernMapRun, ChecksEachDialectAsStored) {
    struct TCase {
        std::string Map;
        std::string Output;
    };
    const std::vector<TCase> cases = {
        {"maps/modern_quake.map", Summary(32, 2, 2, 12)},
        {"maps/modern_quake2.map", Summary(25, 1, 2, 12)},
        {"maps/modern_valve220.map", Summary(31, 2, 2, 12)},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run({"/M", "/T", c.Map});
        EXPECT_EQ("Syntax checking map file.\r\n" + c.Output + "Map seems to be OK.\r\n",
                  run.Output)
            << c.Map;
        EXPECT_EQ(0, run.Status) << c.Map;
        // Without /M the line feeds do not end lines: the map is one line,
        // a comment from its first two slashes on.
        EXPECT_EQ(2, Run({"/T", c.Map}).Status) << c.Map;
    }
}

TEST_F(ModernMapRun, ChecksAValveMapBothWays) {
    std::string map = Fixture("modern_valve220.map");
    std::string withReturns;
    for (const char c : map) {
        withReturns += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    Folder.Write("valve.map", withReturns);
    EXPECT_EQ("Syntax checking map file.\r\n" + Summary(31, 2, 2, 12) + "Map seems to be OK.\r\n",
              Run({"/M", "/T", "valve.map"}).Output);
    EXPECT_EQ("Syntax checking map file.\r\n"
              "***Error at :    10, 56,  '<Num>' expected but '[' found.\r\n"
              "             \"... -16 ) ( -64 -64 -15 ) CRATE1 ===>[ 0 -1 0 0 ] [ 0 0 - ...\"\r\n"
              "***Error at :    19, 53,  '<Num>' expected but '[' found.\r\n"
              "             \"...63 32 ) ( -64 -64 33 ) CRATE1 ===>[ 0 -1 0 0 ] [ 0 0 - ...\"\r\n"
              "***Error at :    30,  8, Starting value. '<Value>' expected but '\"\"' found.\r\n"
              "             \"...\"angle\"===> \"\" ...\"\r\n"
              "***Unable to recover\r\n" +
                  Summary(30, 1, 0, 0) + "Warnings : 0\r\nErrors   : 3\r\n",
              Run({"/T", "valve.map"}).Output);
}

TEST_F(ModernMapRun, FindsTheTextureFilesOfTheMapsWadKeys) {
    struct TCase {
        std::vector<std::string> Parameters;
        std::optional<std::string> Input;
        std::string Folder;
        std::string Output;
        int Status;
    };
    const std::vector<TCase> cases = {
        // By its last component beside the map, and as written.
        {{"/M", "/I", "maps/modern_quake.map"},
         {},
         "",
         "Syntax checking map file.\r\nAdding wad file : maps/base.wad\r\n"
         "Adding wad file : textures.wad\r\nMap seems to be OK.\r\n",
         0},
        // A WAD3 file by its last component, and a name found nowhere.
        {{"/M", "/I", "maps/modern_valve220.map"},
         {},
         "",
         "Syntax checking map file.\r\nAdding wad file : maps/halflife.wad\r\n"
         "Wadfile not found : half.wad\r\nMap seems to be OK.\r\n",
         0},
        // From standard input the map has no folder: its texture files are
        // looked for in the current one.
        {{"/M"},
         Fixture("modern_quake.map"),
         "maps",
         "Wadfile not found : textures.wad\r\n"
         " Warning at :    19, 64, Texture not found : 'WBRICK1_5'\r\n",
         1},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters, c.Input, c.Folder);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

TEST_F(ModernMapRun, ListsAWad3FileAsNamed) {
    struct TCase {
        std::vector<std::string> Parameters;
        std::string Output;
    };
    const std::vector<TCase> cases = {
        {{"/M", "/C", "maps/halflife.wad"}, "crate1\r\n"},
        {{"/c", "maps/halflife.wad", "/m"}, "crate1\r\n"},
        {{"/M", "/C", "textures.wad"}, "wbrick1_5\r\n"},
        {{"/C", "maps/halflife.wad"}, "Removing non-wadfile : maps/halflife.wad\r\n"},
        {{"/M", "/C"}, "Wadfile not found : \r\n"},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(0, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

} // namespace
} // namespace kestrelx::testing
