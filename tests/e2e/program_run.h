// Runs the program under test as a user does: parameters, standard input,
// a working folder; gives back its whole standard output and exit status.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrelx::testing {

struct TProgramRun {
    std::string Output;
    int Status = -1;
};

struct TRunSetup {
    std::vector<std::string> Parameters = {};
    // Bytes for standard input; without them standard input is empty.
    std::optional<std::string> Input = {};
    // The working folder; the current one when empty.
    std::filesystem::path Folder = {};
    // Where standard output goes instead of being captured ("/dev/full").
    std::string OutputPath = {};
};

TProgramRun RunProgram(const TRunSetup& setup);

// The bytes of a file of the tests' fixtures folder.
std::string Fixture(const std::string& name);

} // namespace kestrelx::testing
