// The cutting of a whole command line, for a platform that hands the program
// one string (Windows): the launcher passes each line to the program exactly
// as written here.
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrelx::testing {
namespace {

const std::string CleanMap = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n";
const std::string CleanRun = "Syntax checking map file.\r\nMap seems to be OK.\r\n";

class WholeCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TakesWholeCommandLines()) {
            GTEST_SKIP() << "the program under test is handed its parameters already split";
        }
        Folder.Write("clean.map", CleanMap);
        Folder.Write("ab", CleanMap);
        Folder.Write("my map.map", CleanMap);
        std::filesystem::create_directory(Folder.Path() / "maps");
        Folder.Write("maps/clean.map", CleanMap);
    }

    TTempFolder Folder;
};

TEST_F(WholeCommandLine, IsCutByTheProgramsOwnRules) {
    struct TCase {
        std::string CommandLine;
        std::string Output;
        int Status;
    };
    const std::string help = Fixture("help.txt");
    const std::string longName(300, 'x');
    const std::vector<TCase> cases = {
        // "ab" names a readable map, so the run goes on to the second word.
        {"kestrelx \"a\"b c\"d", "File not found \"cd\"\r\n", 1},
        {"kestrelx a\"b c\"d", "File not found \"ab cd\"\r\n", 1},
        {"kestrelx \"my map.map\" /T /I", CleanRun, 0},
        {"kestrelx \"\"clean.map /T /I", CleanRun, 0},
        {"kestrelx /T /I maps\\clean.map", CleanRun, 0},
        {"kestrelx \"\" /?", help, 0},
        {"kestrelx /? \"", help, 0},
        {"kestrelx\t/?\t", help, 0},
        {"kestrelx\x01/?\x1f", help, 0},
        {"kestrelx /A \"/T",
         "Syntax error in input.\r\n"
         "Format:   KESTRELX [ [ [/S|/I] [/V] [/T] [mapfile] ] |/A|/?|/C wadfile ] \r\n",
         3},
        // A backslash escapes nothing: the quoted stretch ends at the next quote.
        {"kestrelx \"name\\\" /?", "File not found \"name\\\"\r\n", 1},
        {"\"C:\\no such folder\\kestrelx.exe\" /A", Fixture("about.txt"), 0},
        {"kestrelx " + longName, "File not found \"" + longName + "\"\r\n", 1},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = RunProgram({.Folder = Folder.Path(), .CommandLine = c.CommandLine});
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.CommandLine);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.CommandLine);
    }
}

} // namespace
} // namespace kestrelx::testing
