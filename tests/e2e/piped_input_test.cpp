// Maps piped into standard input by a writer that takes its time: one that
// stalls once the map has said enough to end the check, and one that writes
// in pieces to a pipe that does not wait. The run reads what is there, ends
// when the check ends, and writes what the same bytes named on the command
// line give (standard input is read silently, hence /S there).
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kestrelx::testing {
namespace {

using namespace std::chrono_literals;

// A program that waits for input that the check does not need is stopped,
// and the test fails on the status of the stop instead of hanging.
const std::string NoWaiting = "timeout 10 ";
// A run whose writer stalls after all that the check needs ends at once; one
// that waits for the writer takes far longer.
constexpr double LongestSecondsAfterInput = 2.0;
// More than a mebibyte, so that the map takes many reads before the line that
// ends the check.
constexpr std::size_t BigMapSize = 3 * 1024 * 1024 / 2;

const std::string LoopStop = "***Possible loop detected. Stopping\r\n";
const std::string FatalStop = "***Unable to recover\r\n";

const std::string EntityStart = "{\r\n\"classname\" \"worldspawn\"\r\n";

// A plane line whose third integer after the texture is the given text.
std::string PlaneLine(const std::string& third) {
    return "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE_A01 0 0 " + third + " 1 1\r\n";
}

std::string GoodBrush() {
    std::string brush = "{\r\n";
    for (int plane = 0; plane < 4; ++plane) {
        brush += PlaneLine("0");
    }
    return brush + "}\r\n";
}

// The first line of a brush and its first plane line, whose integer 1.5
// stands inside the line: an error whose column does not depend on whether
// another line follows.
const std::string BrokenBrushStart = "{\r\n" + PlaneLine("1.5");
const std::string BrokenBrushRest = PlaneLine("0") + PlaneLine("0") + PlaneLine("0") + "}\r\n";

std::string GoodBrushes(std::size_t atLeast) {
    std::string brushes;
    while (brushes.size() < atLeast) {
        brushes += GoodBrush();
    }
    return brushes;
}

// The 20 broken brushes that the check recovers from, then the start of the
// 21st, whose error stops it.
std::string TwentyOneBrokenBrushes() {
    std::string brushes;
    for (int brush = 0; brush < 20; ++brush) {
        brushes += BrokenBrushStart + BrokenBrushRest;
    }
    return brushes + BrokenBrushStart;
}

// Whole lines that the check never reaches.
const std::string LaterLines = BrokenBrushRest + GoodBrush() + "}\r\n" + EntityStart + "}\r\n";

// A key of two characters in the middle of the first line.
const std::string KeyErrorLine = "{ \"\" \"worldspawn\"\r\n";
// After the brush list the entity ends with a stray token inside a line.
const std::string EntityEndErrorLine = ") stray )\r\n";

class PipedInput : public ::testing::Test {
protected:
    TTempFolder Folder;

    // The output and status of the bytes named on the command line.
    TProgramRun NamedRun(const std::string& map) {
        Folder.Write("named.map", map);
        return RunProgram(
            {.Parameters = {"/S", "named.map"}, .Folder = Folder.Path(), .Prefix = NoWaiting});
    }

    TProgramRun PipedRun(const TPipedInput& input) {
        return RunProgram({.Folder = Folder.Path(), .PipedInput = input, .Prefix = NoWaiting});
    }
};

// The writer has written the line that ends the check, and maybe more, and
// then neither writes nor closes the pipe: the run ends all the same, and as
// soon as the same bytes named on the command line end it. A Windows program
// under Wine reads through Wine's own pipes, so the tests of this system's
// pipes skip there.
TEST_F(PipedInput, WriterThatStallsAfterTheLastNeededLineDoesNotHoldTheRun) {
    SKIP_ON_ANOTHER_SYSTEM();
    struct TCase {
        std::string Description;
        std::string BeforeStall;
        std::string Stop;
    };
    const std::string bigStart = EntityStart + GoodBrushes(BigMapSize);
    const std::vector<TCase> cases = {
        {"a fatal error on the first line", KeyErrorLine, FatalStop},
        {"a fatal error, then whole lines", KeyErrorLine + LaterLines, FatalStop},
        {"a fatal error after a big map", bigStart + EntityEndErrorLine, FatalStop},
        {"the 21st brush error", EntityStart + TwentyOneBrokenBrushes(), LoopStop},
        {"the 21st brush error, then whole lines",
         EntityStart + TwentyOneBrokenBrushes() + LaterLines, LoopStop},
        {"the 21st brush error after a big map", bigStart + TwentyOneBrokenBrushes(), LoopStop},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        const TProgramRun named = NamedRun(c.BeforeStall);
        ASSERT_TRUE(named.Output.ends_with(c.Stop)) << named.Output;
        const TProgramRun piped = PipedRun({.Pieces = {c.BeforeStall}, .StaysOpen = true});
        EXPECT_EQ(named.Output, piped.Output);
        EXPECT_EQ(named.Status, piped.Status);
        EXPECT_LT(std::chrono::duration<double>(piped.AfterInput).count(),
                  LongestSecondsAfterInput);
    }
}

// A check of the command line of today's tools that stops ends as soon as
// the line of the token it stopped at has ended: no place it shows needs the
// next line, of which a stalled writer has not written a byte. A classic
// run needs the first byte of the next line to tell its column, and no more.
TEST_F(PipedInput, CheckThatStopsAtALineEndDoesNotWaitForTheNextLine) {
    SKIP_ON_ANOTHER_SYSTEM();
    struct TCase {
        std::string Description;
        std::string BeforeStall;
    };
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        const std::string start = "{" + lineEnd + "\"classname\" \"worldspawn\"" + lineEnd;
        std::string brokenBrushes;
        for (int brush = 0; brush < 21; ++brush) {
            brokenBrushes += "{" + lineEnd + "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE_A01 0 0 x" +
                             lineEnd + (brush < 20 ? "}" + lineEnd : "");
        }
        const std::vector<TCase> cases = {
            {"a fatal error at a token that ends its line", start + "x" + lineEnd},
            {"the 21st error at a line's end", start + brokenBrushes},
            {"stray text after the last entity", start + "}" + lineEnd + "x" + lineEnd},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Description + (lineEnd == "\n" ? ", LF" : ", CR LF"));
            Folder.Write("named.map", c.BeforeStall);
            TProgramRun named = RunProgram(
                {.Parameters = {"-t", "named.map"}, .Folder = Folder.Path(), .Prefix = NoWaiting});
            const TProgramRun piped =
                RunProgram({.Parameters = {"-t", "-"},
                            .Folder = Folder.Path(),
                            .PipedInput = TPipedInput{.Pieces = {c.BeforeStall}, .StaysOpen = true},
                            .Prefix = NoWaiting});
            for (std::size_t at = named.Output.find("named.map"); at != std::string::npos;
                 at = named.Output.find("named.map", at)) {
                named.Output.replace(at, 9, "<stdin>");
            }
            EXPECT_EQ(named.Output, piped.Output);
            EXPECT_EQ(named.Status, piped.Status);
            EXPECT_LT(std::chrono::duration<double>(piped.AfterInput).count(),
                      LongestSecondsAfterInput);
            // The classic run, given the first byte of the line after; a
            // line feed alone ends no line there.
            if (lineEnd == "\n") {
                continue;
            }
            const std::string classicMap = c.BeforeStall + "{";
            const TProgramRun classicNamed = NamedRun(classicMap);
            const TProgramRun classicPiped = PipedRun({.Pieces = {classicMap}, .StaysOpen = true});
            EXPECT_EQ(classicNamed.Output, classicPiped.Output);
            EXPECT_LT(std::chrono::duration<double>(classicPiped.AfterInput).count(),
                      LongestSecondsAfterInput);
        }
    }
}

