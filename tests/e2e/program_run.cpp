/*
 * Builds a POSIX shell command line around the program under test, runs it and hands back its
 * output, errors and exit status. The program, an optional emulator and an optional launcher are
 * named by environment variables, read afresh at each use. RunProgram joins folder, prefix,
 * command, input and output redirections in that order, then gives the string to std::system or,
 * for piped input, to a forked shell whose standard input this process feeds itself. Captured
 * streams pass through files in a temporary folder that must outlive the run, so they are read
 * back before the function returns.
 */
#include "e2e/program_run.h"

#include "test_files.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kestrelx::testing {

namespace {

// Binary mode keeps "\r\n" as stored. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An unset variable and an empty one look the same to callers.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ProgramCommand() {
    return EmulatorPrefix() + ShellQuoted(ProgramPath());
}

// The command line travels as a single quoted argument, so the shell does not split it into words.
std::string LauncherCommand(const std::string& commandLine) {
    const std::string launcher = Setting("KESTRELX_LAUNCHER");
    if (launcher.empty()) {
        throw std::runtime_error("KESTRELX_LAUNCHER names no launcher for whole command lines");
    }
    return EmulatorPrefix() + ShellQuoted(launcher) + " " + ShellQuoted(ProgramPath()) + " " +
           ShellQuoted(commandLine);
}

// While it lives, a write to a pipe whose reader has gone fails with EPIPE
// instead of killing the test: a program that stops reading early is a
// result to compare, not a crash of the test.
class TBrokenPipesIgnored {
public:
    TBrokenPipesIgnored() : Previous(std::signal(SIGPIPE, SIG_IGN)) {}
    ~TBrokenPipesIgnored() { std::signal(SIGPIPE, Previous); }
    TBrokenPipesIgnored(const TBrokenPipesIgnored&) = delete;
    TBrokenPipesIgnored& operator=(const TBrokenPipesIgnored&) = delete;

private:
    void (*Previous)(int);
};

// Writes every byte, or as many as the reader takes before it goes away.
bool WriteWhole(int end, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so the next write goes on from where this one
        // ended.
        const ssize_t wrote = write(end, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void WritePieces(int end, const TPipedInput& input) {
    for (std::size_t piece = 0; piece < input.Pieces.size(); ++piece) {
        if (piece > 0) {
            std::this_thread::sleep_for(input.Pause);
        }
        if (!WriteWhole(end, input.Pieces[piece])) {
            return;
        }
    }
}

// Starts the shell on the command with the read end of the pipe as its
// standard input; the write end stays the caller's alone.
pid_t StartWithInput(const std::string& command, const int ends[2]) {
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        // If the child kept its copy of the write end, the program would never see the end of its
        // input, even after the parent closes its own.
        close(ends[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the stdio buffers copied from the test
        // unflushed, so nothing is printed twice.
        _exit(127);
    }
    // With the parent's copy of the read end gone, a write fails once the program's side has
    // closed, which is how WriteWhole notices it.
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        throw std::runtime_error("no process for the command");
    }
    return child;
}

int WaitFor(pid_t child) {
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("the command's process is lost");
        }
    }
    return raw;
}

// Runs a command line of the POSIX shell on a piped standard input; gives
// back the raw status and how long the command ran after the last piece.
int RunWithPipedInput(const std::string& command, const TPipedInput& input,
                      std::chrono::steady_clock::duration& afterInput) {
    int ends[2];
    if (pipe(ends) != 0) {
        throw std::runtime_error("no pipe for standard input");
    }
    // The flag sits on the open read end and so survives dup2 and exec into the program. The write
    // end still blocks.
    if (input.NonBlocking && fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK) != 0) {
        throw std::runtime_error("standard input cannot be made non-blocking");
    }
    const pid_t child = StartWithInput(command, ends);
    // Set up after the fork on purpose: an ignored signal stays ignored across exec, and the
    // program would otherwise inherit that.
    const TBrokenPipesIgnored brokenPipesIgnored;
    WritePieces(ends[1], input);
    const auto written = std::chrono::steady_clock::now();
    // Closing before the wait gives the program its end of input. With StaysOpen the pipe stays
    // open and silent until the program has ended by itself.
    if (!input.StaysOpen) {
        close(ends[1]);
    }
    const int raw = WaitFor(child);
    afterInput = std::chrono::steady_clock::now() - written;
    if (input.StaysOpen) {
        close(ends[1]);
    }
    return raw;
}

