// The ready files of misc/ against the program's real output: the VS Code
// task's problem matchers, read from the task file itself, and the scripts
// that check a folder of maps (the shell script here, the batch file under
// Wine when the program under test is the Windows one).
#include "e2e/json_value.h"
#include "e2e/program_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

namespace kestrelx::testing {
namespace {

const std::filesystem::path MiscFolder = KESTRELX_MISC;

std::string MiscFile(const std::string& name) {
    std::ifstream file(MiscFolder / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A problem as VS Code's Problems panel lists it; a problem of the whole file
// has line and column 0.
struct TProblem {
    std::string Severity;
    std::string File;
    int Line = 0;
    int Column = 0;
    std::string Message;
    bool operator==(const TProblem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TProblem& problem) {
    return out << problem.Severity << " " << problem.File << ":" << problem.Line << ":"
               << problem.Column << ": " << problem.Message;
}

// One problem matcher of the task file: its patterns match consecutive lines,
// and their groups give the problem's parts.
class TProblemMatcher {
public:
    explicit TProblemMatcher(const TJsonValue& matcher)
        : Severity(matcher.Has("severity") ? matcher["severity"].Text() : "") {
        const TJsonValue& patterns = matcher["pattern"];
        if (patterns.IsArray()) {
            for (std::size_t index = 0; index < patterns.Size(); ++index) {
                Patterns.push_back(patterns[index]);
            }
        } else {
            Patterns.push_back(patterns);
        }
    }

    std::size_t Lines() const { return Patterns.size(); }

    // Matches the lines from first on; as VS Code does, the file is taken
    // from the first pattern that names it, the message of each pattern is
    // added on a line of its own, and every part loses its outer spaces.
    std::optional<TProblem> Match(const std::vector<std::string>& lines, std::size_t first) const {
        std::optional<std::string> file, line, column, message, severity;
        bool wholeFile = false;
        for (std::size_t index = 0; index < Patterns.size(); ++index) {
            const TJsonValue& pattern = Patterns[index];
            std::smatch groups;
            const std::regex expression(pattern["regexp"].Text(), std::regex::ECMAScript);
            if (!std::regex_search(lines[first + index], groups, expression)) {
                return std::nullopt;
            }
            Fill(file, pattern, "file", groups);
            Fill(line, pattern, "line", groups);
            Fill(column, pattern, "column", groups);
            Fill(severity, pattern, "severity", groups);
            std::optional<std::string> part;
            Fill(part, pattern, "message", groups);
            if (part) {
                message = message ? *message + "\n" + *part : *part;
            }
            wholeFile = wholeFile || (pattern.Has("kind") && pattern["kind"].Text() == "file");
        }
        if (!file || !message || (!line && !wholeFile)) {
            return std::nullopt;
        }
        return TProblem{severity.value_or(Severity), *file, wholeFile ? 0 : std::stoi(*line),
                        wholeFile ? 0 : (column ? std::stoi(*column) : 1), *message};
    }

private:
    std::string Severity;
    std::vector<TJsonValue> Patterns;

    static void Fill(std::optional<std::string>& part, const TJsonValue& pattern,
                     const std::string& name, const std::smatch& groups) {
        if (part || !pattern.Has(name)) {
            return;
        }
        const std::size_t group = static_cast<std::size_t>(pattern[name].Number());
        if (group < groups.size() && groups[group].matched) {
            std::string text = groups[group].str();
            const std::size_t start = text.find_first_not_of(' ');
            part = start == std::string::npos
                       ? ""
                       : text.substr(start, text.find_last_not_of(' ') - start + 1);
        }
    }
};

// Lines as VS Code cuts a task's output: at CR LF, LF CR, CR or LF.
std::vector<std::string> OutputLines(const std::string& output) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < output.size(); ++at) {
        const char c = output[at];
        if (c != '\r' && c != '\n') {
            lines.back().push_back(c);
            continue;
        }
        const char pair = c == '\r' ? '\n' : '\r';
        if (at + 1 < output.size() && output[at + 1] == pair) {
            ++at;
        }
        lines.emplace_back();
    }
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// VS Code's collector: each new line joins a window as long as the longest
// matcher; the matchers of the whole window are tried first, then those of
// shorter windows that end at the new line; the first match is a problem and
// empties the window.
std::vector<TProblem> Problems(const std::vector<TProblemMatcher>& matchers,
                               const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const TProblemMatcher& matcher : matchers) {
        longest = std::max(longest, matcher.Lines());
    }
    std::vector<TProblem> problems;
    std::size_t windowStart = 0;
    for (std::size_t next = 0; next < lines.size(); ++next) {
        windowStart = std::max(windowStart, next + 1 > longest ? next + 1 - longest : 0);
        std::optional<TProblem> found;
        for (std::size_t first = windowStart; first <= next && !found; ++first) {
            for (const TProblemMatcher& matcher : matchers) {
                if (matcher.Lines() == next + 1 - first) {
                    found = matcher.Match(lines, first);
                    if (found) {
                        break;
                    }
                }
            }
        }
        if (found) {
            problems.push_back(*found);
            windowStart = next + 1;
        }
    }
    return problems;
}

class ReadyFiles : public ::testing::Test {
protected:
    TTempFolder Folder;
};

// VS Code's own matcher of the lines of compilers, "$gcc".
constexpr std::string_view GccMatcher = R"({"pattern": {
    "regexp": "^(.*?):(\\d+):(\\d*):?\\s+(?:fatal\\s+)?(warning|error):\\s+(.*)$",
    "file": 1, "line": 2, "column": 3, "severity": 4, "message": 5}})";

