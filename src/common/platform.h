// The few services that differ between the platforms the program runs on,
// each defined once for each platform: platform_posix.cpp and
// platform_windows.cpp, of which the build takes one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrelx {

// Readies the process's signals for a run, before anything is written: a
// reader of standard output that goes away must make the next write fail, so
// that the run ends with its status as after any failed write, instead of the
// process dying silently of the signal.
void PrepareProcessSignals();

// A tool run catches the user's request to stop it (SIGINT and SIGTERM; Ctrl-C
// on Windows), so that its output ends at a diagnostic's end; a classic run
// keeps the system's default. The handler only records the request, which
// the run reads between diagnostics and maps and a wait for a map's bytes
// reads as it waits. On POSIX systems every later request is caught too, as
// one signal may come twice (from the terminal and from a wrapper that passes
// it on); on Windows, where a read that waits cannot be woken, a second
// Ctrl-C ends the process at once, as by default.
void CatchInterruptions();
// The exit status that the recorded request asks for, 128 and the signal's
// number (130 for SIGINT or Ctrl-C, 143 for SIGTERM), or 0 while there is
// none. Safe to ask from any thread.
int InterruptionStatus();

// Makes a standard stream pass bytes unchanged: no line-end translation and
// no stop at Ctrl-Z by the runtime.
void UseBinaryMode(std::FILE* stream);

// Whether standard output is a terminal, which the tool command line
// colours by default.
bool StandardOutputIsTerminal();

// The parameters that follow the program's own name, first to last, and the
// path of the running program, whose file name the failure report shows.
struct TProgramParameters {
    std::string ProgramPath;
    std::vector<std::string> Parameters;
};
TProgramParameters ProgramParameters(int argc, char** argv);

// The reading of a map through the system's file descriptors: unbuffered,
// and in binary mode, the bytes as stored. A failure leaves its code in errno.

// Opens the named file for reading only: its descriptor, or -1.
int OpenForReading(const std::string& name);
// Reads at most room bytes: the count read, 0 at the end of the input, or -1.
// Once a run is interrupted every read fails with ECANCELED, and a read that
// waits for bytes gives up.
long long ReadSome(int descriptor, char* bytes, std::size_t room);
// Closes a descriptor that OpenForReading gave: 0, or -1.
int CloseDescriptor(int descriptor);
// Waits until a read from a descriptor that asked to wait has bytes to give,
// or the end of the input: false when the wait itself failed.
bool WaitUntilReadable(int descriptor);

} // namespace kestrelx
