// The command line: options, the choice of run, usage errors and the screens.
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace kestrelx::testing {
namespace {

// Runs the program with many mixes of options and file names and checks which run it chooses:
// help, about, a map check or a refusal. The fixture supplies one map without findings, so any
// other output comes from the command line itself. Options that exclude each other give this usage
// text with status 3, while a parameter that is neither an option nor a readable file gives status
// 1.
const std::string UsageError =
    "Syntax error in input.\r\n"
    "Format:   KESTRELX [ [ [/S|/I] [/V] [/T] [mapfile] ] |/A|/?|/C wadfile ] \r\n";

const std::string CleanMap = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n";

class CommandLine : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string Map = Folder.Write("clean.map", CleanMap);

    TProgramRun Run(std::vector<std::string> parameters) {
        return RunProgram({.Parameters = std::move(parameters), .Folder = Folder.Path()});
    }
};

TEST_F(CommandLine, ChoosesTheRunFromItsOptions) {
    struct TCase {
        std::vector<std::string> Parameters;
        std::string Output;
        int Status;
    };
    const std::string help = Fixture("help.txt");
    const std::string about = Fixture("about.txt");
    // Repeating an option or adding a readable map does no harm to /? and /A. They exclude each
    // other in both orders, and each refuses the check options tried beside it. The last case is
    // silent because /S wins over /I and the map is clean.
    const std::vector<TCase> cases = {
        {{"/?"}, help, 0},
        {{"/?", "/?"}, help, 0},
        {{"/?", "clean.map"}, help, 0},
        {{"/a"}, about, 0},
        {{"/A"}, about, 0},
        {{"clean.map", "/A", "/A"}, about, 0},
        {{"/?", "/A"}, UsageError, 3},
        {{"/A", "/?"}, UsageError, 3},
        {{"/A", "/T"}, UsageError, 3},
        {{"/A", "/s"}, UsageError, 3},
        {{"/v", "/A"}, UsageError, 3},
        {{"/?", "/I"}, UsageError, 3},
        {{"/C", "/S"}, UsageError, 3},
        {{"/c", "/t"}, UsageError, 3},
        {{"/C", "/?"}, UsageError, 3},
        {{"/M", "/?"}, UsageError, 3},
        {{"/?", "/m"}, UsageError, 3},
        {{"/A", "/M"}, UsageError, 3},
        {{"/M", "/C", "/S"}, UsageError, 3},
        {{"/M", "/T", "/S", "/I", "/V", "clean.map"}, "", 0},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

TEST_F(CommandLine, StopsAtAParameterThatNamesNoReadableFile) {
    struct TCase {
        std::vector<std::string> Parameters;
        std::string Output;
    };
    // An option must match as a whole, so /Silent and /s/ are taken for file names, and a
    // directory is no readable file. The missing file is reported even when /A and /? would
    // conflict, as in the last case.
    const std::vector<TCase> cases = {
        {{"absent.map", "/?"}, "File not found \"absent.map\"\r\n"},
        {{"/x"}, "File not found \"/x\"\r\n"},
        {{"/Silent", "clean.map"}, "File not found \"/Silent\"\r\n"},
        {{"/s/"}, "File not found \"/s/\"\r\n"},
        {{"clean.map", "."}, "File not found \".\"\r\n"},
        {{"/A", "absent.map", "/?"}, "File not found \"absent.map\"\r\n"},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(1, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

TEST_F(CommandLine, ChecksTheLastReadableMapAndIgnoresEmptyParameters) {
    Folder.Write("broken.map", "}");
    // broken.map can be opened, so it is accepted and then replaced by clean.map; checking it
    // would have reported errors. Options still count after the file name.
    const TProgramRun run = Run({"broken.map", "", "/T", "clean.map", "/i"});
    EXPECT_EQ("Syntax checking map file.\r\nMap seems to be OK.\r\n", run.Output);
    EXPECT_EQ(0, run.Status);
}

} // namespace
} // namespace kestrelx::testing
