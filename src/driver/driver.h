// The run of the program: the parameters read into run options and a file
// name, the choice of run, the wiring of a map check, its summary and the
// exit status. Every end of a run comes back here as a status; failures that
// are not problems in the map end the run with the failure report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

class TLineWriter;

struct TRunOptions {
    bool Silent = false;
    bool ShowCounts = true;
    bool ShowHelp = false;
    bool ShowAbout = false;
    bool CheckTextures = true;
    bool ListContents = false;
    bool QuoteLines = true;
    // Maps as today's editors write them (see the README); off by default,
    // so that every run without it stays as it always was.
    bool ModernMaps = false;

    bool operator==(const TRunOptions&) const = default;
};

// The exit statuses a batch file tests.
enum TExitStatus : int {
    ExitClean = 0,
    ExitWarnings = 1,
    ExitFailure = 1,
    ExitErrors = 2,
    ExitUsage = 3,
};

// Performs the whole run for the parameters that follow the program's name and
// returns its exit status. moduleName is the program's file name without its
// directory, shown in the failure report.
int RunKestrelx(const std::vector<std::string>& parameters, std::string_view moduleName,
                TLineWriter& output);

// The program's file name without its directory.
std::string ModuleName(std::string_view programPath);

} // namespace kestrelx