// What follows the program's command to give it its standard input.
std::string InputRedirection(const TRunSetup& setup, const std::string& inputPath) {
    if (setup.PipedInput) {
        // The pipe is the standard input that the shell hands on.
        return "";
    }
    if (!setup.InputRedirection.empty()) {
        return " " + setup.InputRedirection;
    }
    // "0>" opens the file for writing only, so the program's reads from standard input fail.
    return (setup.InputUnreadable ? " 0> " : " < ") + ShellQuoted(inputPath);
}

} // namespace

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted.append("'\\''");
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

std::string ProgramPath() {
    const std::string program = Setting("KESTRELX_PROGRAM");
    if (program.empty()) {
        throw std::runtime_error("KESTRELX_PROGRAM names no program to test");
    }
    return program;
}

// Not quoted, so the setting may hold a command with its own arguments. The trailing space lets
// callers put the result straight before the next word.
std::string EmulatorPrefix() {
    const std::string emulator = Setting("KESTRELX_EMULATOR");
    return emulator.empty() ? "" : emulator + " ";
}

TProgramRun RunShellCommand(const std::string& command) {
    const TTempFolder streams;
    const std::string outputPath = (streams.Path() / "stdout").string();
    // The braces make both redirections cover the whole command, even a list of several. Standard
    // error is not captured.
    const int raw =
        std::system(("{ " + command + "; } < /dev/null > " + ShellQuoted(outputPath)).c_str());
    // A death by signal is reported the way shells do it: signal 9 gives 137.
    return {.Output = ReadAll(outputPath),
            .Errors = {},
            .Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw)};
}

TProgramRun RunProgram(const TRunSetup& setup) {
    const TTempFolder streams;
    // Without Input the file is empty, so the program meets the end of input at once instead of
    // reading the test's own.
    const std::string inputPath = streams.Write("stdin", setup.Input.value_or(""));
    const std::string outputPath =
        setup.OutputPath.empty() ? (streams.Path() / "stdout").string() : setup.OutputPath;
    const std::string statusPath = (streams.Path() / "status").string();
    const std::string errorsPath = (streams.Path() / "stderr").string();
    std::string command;
    if (!setup.Folder.empty()) {
        // "&&" keeps the program from running in the wrong folder when cd fails.
        command.append("cd ").append(ShellQuoted(setup.Folder.string())).append(" && ");
    }
    command += setup.Prefix;
    if (setup.CommandLine) {
        command += LauncherCommand(*setup.CommandLine);
    } else {
        command += ProgramCommand();
        for (const std::string& parameter : setup.Parameters) {
            command.append(" ").append(ShellQuoted(parameter));
        }
    }
    command += InputRedirection(setup, inputPath);
    const bool captured = setup.OutputRedirection.empty() && setup.Reader.empty();
    if (!setup.OutputRedirection.empty()) {
        command.append(" ").append(setup.OutputRedirection);
    } else if (setup.Reader.empty()) {
        command.append(" > ").append(ShellQuoted(outputPath));
        // "2>&1" has to follow the output redirection, or errors would go to the old standard
        // output instead of the file.
        command.append(setup.SeparateErrors ? " 2> " + ShellQuoted(errorsPath) : " 2>&1");
    }
    if (!setup.Reader.empty()) {
        // The status of a pipeline is its reader's: the program's own goes to a file.
        command =
            "{ " + command + "; echo $? > " + ShellQuoted(statusPath) + "; } | " + setup.Reader;
    }
    TProgramRun run;
    const int raw = setup.PipedInput ? RunWithPipedInput(command, *setup.PipedInput, run.AfterInput)
                                     : std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    if (!setup.Reader.empty()) {
        // Replaces the reader's status set above. If the file holds no number, the extraction
        // stores 0.
        std::istringstream(ReadAll(statusPath)) >> run.Status;
    }
    // Output sent to a path of the caller's choosing is left there for the caller to read, and
    // run.Output stays empty.
    if (captured && setup.OutputPath.empty()) {
        run.Output = ReadAll(outputPath);
    }
    if (setup.SeparateErrors) {
        run.Errors = ReadAll(errorsPath);
    }
    return run;
}

bool RunsUnderEmulator() {
    return !Setting("KESTRELX_EMULATOR").empty();
}

bool RunsOnAnotherSystem() {
    return !Setting("KESTRELX_OTHER_SYSTEM").empty();
}

bool TakesWholeCommandLines() {
    return !Setting("KESTRELX_LAUNCHER").empty();
}

std::string ProgramFileName() {
    return std::filesystem::path(ProgramPath()).filename().string();
}

// A name that matches no file gives an empty string, since ReadAll does not report it.
std::string Fixture(const std::string& name) {
    return ReadAll(std::filesystem::path(KESTRELX_FIXTURES) / name);
}

} // namespace kestrelx::testing
