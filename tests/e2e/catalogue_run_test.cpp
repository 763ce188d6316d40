// The texture catalogue in whole runs: the contents listing and the texture
// check of a map against the WAD2 files that its "wad" keys name.
#include "e2e/program_run.h"
#include "test_files.h"
#include "wad_files.h"

#include <gtest/gtest.h>

namespace kestrelx::testing {
namespace {

// Runs the program on small WAD2 files and maps in a temporary folder and compares its output and
// exit status with the expected text. The constructor writes the four WAD files before each test,
// and Run hands that folder to the program, so parameters and "wad" keys name files without a
// path. Brush builds the planes whose texture names are looked up. The expected line and column
// numbers depend on the exact text of those maps.
class CatalogueRun : public ::testing::Test {
protected:
    TTempFolder Folder;

    CatalogueRun() {
        // Mixed case and unsorted, so that the listing shows both its folding and its sorting:
        // WALL comes out as wall, after door.
        Folder.Write("walls.wad", WadFile({{"WALL"}, {"+0button"}, {"door"}, {"Zap"}}));
        Folder.Write("floors.wad", WadFile({{"floor"}, {"*water"}}));
        // Sixteen bytes would fill the 12-byte WAD2 header, so this file is refused for its
        // signature and not for its length.
        Folder.Write("text.wad", std::string(16, 'x'));
        // The signature is right, but only 4 of the header's 12 bytes exist, so reading runs past
        // the end.
        Folder.Write("short.wad", "WAD2");
    }

    TProgramRun Run(std::vector<std::string> parameters, std::optional<std::string> input = {}) {
        return RunProgram({.Parameters = std::move(parameters),
                           .Input = std::move(input),
                           .Folder = Folder.Path()});
    }
};

TEST_F(CatalogueRun, ListsTheTextureNamesOfOneWadFile) {
    struct TCase {
        std::vector<std::string> Parameters;
        std::string Output;
        int Status;
    };
    // The option works in either case, before or after the file name, and repeated. A missing or
    // foreign file still ends with status 0; only the truncated one gives 1.
    const std::vector<TCase> cases = {
        {{"/C", "walls.wad"}, "+0button\r\ndoor\r\nwall\r\nzap\r\n", 0},
        {{"floors.wad", "/c"}, "*water\r\nfloor\r\n", 0},
        {{"/C", "/C", "walls.wad"}, "+0button\r\ndoor\r\nwall\r\nzap\r\n", 0},
        {{"/C"}, "Wadfile not found : \r\n", 0},
        {{"/C", "text.wad"}, "Removing non-wadfile : text.wad\r\n", 0},
        {{"/C", "short.wad"},
         "Exception EInOutError in module " + ProgramFileName() +
             " at 00000000.\nRead beyond end of file.\r\n",
         1},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

// These 31 characters put the texture name at column 32, the column in the expected warnings.
const std::string Plane = " ( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) ";

// A brush whose four planes carry the given texture names.
std::string Brush(const std::vector<std::string>& textures) {
    std::string brush = "{\r\n";
    for (const std::string& texture : textures) {
        brush += Plane + texture + " 0 0 0 1 1\r\n";
    }
    return brush + "}\r\n";
}

TEST_F(CatalogueRun, WarnsOnceAboutEachTextureNoWadFileHolds) {
    const std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"walls.wad\"\r\n" +
                            Brush({"WALL", "Door", "MISSING", "missing"}) +
                            Brush({"floor", "wall", "wall", "wall"}) + "}\r\n" +
                            "{\r\n\"classname\" \"func_door\"\r\n\"wad\" \"floors.wad\"\r\n" +
                            Brush({"FLOOR", "*water", "missing", "absent"}) + "}\r\n";
    Folder.Write("textures.map", map);
    const std::string warnings = " Warning at :     7, 32, Texture not found : 'MISSING'\r\n"
                                 " Warning at :    11, 32, Texture not found : 'floor'\r\n"
                                 " Warning at :    24, 32, Texture not found : 'absent'\r\n";
    const TProgramRun run = Run({"/I", "textures.map"});
    // The progress line for floors.wad falls between the second and third warning, so the text is
    // split there.
    EXPECT_EQ("Syntax checking map file.\r\nAdding wad file : walls.wad\r\n" +
                  warnings.substr(0, warnings.find(" Warning at :    24")) +
                  "Adding wad file : floors.wad\r\n" +
                  warnings.substr(warnings.find(" Warning at :    24")) +
                  "Warnings : 3\r\nErrors   : 0\r\n",
              run.Output);
    EXPECT_EQ(1, run.Status);

    const TProgramRun silent = Run({"/S", "textures.map"});
    EXPECT_EQ(warnings, silent.Output);
    EXPECT_EQ(1, silent.Status);

    const TProgramRun fromInput = Run({}, map);
    EXPECT_EQ(warnings, fromInput.Output);

    // With /T no WAD file is opened and no name is looked up, so the same map passes.
    const TProgramRun unchecked = Run({"/T", "/I", "textures.map"});
    EXPECT_EQ("Syntax checking map file.\r\nMap seems to be OK.\r\n", unchecked.Output);
    EXPECT_EQ(0, unchecked.Status);
}

TEST_F(CatalogueRun, ReportsWadFilesThatCannotBeUsed) {
    const std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"absent.wad\"\r\n"
                            "\"wad\" \"text.wad\"\r\n}\r\n";
    Folder.Write("wads.map", map);
    const std::string lines = "Wadfile not found : absent.wad\r\n"
                              "Adding wad file : text.wad\r\n"
                              "Removing non-wadfile : text.wad\r\n";
    // Unusable WAD files count as neither warnings nor errors, so the map still passes.
    EXPECT_EQ("Syntax checking map file.\r\n" + lines +
                  "Checked:\r\n     5 lines.\r\n     1 entities.\r\n     0 brushes.\r\n"
                  "     0 planes.\r\nMap seems to be OK.\r\n",
              Run({"wads.map"}).Output);
    // /S drops the "Adding" line but keeps both complaints.
    EXPECT_EQ("Wadfile not found : absent.wad\r\nRemoving non-wadfile : text.wad\r\n",
              Run({"/S", "wads.map"}).Output);
}

TEST_F(CatalogueRun, BrokenWadFileEndsTheRunAfterWhatWasWritten) {
    Folder.Write("broken2.map", "{\r\n\"wad\" \"short.wad\"\r\n}\r\n");
    const TProgramRun run = Run({"/I", "broken2.map"});
    // The progress lines written before the failure must stay in the output, and no summary
    // follows.
    EXPECT_EQ("Syntax checking map file.\r\nAdding wad file : short.wad\r\n"
              "Exception EInOutError in module " +
                  ProgramFileName() + " at 00000000.\nRead beyond end of file.\r\n",
              run.Output);
    EXPECT_EQ(1, run.Status);
}

} // namespace
} // namespace kestrelx::testing