TEST_F(ReadyFiles, VsCodeTaskListsTheErrorsAndWarningsOfItsFile) {
    if (RunsUnderEmulator()) {
        GTEST_SKIP() << "the task's command runs a program of this platform";
    }
    const TJsonValue task = TJsonValue::Parse(MiscFile("vscode/tasks.json"))["tasks"][0];
    ASSERT_EQ("$gcc", task["problemMatcher"].Text());
    const std::vector<TProblemMatcher> matchers = {TProblemMatcher(TJsonValue::Parse(GccMatcher))};
    // The task's own command runs kestrelx from the PATH on the file, from
    // the workspace folder.
    const TTempFolder bin;
    std::filesystem::create_symlink(ProgramPath(), bin.Path() / "kestrelx");
    std::string command = ShellQuoted(task["command"].Text());
    const TJsonValue& arguments = task["args"];
    for (std::size_t index = 0; index < arguments.Size(); ++index) {
        command.append(" ").append(ShellQuoted(arguments[index].Text()));
    }
    command.replace(command.find("${relativeFile}"), 15, "maps/room one.map");
    // A map as today's editors save it: LF line ends, Valve 220 texture
    // axes, a WAD file that is not there, and then two broken brushes.
    Folder.Write("maps/room one.map",
                 "// Game: Quake\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx/base.wad\"\n{\n"
                 "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) wall [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                 "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) wall [ 1 0 0 0 ] [ 0 -1 0 0 ] x 1 1\n"
                 "}\n{\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) wall [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n}\n}\n");
    const TProgramRun run =
        RunShellCommand("PATH=" + ShellQuoted(bin.Path().string()) + ":\"$PATH\" && cd " +
                        ShellQuoted(Folder.Path().string()) + " && " + command + " 2>/dev/null");
    const std::vector<TProblem> expected = {
        {"warning", "maps/room one.map", 4, 7,
         "WAD file not found: gfx/base.wad; textures not checked"},
        {"error", "maps/room one.map", 7, 61, "'<Num>' expected but 'x' found."},
        {"error", "maps/room one.map", 11, 1, "Starting point. '(' expected but '}' found."},
    };
    EXPECT_EQ(expected, Problems(matchers, OutputLines(run.Output))) << run.Output;
}

// The folder scripts: the shell script natively, the batch file under Wine.
// The shell script runs the program by its name alone, which a program for
// another processor cannot be run by.
class FolderScript : public ReadyFiles {
protected:
    bool Batch = RunsOnAnotherSystem();

    void SetUp() override {
        if (RunsUnderEmulator() && !Batch) {
            GTEST_SKIP() << "the shell script runs a program of this platform";
        }
    }
    std::string LineEnd = Batch ? "\r\n" : "\n";

    // A path as the script sees it: Wine shows the Linux root as drive Z:.
    std::string ScriptPath(const std::filesystem::path& path) const {
        if (!Batch) {
            return path.string();
        }
        std::string windows = "Z:" + path.string();
        std::replace(windows.begin(), windows.end(), '/', '\\');
        return windows;
    }

