// Fuzzes the readers of the entity definitions on arbitrary bytes, taken as
// the whole text of an FGD file and as the whole text of a DEF file. A
// reading either defines its classes or raises the one fault of the
// definitions, whose message names the file and a line of the text; an
// @include is taken with a line of the text, in the order of the text.
//
// The DEF reading is compared with a reference reading written from the
// file's rules alone, which searches afresh for each definition. The FGD
// reading is held to what any reading of its grammar does: a text that reads
// ends outside every construct, so a definition added after it reads too; a
// byte order mark in front changes nothing.
//
// The bytes are also a small set of files that include each other: split at
// each line "%%" into at most eight parts, part N is the file partN.fgd and
// the file partN.def of a folder of the run's own, and part1.fgd is read as
// a file named on the command line. The reading from the files is compared
// with one that takes the parts from memory and follows each @include where
// it stands, each file once.
#include "diagnostics/tool_message.h"
#include "fuzz_support.h"
#include "lint/def_reader.h"
#include "lint/definitions_error.h"
#include "lint/definitions_text.h"
#include "lint/entity_definitions.h"
#include "lint/fgd_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using namespace kestrelx;
using fuzzing::Require;

constexpr std::string_view FgdName = "fuzz.fgd";
constexpr std::string_view DefName = "fuzz.def";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view ExtraDefinition = "\n@PointClass = fuzz_extra []";

std::size_t LinesIn(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The line that a fault's message names, after "FILE:"; 0 when the message
// has no such line.
std::size_t FaultLine(std::string_view message, std::string_view fileName) {
    if (!message.starts_with(fileName) || message.substr(fileName.size(), 1) != ":") {
        return 0;
    }
    const char* digits = message.data() + fileName.size() + 1;
    const char* end = message.data() + message.size();
    std::size_t line = 0;
    const auto [after, failed] = std::from_chars(digits, end, line);
    const bool wellFormed = failed == std::errc() && std::string_view(after, end).starts_with(": ");
    return wellFormed ? line : 0;
}

struct TFgdOutcome {
    std::string Fault;
    std::vector<std::pair<std::string, std::size_t>> Includes;
    bool DefinesExtra = false;
    bool operator==(const TFgdOutcome&) const = default;
};

TFgdOutcome ReadFgd(std::string_view text) {
    TFgdOutcome outcome;
    TEntityDefinitions definitions;
    TFgdReader reader(text, FgdName, definitions,
                      [&outcome](std::string_view name, std::size_t line) {
                          outcome.Includes.emplace_back(name, line);
                      });
    try {
        reader.Read();
    } catch (const EDefinitionsError& fault) {
        outcome.Fault = fault.Message();
    }
    outcome.DefinesExtra = definitions.KindOf("fuzz_extra") == TClassKind::Point;
    return outcome;
}

void CheckFgd(std::string_view text) {
    const TFgdOutcome outcome = ReadFgd(text);
    const std::size_t lines = LinesIn(text);
    if (!outcome.Fault.empty()) {
        const std::size_t line = FaultLine(outcome.Fault, FgdName);
        Require(line >= 1 && line <= lines, "an FGD fault without a line of the text");
    }
    std::size_t lastLine = 1;
    for (const auto& include : outcome.Includes) {
        Require(include.second >= lastLine && include.second <= lines,
                "an @include out of the text's order of lines");
        lastLine = include.second;
    }
    // Only the first mark is passed over: a second one is text.
    Require(text.starts_with(ByteOrderMark) ||
                ReadFgd(std::string(ByteOrderMark) + std::string(text)) == outcome,
            "a byte order mark changes the FGD reading");
    if (outcome.Fault.empty()) {
        const TFgdOutcome extended = ReadFgd(std::string(text) + std::string(ExtraDefinition));
        Require(extended.Fault.empty() && extended.DefinesExtra,
                "a definition after an FGD text that reads does not read");
    }
}

struct TDefOutcome {
    std::size_t FaultLine = 0;
    std::map<std::string, TClassKind, std::less<>> Classes;
    bool operator==(const TDefOutcome&) const = default;
};

// The reference reading of a DEF text: each definition searched for afresh.
TDefOutcome ReferenceDef(std::string_view text) {
    constexpr std::string_view Mark = "/*QUAKED ";
    text = WithoutByteOrderMark(text);
    const auto blank = [](char byte) {
        return IsDefinitionsBlank(static_cast<unsigned char>(byte));
    };
    const auto lineAt = [text](std::size_t place) { return LinesIn(text.substr(0, place)); };
    TDefOutcome outcome;
    for (std::size_t start = text.find(Mark); start != text.npos;
         start = text.find(Mark, start + Mark.size())) {
        std::size_t place = start + Mark.size();
        while (place < text.size() && blank(text[place])) {
            ++place;
        }
        const std::size_t nameBegin = place;
        while (place < text.size() && !blank(text[place]) && text[place] != '(') {
            ++place;
        }
        const std::size_t open = text.find('(', place);
        const std::size_t close = open == text.npos ? open : text.find(')', open + 1);
        std::size_t words = 0;
        for (std::size_t i = open + 1; close != text.npos && i < close; ++i) {
            words += !blank(text[i]) && (i == open + 1 || blank(text[i - 1])) ? 1 : 0;
        }
        if (place == nameBegin || open == text.npos) {
            outcome.FaultLine = lineAt(start);
        } else if (close == text.npos || words != 3) {
            outcome.FaultLine = lineAt(open);
        }
        if (outcome.FaultLine != 0) {
            outcome.Classes.clear();
            return outcome;
        }
        std::size_t after = close + 1;
        while (after < text.size() && blank(text[after])) {
            ++after;
        }
        std::size_t end = after;
        while (end < text.size() && !blank(text[end])) {
            ++end;
        }
        const bool solid = text.substr(after, end - after) == "?";
        outcome.Classes[std::string(text.substr(nameBegin, place - nameBegin))] =
            solid ? TClassKind::Solid : TClassKind::Point;
    }
    if (outcome.Classes.contains("func_group")) {
        outcome.Classes["func_group"] = TClassKind::Solid;
    }
    return outcome;
}

void CheckDef(std::string_view text) {
    const TDefOutcome expected = ReferenceDef(text);
    TEntityDefinitions definitions;
    TDefOutcome actual;
    try {
        TDefReader(text, DefName, definitions).Read();
    } catch (const EDefinitionsError& fault) {
        actual.FaultLine = FaultLine(fault.Message(), DefName);
        Require(actual.FaultLine != 0, "a DEF fault without a line");
    }
    if (actual.FaultLine == 0) {
        for (const auto& [name, ignored] : expected.Classes) {
            if (const std::optional<TClassKind> found = definitions.KindOf(name)) {
                actual.Classes[name] = *found;
            }
        }
    }
    Require(actual == expected, "the DEF reading differs from the reference reading");
}

// The parts of the input, each the text of two files of the folder.
constexpr std::string_view PartSeparator = "\n%%\n";
constexpr std::size_t MostParts = 8;
constexpr std::array<std::string_view, 2> PartEndings = {".fgd", ".def"};
constexpr std::string_view CannotReadIncluded = "cannot read the file of this @include: ";
constexpr std::string_view IncludedNeitherEnding =
    "the file of this @include ends in neither .fgd nor .def";
// Bytes that end a class name in either format: the names between them are
// the ones both readings are asked about.
constexpr std::string_view NameEnds = " \t\r\n\v\f\"=[](){}:,";

std::vector<std::string_view> SplitParts(std::string_view text) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < MostParts) {
        const std::size_t separator = text.find(PartSeparator);
        if (separator == text.npos) {
            break;
        }
        parts.push_back(text.substr(0, separator + 1));
        text.remove_prefix(separator + PartSeparator.size());
    }
    parts.push_back(text);
    return parts;
}

