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
#include "fuzz_support.h"
#include "lint/def_reader.h"
#include "lint/definitions_error.h"
#include "lint/definitions_text.h"
#include "lint/entity_definitions.h"
#include "lint/fgd_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckFgd(text);
    CheckDef(text);
    return 0;
}
