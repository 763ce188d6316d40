#include "e2e/program_run.h"

#include "test_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace kestrelx::testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ProgramCommand() {
    return EmulatorPrefix() + ShellQuoted(ProgramPath());
}

std::string LauncherCommand(const std::string& commandLine) {
    const std::string launcher = Setting("KESTRELX_LAUNCHER");
    if (launcher.empty()) {
        throw std::runtime_error("KESTRELX_LAUNCHER names no launcher for whole command lines");
    }
    return EmulatorPrefix() + ShellQuoted(launcher) + " " + ShellQuoted(ProgramPath()) + " " +
           ShellQuoted(commandLine);
}

} // namespace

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

std::string EmulatorPrefix() {
    const std::string emulator = Setting("KESTRELX_EMULATOR");
    return emulator.empty() ? "" : emulator + " ";
}

TProgramRun RunShellCommand(const std::string& command) {
    const TTempFolder streams;
    const std::string outputPath = (streams.Path() / "stdout").string();
    const int raw =
        std::system(("{ " + command + "; } < /dev/null > " + ShellQuoted(outputPath)).c_str());
    return {.Output = ReadAll(outputPath),
            .Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw)};
}

TProgramRun RunProgram(const TRunSetup& setup) {
    const TTempFolder streams;
    const std::string inputPath = streams.Write("stdin", setup.Input.value_or(""));
    const std::string outputPath =
        setup.OutputPath.empty() ? (streams.Path() / "stdout").string() : setup.OutputPath;
    const std::string statusPath = (streams.Path() / "status").string();
    std::string command;
    if (!setup.Folder.empty()) {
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
    if (!setup.InputRedirection.empty()) {
        command.append(" ").append(setup.InputRedirection);
    } else {
        command.append(setup.InputUnreadable ? " 0> " : " < ").append(ShellQuoted(inputPath));
    }
    const bool captured = setup.OutputRedirection.empty() && setup.Reader.empty();
    if (!setup.OutputRedirection.empty()) {
        command.append(" ").append(setup.OutputRedirection);
    } else if (setup.Reader.empty()) {
        command.append(" > ").append(ShellQuoted(outputPath)).append(" 2>&1");
    }
    if (!setup.Reader.empty()) {
        // The status of a pipeline is its reader's: the program's own goes to a file.
        command =
            "{ " + command + "; echo $? > " + ShellQuoted(statusPath) + "; } | " + setup.Reader;
    }
    const int raw = std::system(command.c_str());
    TProgramRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    if (!setup.Reader.empty()) {
        std::istringstream(ReadAll(statusPath)) >> run.Status;
    }
    if (captured && setup.OutputPath.empty()) {
        run.Output = ReadAll(outputPath);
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

std::string Fixture(const std::string& name) {
    return ReadAll(std::filesystem::path(KESTRELX_FIXTURES) / name);
}

} // namespace kestrelx::testing