// Cuts a map into pieces at the given byte offsets, first to last.
std::vector<std::string> Pieces(const std::string& map, const std::vector<std::size_t>& cuts) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (const std::size_t cut : cuts) {
        pieces.push_back(map.substr(start, cut - start));
        start = cut;
    }
    pieces.push_back(map.substr(start));
    return pieces;
}

// A pipe left non-blocking by whoever shares it is empty now and then while
// its writer pauses: an empty read is a wait for more, not a failure.
TEST_F(PipedInput, ReadsAPipeThatDoesNotWait) {
    SKIP_ON_ANOTHER_SYSTEM();
    const std::string seventeen = Fixture("seventeen_lines.map");
    // The seventeen lines' brushes and entity after many of the first entity's.
    const std::string big =
        EntityStart + GoodBrushes(BigMapSize) + seventeen.substr(seventeen.find('{', 1));
    struct TCase {
        std::string Description;
        std::string Map;
        std::vector<std::size_t> Cuts;
    };
    const std::vector<TCase> cases = {
        {"cut inside a token, inside a line end and after a brace",
         seventeen,
         {seventeen.find("0.5") + 2, seventeen.find("}\r\n") + 2, seventeen.rfind('{') + 1}},
        {"a map bigger than a block, cut inside lines",
         big,
         {big.size() / 4 + 7, big.size() / 2 + 11, big.size() - 100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        const TProgramRun named = NamedRun(c.Map);
        ASSERT_NE("", named.Output);
        const TProgramRun piped =
            PipedRun({.Pieces = Pieces(c.Map, c.Cuts), .Pause = 50ms, .NonBlocking = true});
        EXPECT_EQ(named.Output, piped.Output);
        EXPECT_EQ(named.Status, piped.Status);
    }
}

} // namespace
} // namespace kestrelx::testing
