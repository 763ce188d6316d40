// Starts a Windows program on a command line given whole, passes it the
// launcher's own standard streams and returns its exit status:
//
//   kestrelx_launcher PROGRAM "COMMAND LINE"
//
// The end-to-end tests hand kestrelx.exe its command line through it, because
// any other way of starting a program from an argument list quotes every
// argument anew, and the lines whose cutting the tests check (stray quotes,
// control characters, backslashes before quotes) never reach the program as
// written. The launcher's own two parameters come through the C runtime's
// argument list, whose rules undo exactly that quoting.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The status of a launch that failed before the program ran.
constexpr int LaunchFailed = 125;
constexpr int ExpectedArgumentCount = 3;

// A standard handle that the started program may use as its own.
HANDLE InheritedHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    return handle;
}

int Launch(const char* program, std::string commandLine) {
    STARTUPINFOA startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = InheritedHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = InheritedHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = InheritedHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "kestrelx_launcher: cannot start %s (error %lu)\n", program,
                     GetLastError());
        return LaunchFailed;
    }
    CloseHandle(process.hThread);
    DWORD status = LaunchFailed;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        status = LaunchFailed;
    }
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != ExpectedArgumentCount) {
        std::fputs("usage: kestrelx_launcher PROGRAM \"COMMAND LINE\"\n", stderr);
        return LaunchFailed;
    }
    return Launch(argv[1], argv[2]);
}
