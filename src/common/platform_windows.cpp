// The platform services on Windows, through the Win32 API and the C
// runtime's descriptors.
#include "common/platform.h"

#include "common/byte_search.h"
#include "common/command_line_splitter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kestrelx {

namespace {

constexpr std::size_t FirstPathBuffer = MAX_PATH;
// Windows paths never grow beyond this, whatever their prefix.
constexpr std::size_t LongestPath = 32768;
// The runtime's reads take a count of type unsigned int and return an int.
constexpr std::size_t LargestRead = INT_MAX;

// The status of a run that Ctrl-C stopped, as the POSIX shells give it for
// SIGINT.
constexpr int InterruptedStatus = 130;

std::atomic<int> Interruption{0};

// The handler runs on a thread of its own. The first Ctrl-C is recorded; a
// second one is left to the system's handler, which ends the process.
BOOL WINAPI RecordInterruption(DWORD event) {
    if (event != CTRL_C_EVENT) {
        return FALSE;
    }
    int none = 0;
    return Interruption.compare_exchange_strong(none, InterruptedStatus) ? TRUE : FALSE;
}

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

void CatchInterruptions() {
    static_cast<void>(SetConsoleCtrlHandler(RecordInterruption, TRUE));
}

int InterruptionStatus() {
    return Interruption.load();
}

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

int OpenForReading(const std::string& name) {
    return _open(name.c_str(), _O_RDONLY | _O_BINARY);
}

// A read that already waits for a pipe's bytes is not cut short: it gives up
// only when they come.
long long ReadSome(int descriptor, char* bytes, std::size_t room) {
    if (Interruption.load(std::memory_order_relaxed) != 0) {
        errno = ECANCELED;
        return -1;
    }
    return _read(descriptor, bytes, static_cast<unsigned>(room < LargestRead ? room : LargestRead));
}

int CloseDescriptor(int descriptor) {
    return _close(descriptor);
}

// The runtime's reads wait for their bytes themselves: none asks to wait.
bool WaitUntilReadable(int) {
    return true;
}

} // namespace kestrelx

// The linker sends every call of memchr, the program's and the C++ library's,
// here (--wrap=memchr, src/common/CMakeLists.txt): the runtime's own may
// search a byte at a time.
extern "C" void* __wrap_memchr(const void* bytes, int byte, std::size_t count) {
    const char* found = kestrelx::FindByte(static_cast<const char*>(bytes), count,
                                           static_cast<char>(static_cast<unsigned char>(byte)));
    return const_cast<char*>(found);
}
