// The check of a map from end to end: diagnostics, summary and exit status.
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

namespace kestrelx::testing {
namespace {

// Checks maps from files and from standard input and compares the diagnostics, the summary and the
// exit status with the expected text. This report of two errors and one warning is shared by the
// tests that check the seventeen-line map, which the fixture writes into a fresh folder for each
// test. Status 0 stands for a map without findings, 1 for warnings alone and 2 for errors.
// Failures of reading or writing also end with 1, so those tests compare the failure text too
// where output can be captured.
const std::string SeventeenLinesReport =
    "***Error at :     6, 47,  '<Num>' expected but '0.5' found.\r\n"
    "             \"... 0 ) ( 0 0 64 ) STONE_A01 0 0 ===>0.5 1 1 ...\"\r\n"
    "***Error at :    13,  0, Starting point. '(' expected but '}' found.\r\n"
    " Warning at :    17,  0, Classname not found in entity number : 2\r\n";

class CheckRun : public ::testing::Test {
protected:
    // Must stay declared before Map, whose initialiser writes through it; members are initialised
    // in the order of their declaration.
    TTempFolder Folder;
    std::string Map = Folder.Write("seventeen.map", Fixture("seventeen_lines.map"));

    TProgramRun Run(std::vector<std::string> parameters, std::optional<std::string> input = {}) {
        return RunProgram({.Parameters = std::move(parameters),
                           .Input = std::move(input),
                           .Folder = Folder.Path()});
    }
};

TEST_F(CheckRun, WritesProgressDiagnosticsAndSummary) {
    // /T alone keeps the progress line and the counts. Errors outrank the warning, so the status
    // is 2. Each count is padded to six columns.
    const TProgramRun run = Run({"/T", "seventeen.map"});
    EXPECT_EQ("Syntax checking map file.\r\n" + SeventeenLinesReport +
                  "Checked:\r\n"
                  "    17 lines.\r\n"
                  "     2 entities.\r\n"
                  "     0 brushes.\r\n"
                  "     5 planes.\r\n"
                  "Warnings : 1\r\n"
                  "Errors   : 2\r\n",
              run.Output);
    EXPECT_EQ(2, run.Status);
}

TEST_F(CheckRun, OptionsShapeTheOutput) {
    Folder.Write("warnings.map", "{\r\n}\r\n");
    Folder.Write("continues.map", "{\r\n\"classname\" \"w\"\r\n}\r\n}\r\n");
    Folder.Write("clean.map", "{\r\n\"classname\" \"w\"\r\n}");
    struct TCase {
        std::vector<std::string> Parameters;
        std::string Output;
        int Status;
    };
    // /I leaves out the "Checked" block but keeps the totals, while /S leaves only the
    // diagnostics. Given together, as in the third case, /S wins, and lower-case letters work as
    // well.
    const std::vector<TCase> cases = {
        {{"/T", "/I", "seventeen.map"},
         "Syntax checking map file.\r\n" + SeventeenLinesReport +
             "Warnings : 1\r\nErrors   : 2\r\n",
         2},
        {{"/S", "warnings.map"},
         " Warning at :     2,  0, Classname not found in entity number : 1\r\n",
         1},
        {{"/s", "/i", "/v", "/t", "warnings.map"},
         " Warning at :     2,  0, Classname not found in entity number : 1\r\n",
         1},
        {{"continues.map"},
         "Syntax checking map file.\r\nChecked:\r\n     4 lines.\r\n     1 entities.\r\n"
         "     0 brushes.\r\n     0 planes.\r\n"
         "Warning : Map seems to continue after last brush definition.\r\n"
         "Warnings : 1\r\nErrors   : 0\r\n",
         1},
        {{"clean.map"},
         "Syntax checking map file.\r\nChecked:\r\n     3 lines.\r\n     1 entities.\r\n"
         "     0 brushes.\r\n     0 planes.\r\nMap seems to be OK.\r\n",
         0},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run(c.Parameters);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Parameters);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.Parameters);
    }
}

