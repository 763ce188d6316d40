// A tool run that its user interrupts: SIGINT or SIGTERM while the run waits
// for a map that a FIFO feeds and never ends, after a map whose text went out
// in part. The output ends at a diagnostic's end and says no more.
#include "e2e/json_value.h"
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kestrelx::testing {
namespace {

// Every command of the test's shell gives up in the end, so that a program
// that does not stop cannot hold the tests.
constexpr const char* Deadline = "30";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Many warnings, far more text than one write of the output.
std::string MapOfWarnings(int count) {
    std::string map = "{\n\"classname\" \"worldspawn\"\n}\n";
    for (int entity = 0; entity < count; ++entity) {
        map += "{\n}\n";
    }
    return map;
}

class Interruption : public ::testing::Test {
protected:
    TTempFolder Folder;

    Interruption() {
        Folder.Write("first.map", MapOfWarnings(20000));
        Folder.Write("later.map", MapOfWarnings(2000));
    }

    // Runs the program on the maps and a FIFO between them whose writer
    // never closes it, sends the signal once some output has gone out (so
    // that the run is surely under way) and gives back the program's status,
    // output and standard error.
    TProgramRun Interrupt(const std::string& signal, const std::string& format) const {
        const std::string folder = ShellQuoted(Folder.Path().string());
        const TProgramRun shell = RunShellCommand(
            "cd " + folder + " && rm -f held.fifo && mkfifo held.fifo && { timeout " + Deadline +
            " sleep " + Deadline +
            " > held.fifo 2> /dev/null & } && writer=$! && { timeout -s KILL " + Deadline + " " +
            EmulatorPrefix() + ShellQuoted(ProgramPath()) + " -j 2 --format=" + format +
            " -- first.map held.fifo later.map > out 2> errors & } && program=$! && " +
            "for wait in $(seq 600); do [ -s out ] && break; sleep 0.05; done; kill -" + signal +
            " $program; wait $program; echo $?; kill $writer 2> /dev/null");
        TProgramRun run;
        std::istringstream(shell.Output) >> run.Status;
        run.Output = ReadFile(Folder.Path() / "out");
        run.Errors = ReadFile(Folder.Path() / "errors");
        return run;
    }
};

TEST_F(Interruption, EndsJsonLinesAtALinesEndWithTheStatusOfTheSignal) {
    SKIP_ON_ANOTHER_SYSTEM();
    const struct {
        std::string Signal;
        int Status;
    } cases[] = {{"INT", 130}, {"TERM", 143}};
    for (const auto& [signal, status] : cases) {
        SCOPED_TRACE(signal);
        const TProgramRun run = Interrupt(signal, "json");
        EXPECT_EQ(status, run.Status);
        EXPECT_EQ("kestrelx: interrupted\n", run.Errors);
        ASSERT_FALSE(run.Output.empty());
        EXPECT_EQ('\n', run.Output.back());
        std::istringstream lines(run.Output);
        std::size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_NO_THROW(TJsonValue::Parse(line)) << line;
        }
        // Nothing of the map after the FIFO, which waited.
        EXPECT_EQ(std::string::npos, run.Output.find("later.map"));
        EXPECT_LE(count, 20000U);
    }
}

TEST_F(Interruption, ClosesTheSarifLogWithAnInvocationThatDidNotSucceed) {
    SKIP_ON_ANOTHER_SYSTEM();
    const TProgramRun run = Interrupt("INT", "sarif");
    EXPECT_EQ(130, run.Status);
    EXPECT_EQ("kestrelx: interrupted\n", run.Errors);
    const TJsonValue log = TJsonValue::Parse(run.Output);
    const TJsonValue& sarifRun = log["runs"][0];
    ASSERT_EQ(1U, sarifRun["invocations"].Size());
    EXPECT_FALSE(sarifRun["invocations"][0]["executionSuccessful"].Boolean());
    EXPECT_GE(sarifRun["results"].Size(), 1U);
    EXPECT_EQ("kestrelx", sarifRun["tool"]["driver"]["name"].Text());
}

} // namespace
} // namespace kestrelx::testing
