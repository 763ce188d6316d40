// The cutting of a whole command line into the program's name and parameters.
#include "common/command_line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {
namespace {

using namespace std::string_view_literals;

// Every character that separates words, one of each, in a row.
std::string AllSeparators() {
    std::string separators;
    for (int code = 1; code <= 32; ++code) {
        separators += static_cast<char>(code);
    }
    return separators;
}

TEST(SplitCommandLine, CutsWordsByTheProgramsOwnRules) {
    struct TCase {
        std::string CommandLine;
        std::string ProgramPath;
        std::vector<std::string> Parameters;
    };
    const std::string longName(300, 'x');
    const std::vector<TCase> cases = {
        {"", "", {}},
        {"kestrelx", "kestrelx", {}},
        {"kestrelx /S map.map", "kestrelx", {"/S", "map.map"}},
        {" \t kestrelx\t\t/S  \r\n map.map \t", "kestrelx", {"/S", "map.map"}},
        {"kestrelx" + AllSeparators() + "/S" + AllSeparators(), "kestrelx", {"/S"}},
        {"kestrelx\x01/A\x1f/T", "kestrelx", {"/A", "/T"}},
        // Quoted stretches join the characters next to them.
        {"kestrelx a\"b c\"d", "kestrelx", {"ab cd"}},
        {"kestrelx \"a\"b c\"d", "kestrelx", {"ab", "cd"}},
        {"kestrelx \"my maps\\e1m1.map\" /T", "kestrelx", {"my maps\\e1m1.map", "/T"}},
        {"kestrelx a\"\"b", "kestrelx", {"ab"}},
        {"kestrelx \"open to the end", "kestrelx", {"open to the end"}},
        // A backslash escapes nothing.
        {"kestrelx \"maps\\\" /?", "kestrelx", {"maps\\", "/?"}},
        {"kestrelx a\\\"b c\"", "kestrelx", {"a\\b c"}},
        // A pair of quotes where a word would begin stands for nothing.
        {"kestrelx \"\" /?", "kestrelx", {"/?"}},
        {"kestrelx \"\"\"\" \"\" /?", "kestrelx", {"/?"}},
        {"kestrelx \"\"map", "kestrelx", {"map"}},
        {"kestrelx \"\"\"a b\"", "kestrelx", {"a b"}},
        {"kestrelx /? \"\"", "kestrelx", {"/?"}},
        // A lone quote at the very end gives an empty word, which is no parameter.
        {"kestrelx /? \"", "kestrelx", {"/?"}},
        {"kestrelx /? \"\"\"", "kestrelx", {"/?"}},
        {"kestrelx \"", "kestrelx", {}},
        // The first word is the name, however it is written.
        {"\"C:\\Program Files\\kestrelx.exe\" /A", "C:\\Program Files\\kestrelx.exe", {"/A"}},
        {"\"\" kestrelx /A", "kestrelx", {"/A"}},
        {"\"", "", {}},
        // Bytes of 128 and above (written in octal) are letters, not separators.
        {"kestrelx \240caf\351 \377\200", "kestrelx", {"\240caf\351", "\377\200"}},
        {"kestrelx \x7F", "kestrelx", {"\x7F"}},
        {"kestrelx " + longName + " /T", "kestrelx", {longName, "/T"}},
        // The string ends at a NUL byte.
        {std::string("kestrelx /A\0 /T"sv), "kestrelx", {"/A"}},
    };
    for (const TCase& c : cases) {
        const TProgramParameters split = SplitCommandLine(c.CommandLine);
        EXPECT_EQ(c.ProgramPath, split.ProgramPath) << ::testing::PrintToString(c.CommandLine);
        EXPECT_EQ(c.Parameters, split.Parameters) << ::testing::PrintToString(c.CommandLine);
    }
}

} // namespace
} // namespace kestrelx
