// Runs the program under test as a user does: parameters, standard input,
// a working folder; gives back its whole standard output and exit status.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrelx::testing {

struct TProgramRun {
    std::string Output;
    // Standard error, when the run captured it apart (SeparateErrors).
    std::string Errors = {};
    int Status = -1;
    // With a piped input: how long the program ran after the last piece of
    // its input had been written.
    std::chrono::steady_clock::duration AfterInput = {};
};

// Standard input as a pipe that the test itself writes, the way a program
// that makes a map as it goes feeds it in: the pieces one after another, with
// a pause before each but the first. Then the writer closes its end, or keeps
// it open without writing another byte until the program has ended, as a
// writer that stalls or waits for something else does.
struct TPipedInput {
    std::vector<std::string> Pieces = {};
    std::chrono::milliseconds Pause = {};
    bool StaysOpen = false;
    // The program's end of the pipe is set non-blocking, as a parent that
    // shares it may leave it: a read of the empty pipe fails with EAGAIN
    // instead of waiting.
    bool NonBlocking = false;
};

struct TRunSetup {
    std::vector<std::string> Parameters = {};
    // Bytes for standard input; without them standard input is empty.
    std::optional<std::string> Input = {};
    // The working folder; the current one when empty.
    std::filesystem::path Folder = {};
    // Where standard output goes instead of being captured ("/dev/full").
    std::string OutputPath = {};
    // Standard error captured apart from standard output, in place of both
    // in Output.
    bool SeparateErrors = false;
    // Standard input opened for writing only, so that every read of it fails.
    bool InputUnreadable = false;
    // Standard input as a pipe that the test writes, in place of Input.
    std::optional<TPipedInput> PipedInput = {};
    // A whole command line, first word and all, handed to the program as it
    // stands by the launcher; Parameters are then not used.
    std::optional<std::string> CommandLine = {};
    // Shell redirections in place of the input file and the captured output,
    // such as "<&-" and ">&-", which close the stream; such output is not
    // captured, and standard error is left to the test's own.
    std::string InputRedirection = {};
    std::string OutputRedirection = {};
    // Shell text put in front of the program's command: "ulimit -s 128 && "
    // lowers a limit of its shell, "timeout 60 " stops a program that waits.
    std::string Prefix = {};
    // A command that reads standard output through a pipe ("true" closes its
    // end at once); the output is not captured.
    std::string Reader = {};
};

TProgramRun RunProgram(const TRunSetup& setup);

// The program under test runs through an emulator (a cross-built program).
bool RunsUnderEmulator();
// The program under test runs on the interfaces of another operating system
// (a Windows program under Wine), not as a process of this one; a program
// for another processor under qemu-user is still a process of this system.
bool RunsOnAnotherSystem();
// Skips a test of this system's own processes (their stack, descriptors,
// FIFOs and pipes) where the program runs on another system's interfaces.
#define SKIP_ON_ANOTHER_SYSTEM()                                                                   \
    if (::kestrelx::testing::RunsOnAnotherSystem()) {                                              \
        GTEST_SKIP() << "the program runs on another system's interfaces";                         \
    }
// The program under test takes its command line as one string, so that it
// can be handed one (by the launcher, on Windows).
bool TakesWholeCommandLines();
// The file name of the program under test, without its directory.
std::string ProgramFileName();

// What goes in front of a command that runs a program built for the program
// under test's platform: its emulator and a space, or nothing.
std::string EmulatorPrefix();
// The path of the program under test.
std::string ProgramPath();
// A word quoted for the POSIX shell, every byte kept.
std::string ShellQuoted(const std::string& word);
// Runs a command line of the POSIX shell, standard input empty; gives back
// its standard output and exit status.
TProgramRun RunShellCommand(const std::string& command);

// The bytes of a file of the tests' fixtures folder.
std::string Fixture(const std::string& name);

} // namespace kestrelx::testing
