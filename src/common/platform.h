// The few services that differ between the platforms the program runs on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kestrelx {

// Readies the process's signals for a run, before anything is written: a
// reader of standard output that goes away must make the next write fail, so
// that the run ends with its status as after any failed write, instead of the
// process dying silently of the signal.
void PrepareProcessSignals();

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

} // namespace kestrelx