// The folder of the parts' files, made once in the temporary folder and
// removed at exit.
class TPartFolder {
public:
    TPartFolder() {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/" +
                              std::string(fuzzing::OwnFileMark) + "-defs-XXXXXX";
        Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
        Folder = std::filesystem::canonical(pattern).string();
    }
    ~TPartFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TPartFolder(const TPartFolder&) = delete;
    TPartFolder& operator=(const TPartFolder&) = delete;

    std::string PathOf(std::size_t part, std::string_view ending) const {
        return Folder + "/part" + std::to_string(part + 1) + std::string(ending);
    }
    // Part N of the folder holds the Nth text; the parts beyond them are
    // gone. The DEF files are there only for a text that could name one.
    void Hold(const std::vector<std::string_view>& parts, bool withDefFiles) {
        std::set<std::string> wanted;
        for (std::size_t part = 0; part < parts.size(); ++part) {
            for (const std::string_view ending : PartEndings) {
                if (withDefFiles || ending != PartEndings[1]) {
                    const std::string path = PathOf(part, ending);
                    fuzzing::WriteFile(path, parts[part]);
                    wanted.insert(path);
                }
            }
        }
        for (const std::string& path : Held) {
            if (!wanted.contains(path)) {
                unlink(path.c_str());
            }
        }
        Held = std::move(wanted);
    }

private:
    std::string Folder;
    std::set<std::string> Held;
};

struct TSetOutcome {
    std::string Fault;
    // The reference knows the fault's message up to its reason only.
    bool FaultReasonUnknown = false;
    std::vector<std::optional<TClassKind>> Kinds;
};

// The reading of the parts from memory: an @include names the part whose
// file its path, made plain, is; any other file cannot be read.
class TReferenceSet {
public:
    TReferenceSet(const TPartFolder& folder, const std::vector<std::string_view>& parts)
        : Folder(folder), Parts(parts) {}