    std::string InFolder(const std::string& name) const { return ScriptPath(Folder.Path() / name); }

    TProgramRun Run(const std::filesystem::path& folder, const std::vector<std::string>& options) {
        std::string command = "KESTRELX=" + ShellQuoted(ScriptPath(ProgramPath())) + " ";
        command += Batch ? EmulatorPrefix() + "cmd /c " +
                               ShellQuoted(ScriptPath(MiscFolder / "check-maps.bat"))
                         : "sh " + ShellQuoted((MiscFolder / "check-maps.sh").string());
        command += " " + ShellQuoted(ScriptPath(folder));
        for (const std::string& option : options) {
            command.append(" ").append(ShellQuoted(option));
        }
        return RunShellCommand(command);
    }
};

const std::string CleanMap = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n";
const std::string ClasslessMap = "{\r\n}\r\n";

TEST_F(FolderScript, ChecksEveryMapWithTheOptionsAndEndsWithTheWorstStatus) {
    Folder.Write("clean.map", CleanMap);
    Folder.Write("errors.map", Fixture("seventeen_lines.map"));
    Folder.Write("no class.MAP", ClasslessMap);
    Folder.Write("notes.txt", "not a map");
    const TProgramRun run = Run(Folder.Path(), {"/T", "/I"});
    EXPECT_EQ("Syntax checking map file.\r\n"
              "Map seems to be OK.\r\n" +
                  InFolder("clean.map") + ": OK (errorlevel 0)" + LineEnd +
                  "Syntax checking map file.\r\n"
                  "***Error at :     6, 47,  '<Num>' expected but '0.5' found.\r\n"
                  "             \"... 0 ) ( 0 0 64 ) STONE_A01 0 0 ===>0.5 1 1 ...\"\r\n"
                  "***Error at :    13,  0, Starting point. '(' expected but '}' found.\r\n"
                  " Warning at :    17,  0, Classname not found in entity number : 2\r\n"
                  "Warnings : 1\r\n"
                  "Errors   : 2\r\n" +
                  InFolder("errors.map") + ": errors (errorlevel 2)" + LineEnd +
                  "Syntax checking map file.\r\n"
                  " Warning at :     2,  0, Classname not found in entity number : 1\r\n"
                  "Warnings : 1\r\n"
                  "Errors   : 0\r\n" +
                  InFolder("no class.MAP") + ": warnings (errorlevel 1)" + LineEnd +
                  "Maps checked: 3; worst errorlevel: 2." + LineEnd,
              run.Output);
    EXPECT_EQ(2, run.Status);
}

TEST_F(FolderScript, LastLineAndStatusFollowTheWorstMap) {
    struct TCase {
        std::vector<std::string> Maps;
        std::vector<std::string> Options;
        std::string LastLine;
        int Status;
    };
    const std::vector<TCase> cases = {
        {{CleanMap}, {"/S"}, "Maps checked: 1; worst errorlevel: 0.", 0},
        {{CleanMap, ClasslessMap}, {"/S"}, "Maps checked: 2; worst errorlevel: 1.", 1},
        {{CleanMap, ClasslessMap}, {"/S", "/C"}, "Maps checked: 2; worst errorlevel: 3.", 3},
        {{}, {}, "No .map files in " + InFolder("maps") + ".", 0},
    };
    for (const TCase& test : cases) {
        std::filesystem::remove_all(Folder.Path() / "maps");
        std::filesystem::create_directory(Folder.Path() / "maps");
        for (std::size_t index = 0; index < test.Maps.size(); ++index) {
            Folder.Write("maps/" + std::to_string(index) + ".map", test.Maps[index]);
        }
        const TProgramRun run = Run(Folder.Path() / "maps", test.Options);
        const std::string end = test.LastLine + LineEnd;
        EXPECT_TRUE(run.Output.ends_with(end)) << run.Output;
        EXPECT_EQ(test.Status, run.Status) << run.Output;
    }
    const TProgramRun missing = Run(Folder.Path() / "none", {});
    EXPECT_EQ("Folder not found: " + InFolder("none") + LineEnd, missing.Output);
    EXPECT_EQ(1, missing.Status);
}

} // namespace
} // namespace kestrelx::testing