TEST_F(CheckRun, VerboseLeavesOutTheExcerpts) {
    // The excerpt under the first error disappears; the messages, their places and the status stay
    // as they are without /V.
    const TProgramRun run = Run({"/S", "/V", "/T", "seventeen.map"});
    EXPECT_EQ("***Error at :     6, 47,  '<Num>' expected but '0.5' found.\r\n"
              "***Error at :    13,  0, Starting point. '(' expected but '}' found.\r\n"
              " Warning at :    17,  0, Classname not found in entity number : 2\r\n",
              run.Output);
    EXPECT_EQ(2, run.Status);
}

TEST_F(CheckRun, StandardInputIsCheckedSilently) {
    struct TCase {
        std::string Input;
        std::string Output;
        int Status;
    };
    const std::vector<TCase> cases = {
        {Fixture("seventeen_lines.map"), SeventeenLinesReport, 2},
        {"{\r\n}\r\n", " Warning at :     2,  0, Classname not found in entity number : 1\r\n", 1},
        {"{ \"classname\" \"w\" }", "", 0},
        {"",
         "***Error at :     1,  0, Starting entity. '{' expected but '' found.\r\n"
         "***Unable to recover\r\n",
         2},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = Run({"/T"}, c.Input);
        EXPECT_EQ(c.Output, run.Output) << ::testing::PrintToString(c.Input);
        EXPECT_EQ(c.Status, run.Status) << ::testing::PrintToString(c.Input);
    }
}

TEST_F(CheckRun, WritesLargeCountsInFull) {
    // A lone carriage return ends a line. Two lines come before the closing brace and 1234565
    // returns follow it, so the count is 2 + 1234565 = 1234567. Its seven digits exceed the
    // six-column padding and must not be cut.
    Folder.Write("tall.map", "{\r\n\"classname\" \"w\"\r\n}" + std::string(1234565, '\r'));
    const TProgramRun run = Run({"/T", "tall.map"});
    EXPECT_EQ("Syntax checking map file.\r\nChecked:\r\n1234567 lines.\r\n     1 entities.\r\n"
              "     0 brushes.\r\n     0 planes.\r\nMap seems to be OK.\r\n",
              run.Output);
}

TEST_F(CheckRun, FailedWriteToStandardOutputEndsWithStatusOne) {
    // Writes to /dev/full fail on Linux as if the disk were full. This map alone would give status
    // 2, so status 1 shows that the failed write decided the result.
    const TProgramRun run = RunProgram({.Parameters = {"/T", "seventeen.map"},
                                        .Folder = Folder.Path(),
                                        .OutputPath = "/dev/full"});
    EXPECT_EQ(1, run.Status);
}

TEST_F(CheckRun, ReadFailureEndsTheRunWithTheFailureReport) {
    if (RunsOnAnotherSystem()) {
        GTEST_SKIP() << "a Linux process's own memory file; an emulated program reads it "
                        "through another system, which gives another error code";
    }
    // Reading a process's own memory from its start fails on Linux.
    const TProgramRun run = Run({"/T", "/proc/self/mem"});
    // The 5 is Linux's EIO, which the read at address zero returns. The module name can be written
    // out here because other systems have been skipped.
    EXPECT_EQ("Exception EInOutError in module kestrelx at 00000000.\nI/O error 5.\r\n",
              run.Output);
    EXPECT_EQ(1, run.Status);
}

TEST_F(CheckRun, FailedReadOfStandardInputEndsTheRunWithTheFailureReport) {
    // A read of a stream open for writing only fails with the same code (a bad
    // file handle, 9) on every platform. The report names the program's own
    // file, and its inner line end is a line feed alone.
    const TProgramRun run =
        RunProgram({.Parameters = {"/T"}, .Folder = Folder.Path(), .InputUnreadable = true});
    EXPECT_EQ("Exception EInOutError in module " + ProgramFileName() +
                  " at 00000000.\nI/O error 9.\r\n",
              run.Output);
    EXPECT_EQ(1, run.Status);
}

} // namespace
} // namespace kestrelx::testing
