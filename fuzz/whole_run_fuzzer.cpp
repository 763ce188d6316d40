// Fuzzes whole runs: a parameter list and the files that it may name, in a
// temporary folder of its own that is the working folder of the runs.
//
// The input is text. Its first line holds the parameters, separated by single
// spaces (two spaces in a row make an empty parameter); the rest holds the
// bytes of the files a.map, a.wad and b.wad, in this order, separated by lines
// that read "==". The bytes of a.map are standard input too. The folder also
// holds a folder, "dir", and a FIFO that nothing writes to, "fifo".
//
// Names that lead out of the folder are not run: a parameter with a slash
// (but the options and other two-character words) and a "wad" key whose value
// holds one. Because the target changes its working folder, libFuzzer must be
// given absolute paths for its corpus and its artifacts.
#include "common/line_writer.h"
#include "driver/driver.h"
#include "fuzz_support.h"
#include "lexer/lexical_analyser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kestrelx;
using fuzzing::Require;
namespace fs = std::filesystem;

constexpr std::size_t MostParameters = 8;
constexpr std::string_view FileSeparator = "\n==\n";
constexpr std::array<std::string_view, 3> FileNames = {"a.map", "a.wad", "b.wad"};
constexpr std::string_view WadKey = "\"wad\"";
constexpr int HighestStatus = 3;

struct TInput {
    std::vector<std::string> Parameters;
    std::array<std::string_view, 3> Files;
};

TInput Split(std::string_view text) {
    TInput input;
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, lineEnd);
    while (input.Parameters.size() < MostParameters) {
        const std::size_t space = std::min(line.find(' '), line.size());
        input.Parameters.emplace_back(line.substr(0, space));
        if (space == line.size()) {
            break;
        }
        line.remove_prefix(space + 1);
    }
    if (input.Parameters.size() == 1 && input.Parameters[0].empty()) {
        input.Parameters.clear();
    }
    std::string_view rest = text.substr(std::min(lineEnd + 1, text.size()));
    for (std::string_view& file : input.Files) {
        const std::size_t separator = rest.find(FileSeparator);
        file = rest.substr(0, separator);
        rest = separator == rest.npos ? std::string_view()
                                      : rest.substr(separator + FileSeparator.size());
    }
    return input;
}

bool StaysInFolder(std::string_view name) {
    return name.find('/') == name.npos;
}

// Whatever file a run checks, the files it may open by a "wad" key are the
// values after the "wad" tokens of that file, read as a classic or as a
// modern map (whose comments end at a line feed too). A modern map's search
// stays in the folder of the map, which a parameter without a slash names.
bool WadKeysStayInFolder(std::string_view map, TMapDialect dialect) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, map, dialect);
    bool afterWadKey = false;
    for (TTokenCursor tokens = lexer.FirstToken(); !lexer.Token(tokens).empty();
         lexer.NextToken(tokens)) {
        if (afterWadKey && !StaysInFolder(lexer.Token(tokens))) {
            return false;
        }
        afterWadKey = lexer.Token(tokens) == WadKey;
    }
    return true;
}

bool StaysInFolder(const TInput& input) {
    for (const std::string& parameter : input.Parameters) {
        if (parameter.size() > 2 && !StaysInFolder(parameter)) {
            return false;
        }
    }
    for (std::string_view file : input.Files) {
        if (!WadKeysStayInFolder(file, TMapDialect::Classic) ||
            !WadKeysStayInFolder(file, TMapDialect::Modern)) {
            return false;
        }
    }
    return true;
}

// The working folder: made once, removed when the fuzzer ends normally (the
// script that runs the fuzzers also removes its whole temporary folder).
class TRunFolder {
public:
    TRunFolder() {
        std::string pattern =
            (fs::temp_directory_path() / (std::string(fuzzing::OwnFileMark) + "-XXXXXX")).string();
        Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
        Path = pattern;
        fs::create_directory(Path / "dir");
        Require(mkfifo((Path / "fifo").c_str(), 0600) == 0, "mkfifo failed");
        Require(chdir(Path.c_str()) == 0, "chdir failed");
    }
    ~TRunFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }

    void Write(const TInput& input) const {
        for (std::size_t i = 0; i < FileNames.size(); ++i) {
            fuzzing::WriteFile((Path / FileNames[i]).string(), input.Files[i]);
        }
    }

    // Every entry with its type and size.
    std::map<std::string, std::pair<fs::file_type, std::uintmax_t>> Entries() const {
        std::map<std::string, std::pair<fs::file_type, std::uintmax_t>> entries;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path)) {
            const fs::file_type type = entry.symlink_status().type();
            entries[entry.path().filename().string()] = {
                type, type == fs::file_type::regular ? entry.file_size() : 0};
        }
        return entries;
    }

private:
    fs::path Path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TRunFolder folder;
    static const fuzzing::TMemoryFile standardInput;
    static const int descriptorsAtStart = [] {
        Require(dup2(standardInput.Descriptor(), STDIN_FILENO) == STDIN_FILENO, "dup2 failed");
        return fuzzing::DescriptorsOn(fuzzing::OwnFileMark);
    }();
    const TInput input = Split(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!StaysInFolder(input)) {
        return -1;
    }
    folder.Write(input);
    standardInput.Assign(input.Files[0]);
    std::rewind(stdin);
    const auto entries = folder.Entries();

    TLineWriter output;
    const int status = RunKestrelx(input.Parameters, "kestrelx", output);
    Require(status >= 0 && status <= HighestStatus, "an exit status out of range");
    Require(output.Text().empty() || output.Text().ends_with(LineEnd),
            "output does not end with CR LF");
    Require(folder.Entries() == entries, "the run created or changed a file");
    Require(fuzzing::DescriptorsOn(fuzzing::OwnFileMark) == descriptorsAtStart, "a file left open");
    return 0;
}