    // False when an @include names a file outside the folder that exists:
    // the reference cannot know what it holds.
    bool Read(TSetOutcome& outcome) {
        const std::string listed = Folder.PathOf(0, PartEndings[0]);
        Visited.insert(listed);
        try {
            ReadPart(listed, Parts[0], false);
        } catch (const EDefinitionsError& fault) {
            outcome.Fault = fault.Message();
            outcome.FaultReasonUnknown = ReasonUnknown;
        }
        return Known;
    }

    TEntityDefinitions Definitions;

private:
    void ReadPart(const std::string& fileName, std::string_view text, bool def) {
        if (def) {
            TDefReader(text, fileName, Definitions).Read();
            return;
        }
        TFgdReader(text, fileName, Definitions,
                   [this, &fileName](std::string_view name, std::size_t line) {
                       Include(fileName, name, line);
                   })
            .Read();
    }

    static bool EndsWithWithoutCase(std::string_view text, std::string_view ending) {
        return text.size() >= ending.size() &&
               std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
                          [](char wanted, char byte) {
                              return wanted ==
                                     (byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
                          });
    }

    void Include(const std::string& including, std::string_view name, std::size_t line) {
        const bool def = EndsWithWithoutCase(name, PartEndings[1]);
        if (!def && !EndsWithWithoutCase(name, PartEndings[0])) {
            throw EDefinitionsError(FaultMessage(including, line, IncludedNeitherEnding));
        }
        const std::string fileName =
            (std::filesystem::path(including).parent_path() / std::filesystem::path(name)).string();
        const std::string plain = std::filesystem::path(fileName).lexically_normal().string();
        if (!Visited.insert(plain).second) {
            return;
        }
        for (std::size_t part = 0; part < Parts.size() && fileName.find('\0') == fileName.npos;
             ++part) {
            for (const std::string_view ending : PartEndings) {
                if (plain == Folder.PathOf(part, ending)) {
                    ReadPart(fileName, Parts[part], ending == PartEndings[1]);
                    return;
                }
            }
        }
        std::error_code ignored;
        if (fileName.find('\0') == fileName.npos && std::filesystem::exists(fileName, ignored)) {
            Known = false;
        }
        ReasonUnknown = true;
        throw EDefinitionsError(FaultMessage(including, line, CannotReadIncluded));
    }

    const TPartFolder& Folder;
    const std::vector<std::string_view>& Parts;
    std::set<std::string> Visited;
    bool Known = true;
    bool ReasonUnknown = false;
};

bool MayNameDefFile(std::string_view text) {
    const std::string_view ending = PartEndings[1];
    return std::search(text.begin(), text.end(), ending.begin(), ending.end(),
                       [](char byte, char wanted) {
                           return (byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte) == wanted;
                       }) != text.end();
}

std::vector<std::string> NamesIn(const std::vector<std::string_view>& parts) {
    std::vector<std::string> names;
    for (const std::string_view part : parts) {
        std::size_t begin = 0;
        while (begin < part.size()) {
            const std::size_t end = std::min(part.find_first_of(NameEnds, begin), part.size());
            if (end > begin) {
                names.emplace_back(part.substr(begin, end - begin));
            }
            begin = end + 1;
        }
    }
    return names;
}

std::vector<std::optional<TClassKind>> KindsOf(const TEntityDefinitions& definitions,
                                               const std::vector<std::string>& names) {
    std::vector<std::optional<TClassKind>> kinds;
    kinds.reserve(names.size());
    for (const std::string& name : names) {
        kinds.push_back(definitions.KindOf(name));
    }
    return kinds;
}

void CheckFileSet(std::string_view text) {
    static TPartFolder folder;
    const std::vector<std::string_view> parts = SplitParts(text);
    folder.Hold(parts, MayNameDefFile(text));
    TSetOutcome actual;
    TEntityDefinitions definitions;
    try {
        definitions = TEntityDefinitions::Read({folder.PathOf(0, PartEndings[0])});
    } catch (const EDefinitionsError& fault) {
        actual.Fault = fault.Message();
    }
    TReferenceSet reference(folder, parts);
    TSetOutcome expected;
    if (!reference.Read(expected)) {
        return;
    }
    const bool sameFault = expected.FaultReasonUnknown ? actual.Fault.starts_with(expected.Fault)
                                                       : actual.Fault == expected.Fault;
    Require(sameFault, "the files' reading faults otherwise than the parts' reading");
    if (actual.Fault.empty()) {
        const std::vector<std::string> names = NamesIn(parts);
        Require(KindsOf(definitions, names) == KindsOf(reference.Definitions, names),
                "the files' reading defines otherwise than the parts' reading");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckFgd(text);
    CheckDef(text);
    CheckFileSet(text);
    return 0;
}
