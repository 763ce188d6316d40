// The run of the tool command line: the options of today's tools, many maps
// and folders, one line (or object) per diagnostic, a summary on standard
// error and an exit status that tells warnings from trouble.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kestrelx {

// The exit statuses of a tool run.
enum TToolStatus : int {
    ToolClean = 0,
    ToolWarnings = 1,
    ToolErrors = 2,
    ToolUsage = 3,
    // A path that could not be opened or read, a map whose check ran out of
    // memory, or a failure that ended the whole run; it takes precedence over
    // 0, 1 and 2.
    ToolTrouble = 4,
};

// Performs the whole run for the parameters that follow the program's name,
// writing to the given streams, and returns its exit status: one of the
// above, or for a run that its user interrupted the status that the shells
// give a process ended by the signal, 130 (SIGINT, Ctrl-C) or 143 (SIGTERM).
int RunTool(const std::vector<std::string>& parameters, std::FILE* output, std::FILE* errors);

} // namespace kestrelx
