#include "common/platform.h"

#include <csignal>

#ifdef _WIN32
#include "common/command_line_splitter.h"

#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <utility>
#else
#include <unistd.h>
#endif

namespace kestrelx {

#ifdef _WIN32

namespace {

constexpr std::size_t FirstPathBuffer = MAX_PATH;
// Windows paths never grow beyond this, whatever their prefix.
constexpr std::size_t LongestPath = 32768;

// The running program's own file: the first word of the command line is only
// what its caller chose to write there (often without ".exe").
std::string ModuleFileName() {
    std::string path(FirstPathBuffer, '\0');
    while (path.size() <= LongestPath) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

} // namespace

// On Windows a write to a pipe without a reader just fails: no signal to set.
void PrepareProcessSignals() {}

// The runtime's text mode would turn CR LF into LF on input, stop reading at
// Ctrl-Z and write every LF as CR LF; the program does all of that itself.
void UseBinaryMode(std::FILE* stream) {
    static_cast<void>(_setmode(_fileno(stream), _O_BINARY));
}

bool StandardOutputIsTerminal() {
    return _isatty(_fileno(stdout)) != 0;
}

// The runtime's argument list follows other rules (backslash escapes), so the
// parameters are cut from the command line exactly as it was handed over.
TProgramParameters ProgramParameters(int, char**) {
    TProgramParameters result = SplitCommandLine(GetCommandLineA());
    if (std::string path = ModuleFileName(); !path.empty()) {
        result.ProgramPath = std::move(path);
    }
    return result;
}

#else

// The signal for a write to a pipe without a reader would end the process;
// ignored, the write fails with EPIPE instead.
void PrepareProcessSignals() {
    std::signal(SIGPIPE, SIG_IGN);
}

// POSIX streams never translate bytes.
void UseBinaryMode(std::FILE*) {}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

TProgramParameters ProgramParameters(int argc, char** argv) {
    TProgramParameters result;
    if (argc > 0 && argv[0] != nullptr) {
        result.ProgramPath = argv[0];
    }
    for (int i = 1; i < argc; ++i) {
        result.Parameters.emplace_back(argv[i]);
    }
    return result;
}

#endif

} // namespace kestrelx
