// The lint keeps the places of a brush's planes as marks, resolved when a
// plane is reported or when the reading is about to forget the bytes they
// stand in: a brush read across many reads, of any size, gives the warnings
// at the places that one read from memory gives.
#include "checker/map_syntax_checker.h"
#include "diagnostics/diagnostic_sink.h"
#include "lexer/lexical_analyser.h"
#include "lint/map_lint.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace kestrelx {
namespace {

class TKeptPlaces : public TDiagnosticSink {
public:
    explicit TKeptPlaces(bool linesWanted) : LinesWanted(linesWanted) {}
    TExcerptKind ExcerptWanted() const override { return TExcerptKind::None; }
    bool LinesOfWarningsWanted() const override { return LinesWanted; }
    void Report(const TDiagnostic& diagnostic) override {
        const TDiagnosticPlace place = diagnostic.Place.value_or(TDiagnosticPlace{});
        Kept.emplace_back(diagnostic.Message, place.Line, place.Column, place.CodePointColumn);
    }

    bool LinesWanted;
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t>> Kept;
};

auto LintedCheck(TLexicalAnalyser& lexer, bool linesWanted) {
    TKeptPlaces sink(linesWanted);
    TMapLint lint(lexer, sink, TLintSettings{});
    TMapSyntaxChecker checker(lexer, nullptr, sink, {TMapDialect::Classic, true, &lint});
    checker.Check();
    return sink.Kept;
}

// A brush of many planes, of lines of many lengths, some of them after a
// word of UTF-8 on their line, with planes in a line and repeated ones early
// and late in it.
std::string BrushOfManyPlanes() {
    std::string brush = "{\r\n";
    for (int plane = 0; plane < 60; ++plane) {
        const std::string z = std::to_string(plane % 7 == 3 ? 5 : plane * 8);
        const std::string pad(static_cast<std::size_t>(plane * 5 % 23), ' ');
        const bool inLine = plane % 11 == 2;
        brush += pad + (plane % 4 == 1 ? "// \xc3\xa9t\xc3\xa9\r\n" : "");
        brush += "( 0 0 " + z + " ) ( 1 0 " + z + " ) ( " + (inLine ? "2 0 " : "0 1 ") + z +
                 " ) STONE" + pad + " 0 0 0 1 1\r\n";
    }
    return brush + "}\r\n";
}

TEST(MapLint, PlacesPlanesAlikeInReadsOfAnySize) {
    const std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n" + BrushOfManyPlanes() +
                            BrushOfManyPlanes() + "}\r\n";
    const testing::TTempFolder folder;
    const std::string path = folder.Write("map.map", map);
    for (const bool linesWanted : {false, true}) {
        TLexicalAnalyser whole(TLexicalAnalyser::FromText{}, map);
        const auto expected = LintedCheck(whole, linesWanted);
        ASSERT_GT(expected.size(), 10U);
        for (std::size_t blockSize = 96; blockSize <= 600; blockSize += 13) {
            TLexicalAnalyser lexer(path, TMapDialect::Classic, blockSize);
            EXPECT_EQ(expected, LintedCheck(lexer, linesWanted)) << blockSize;
        }
    }
}

// The column in characters of a diagnostic on a line far longer than the
// reading keeps: the characters of the bytes that the reading has dropped
// count too, also where a read ends inside a character.
TEST(MapLint, CountsTheCharactersOfALineLongerThanTheReadingKeeps) {
    constexpr int Keys = 200;
    constexpr int CharactersOfAValue = 500;
    std::string value;
    for (int character = 0; character < CharactersOfAValue; ++character) {
        value += "\xc3\xa9";
    }
    std::string line = "{";
    for (int key = 0; key < Keys; ++key) {
        line += " \"k" + std::to_string(key) + "\" \"" + value + "\"";
    }
    // A key given twice, then a token where the entity's "}" belongs.
    const auto charactersBefore = [&line](std::size_t bytes) {
        return static_cast<std::int64_t>(bytes) - std::int64_t{Keys} * CharactersOfAValue;
    };
    const auto keyByte = static_cast<std::int64_t>(line.size()) + 2;
    const std::int64_t keyColumn = charactersBefore(line.size() + 1) + 1;
    line += " \"k7\" \"v\"";
    const auto errorByte = static_cast<std::int64_t>(line.size()) + 2;
    const std::int64_t errorColumn = charactersBefore(line.size() + 1) + 1;
    line += " x\r\n";
    const testing::TTempFolder folder;
    const std::string path = folder.Write("long.map", line);
    for (const std::size_t blockSize : {997U, 4096U, 65536U}) {
        TLexicalAnalyser lexer(path, TMapDialect::Classic, blockSize);
        const auto kept = LintedCheck(lexer, true);
        ASSERT_EQ(4U, kept.size()) << blockSize;
        EXPECT_EQ(std::make_tuple(std::string("Key repeated : 'k7'"), std::int64_t{1}, keyByte,
                                  keyColumn),
                  kept[0])
            << blockSize;
        EXPECT_EQ(std::make_tuple(std::string("Ending entity. '}' expected but 'x' found."),
                                  std::int64_t{1}, errorByte, errorColumn),
                  kept[2])
            << blockSize;
        lexer.Close();
    }
}

} // namespace
} // namespace kestrelx
