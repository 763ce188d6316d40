#include "reading/kernel_dispatch.h"

#include "reading/byte_classes.h"

#include "checker/map_check.h"
#include "lexer/lexical_analyser.h"
#include "lexer/token_walk.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace kestrelx {
namespace {

using namespace std::string_literals;
using testing::CheckMap;
using testing::TCheckOptions;
using testing::TCheckResult;

// What the grammar learns of one token: its text, its class and its place.
struct TReadToken {
    std::string Token;
    TTokenClass Class = TTokenClass::Other;
    TLexicalAnalyser::TTokenPlace Place;
    bool operator==(const TReadToken& other) const {
        return Token == other.Token && Class == other.Class && Place.Line == other.Place.Line &&
               Place.Column == other.Place.Column && Place.Consumed == other.Place.Consumed &&
               Place.NextLineBegun == other.Place.NextLineBegun;
    }
};

std::ostream& operator<<(std::ostream& out, const TReadToken& read) {
    return out << "{" << ::testing::PrintToString(read.Token) << " class "
               << static_cast<int>(read.Class) << " line " << read.Place.Line << " column "
               << read.Place.Column << " consumed " << read.Place.Consumed << " next line "
               << read.Place.NextLineBegun << "}";
}

// Every token up to and including the end-of-input token, which consumes
// nothing. Nothing here asks for the bytes of a line, which would read a
// file ahead to the line's end.
std::vector<TReadToken> ReadAll(TLexicalAnalyser& lexer) {
    constexpr std::size_t MostTokens = 1000;
    std::vector<TReadToken> tokens;
    testing::TTokenWalk walk(lexer);
    for (; tokens.size() < MostTokens; walk.NextToken()) {
        const TLexicalAnalyser::TTokenPlace place = walk.Place();
        tokens.push_back({std::string(walk.Token()), walk.Class(), place});
        if (walk.Token().empty() && place.Consumed == 0) {
            break;
        }
    }
    return tokens;
}

// The same tokens, or where they first differ.
::testing::AssertionResult SameTokens(const std::vector<TReadToken>& expected,
                                      const std::vector<TReadToken>& got) {
    for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        if (i >= expected.size() || i >= got.size() || !(expected[i] == got[i])) {
            return ::testing::AssertionFailure()
                   << "token " << i << ": expected "
                   << (i < expected.size() ? ::testing::PrintToString(expected[i]) : "none")
                   << ", got " << (i < got.size() ? ::testing::PrintToString(got[i]) : "none");
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<TReadToken> ReadFromMemory(std::string_view text, TMapDialect dialect,
                                       TIndexBlocks indexBlocks = ChosenIndexBlocks()) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, text, dialect, indexBlocks);
    return ReadAll(lexer);
}

// A kernel of no masks: every byte through the byte-by-byte scan, the
// reference for the kernels.
std::size_t ScanEveryByte(const char* window, std::size_t from, std::size_t limit,
                          TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    ScanBytes(window, from, limit, dialect, state, index);
    return limit;
}

const char* NameOf(TMapDialect dialect) {
    return dialect == TMapDialect::Modern ? "modern" : "classic";
}

// --- The class and place of every kind of token, wherever it stands ---------

struct TTokenCase {
    std::string Text;
    // The class of the first token that the text reads as, in a classic
    // map, and in a modern map where that differs.
    TTokenClass Class;
    std::optional<TTokenClass> ModernClass = std::nullopt;
};

const std::vector<TTokenCase> TokenCases = {
    {"7", TTokenClass::Digits},
    {"-12", TTokenClass::Digits},
    {"+0", TTokenClass::Digits},
    {"123456789", TTokenClass::Digits},
    {"-12345678", TTokenClass::Digits},
    // Longer digits than Digits holds in a classic map, sign included.
    {"1234567890", TTokenClass::Decimal, TTokenClass::Digits},
    {"+123456789", TTokenClass::Decimal, TTokenClass::Digits},
    {"123456789012", TTokenClass::Decimal, TTokenClass::Digits},
    {std::string(70, '9'), TTokenClass::Decimal, TTokenClass::Digits},
    // A NUL ends the token under way.
    {"-12\0x"s, TTokenClass::Digits},
    {"0.5", TTokenClass::Decimal},
    {"-.5", TTokenClass::Decimal},
    {"5.", TTokenClass::Decimal},
    {"+1.25", TTokenClass::Decimal},
    {"1" + std::string(40, '0') + "." + std::string(30, '5'), TTokenClass::Decimal},
    {"-.5e3", TTokenClass::NumberText},
    {"1e", TTokenClass::NumberText},
    {"1e+5", TTokenClass::NumberText},
    {"+-1", TTokenClass::NumberText},
    {"1-2", TTokenClass::NumberText},
    {"-", TTokenClass::NumberText},
    {"+", TTokenClass::NumberText},
    {".", TTokenClass::NumberText},
    {"e", TTokenClass::NumberText},
    {"1.2.3", TTokenClass::NumberText},
    // The second point far from the first, in another block.
    {"1." + std::string(60, '0') + ".5", TTokenClass::NumberText},
    {"$1F", TTokenClass::Other},
    {"a", TTokenClass::Other},
    {"1a", TTokenClass::Other},
    {"a1", TTokenClass::Other},
    {"1.5x", TTokenClass::Other},
    {std::string(70, '9') + "x", TTokenClass::Other},
    {"\x80\x01", TTokenClass::Other},
    {"/x", TTokenClass::Other},
    {"/", TTokenClass::Other},
    {"x\"y", TTokenClass::Other},
    {"ab\0cd"s, TTokenClass::Other},
    {"\"a b\"", TTokenClass::Quoted},
    {"\"\"", TTokenClass::Quoted},
    {"\"open", TTokenClass::Quoted},
    {"\"", TTokenClass::Quoted},
    {"\"a//b\"c", TTokenClass::Quoted},
    {"\"a\nb\"", TTokenClass::Quoted},
    {"\"" + std::string(70, 'q') + "\"", TTokenClass::Quoted},
    // The empty token of a NUL where a token begins.
    {"\0"s, TTokenClass::Stored},
    {"/\0ab"s, TTokenClass::Stored},
    {"/\0"s, TTokenClass::Stored},
    {"/\0a\0b"s, TTokenClass::Stored},
    // A comment, no token: the first token is the end of the input.
    {"//c", TTokenClass::Stored},
};

// An empty token right behind another ends where no token does, so that
// each keeps its class: the number before the end of the input stays a
// number and the end of the input is none, in every kernel.
TEST(TokenKernels, EmptyTokensLeaveTheClassOfTheTokenBeforeThem) {
    struct TCase {
        std::string Text;
        std::vector<TTokenClass> Classes;
    };
    const std::vector<TCase> cases = {
        {"1", {TTokenClass::Digits, TTokenClass::Stored}},
        {"\"a\"\0x"s,
         {TTokenClass::Quoted, TTokenClass::Stored, TTokenClass::Other, TTokenClass::Stored}},
        {"\"a\"", {TTokenClass::Quoted, TTokenClass::Stored}},
        {"\0\0"s + std::string(70, '7'),
         {TTokenClass::Stored, TTokenClass::Stored, TTokenClass::Decimal, TTokenClass::Stored}},
    };
    for (const TTokenKernel kernel : TokenKernels()) {
        for (const TCase& c : cases) {
            std::vector<TTokenClass> classes;
            for (const TReadToken& token :
                 ReadFromMemory(c.Text, TMapDialect::Classic, IndexBlocksOf(kernel))) {
                classes.push_back(token.Class);
            }
            EXPECT_EQ(c.Classes, classes)
                << ::testing::PrintToString(c.Text) << " kernel " << static_cast<int>(kernel);
        }
    }
}

// Tokens of one byte between single blanks begin or end at every place of
// their blocks, 64 begins and ends in each: the most that a kernel writes
// from one block.
TEST(TokenKernels, GiveEveryTokenOfBlocksFullOfTokens) {
    std::string text;
    for (int token = 0; token < 200; ++token) {
        text += (token % 3 == 0 ? "7 " : token % 3 == 1 ? "x " : "( ");
    }
    for (const std::size_t shift : {std::size_t{0}, std::size_t{1}}) {
        const std::string shifted = std::string(shift, ' ') + text;
        const std::vector<TReadToken> expected =
            ReadFromMemory(shifted, TMapDialect::Classic, IndexBlocksOf(TTokenKernel::Portable));
        ASSERT_EQ(201U, expected.size());
        for (const TTokenKernel kernel : TokenKernels()) {
            EXPECT_TRUE(SameTokens(
                expected, ReadFromMemory(shifted, TMapDialect::Classic, IndexBlocksOf(kernel))))
                << "kernel " << static_cast<int>(kernel) << " shift " << shift;
        }
    }
}

// Every byte value inside and around tokens of each class, and alone: each
// kernel reads it as the byte-by-byte scan does, so the kernels' tables and
// compares give each byte the classes that the scan's table gives it.
TEST(TokenKernels, ReadEveryByteValueAsTheByteByByteScan) {
    for (unsigned value = 0; value < 256; ++value) {
        const std::string b(1, static_cast<char>(value));
        const std::string line = "12" + b + "3 " + b + "7 -" + b + " 1." + b + " +.5" + b + " " +
                                 b + " 1e" + b + "5 " + b + b + " x" + b + " 0.5 12 " + b +
                                 "\r\n-4" + b + ".25e1 3" + b + "." + b + "1\n" + b;
        // Three blocks and more, the lines at other places in each.
        const std::string text = line + " " + line + "  " + line + line;
        for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
            const std::vector<TReadToken> expected = ReadFromMemory(text, dialect, ScanEveryByte);
            for (const TTokenKernel kernel : TokenKernels()) {
                EXPECT_TRUE(
                    SameTokens(expected, ReadFromMemory(text, dialect, IndexBlocksOf(kernel))))
                    << "byte " << value << " " << NameOf(dialect) << " kernel "
                    << static_cast<int>(kernel);
            }
        }
    }
}

// Tokens of each class and blanks, cut to the given length; a blank ends
// them, so that a token placed after them begins a token.
std::string FillerOf(std::size_t bytes) {
    const std::string_view pattern = "12 -3.5 ab\t1e5 +4 ";
    std::string filler;
    while (filler.size() < bytes) {
        filler += pattern;
    }
    filler.resize(bytes);
    if (bytes > 0) {
        filler.back() = ' ';
    }
    return filler;
}

// The token at the given place of a line of filler tokens, with the data
// ending right after it, or its line ending there, or the line going on.
std::vector<std::string> TextsAround(std::string_view token, std::size_t place,
                                     std::string_view lineEnd) {
    constexpr std::size_t RestBytes = 70;
    const std::string before = FillerOf(place) + std::string(token);
    const std::string rest = FillerOf(RestBytes) + std::string(lineEnd) + "z";
    return {before, before + std::string(lineEnd) + rest, before + " " + rest};
}

// The first token of each text of the table, alone, has the class that the
// table gives: the table says what it means to say.
TEST(TokenKernels, TokenCasesHaveTheirClass) {
    for (const TTokenCase& c : TokenCases) {
        for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
            const TTokenClass expected =
                dialect == TMapDialect::Modern ? c.ModernClass.value_or(c.Class) : c.Class;
            EXPECT_EQ(expected, ReadFromMemory(c.Text, dialect).front().Class)
                << ::testing::PrintToString(c.Text) << " " << NameOf(dialect);
        }
    }
}

// Read from a file by the kernel of no masks, every byte goes through the
// byte-by-byte scan, which is the reference for the kernels. Reads of one
// byte and of more, each less than a block, put the ends of the reads at
// other places of the text.
class TByteByByteReference {
public:
    std::vector<TReadToken> Read(std::string_view text, TMapDialect dialect, std::size_t readSize) {
        // A new file each time, removed at once: a file written over would
        // have its bytes written to the disk first.
        const std::string path = Folder.Write("token" + std::to_string(Files++) + ".map", text);
        std::vector<TReadToken> tokens;
        {
            TLexicalAnalyser lexer(path, dialect, readSize, ScanEveryByte);
            tokens = ReadAll(lexer);
            lexer.Close();
        }
        std::filesystem::remove(path);
        return tokens;
    }

private:
    testing::TTempFolder Folder;
    std::size_t Files = 0;
};

// Each token case at every place from the start of the data to past the
// second block boundary, so that it begins, ends and straddles the ends of
// the kernels' blocks, and stands at the very start and the very end of the
// data: every kernel, reading from memory, gives the token, class and place
// of the byte-by-byte scan to every token of the text. The portable kernel is
// one of them. The reference reads each of the some seventeen thousand texts
// of a dialect and line end from a file of its own, which makes these the
// slowest unit tests: every place is what they test.
class TokenKernelsEverywhere
    : public ::testing::TestWithParam<std::tuple<TMapDialect, std::string>> {};

TEST_P(TokenKernelsEverywhere, GiveTheTokensOfTheByteByByteScan) {
    constexpr std::size_t LastPlace = 130;
    constexpr std::size_t LargestRead = KernelBlockBytes - 1;
    const auto [dialect, lineEnd] = GetParam();
    const std::vector<TTokenKernel> kernels = TokenKernels();
    TByteByByteReference reference;
    for (const TTokenCase& c : TokenCases) {
        for (std::size_t place = 0; place <= LastPlace; ++place) {
            for (const std::string& text : TextsAround(c.Text, place, lineEnd)) {
                const std::vector<TReadToken> expected =
                    reference.Read(text, dialect, place % LargestRead + 1);
                for (const TTokenKernel kernel : kernels) {
                    EXPECT_TRUE(
                        SameTokens(expected, ReadFromMemory(text, dialect, IndexBlocksOf(kernel))))
                        << ::testing::PrintToString(text) << " " << NameOf(dialect) << " kernel "
                        << static_cast<int>(kernel);
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

std::string NameOfDialectAndLineEnd(
    const ::testing::TestParamInfo<std::tuple<TMapDialect, std::string>>& info) {
    const auto& [dialect, lineEnd] = info.param;
    const std::string lineEndName = lineEnd == "\r\n" ? "CrLf" : lineEnd == "\r" ? "Cr" : "Lf";
    return std::string(dialect == TMapDialect::Modern ? "Modern" : "Classic") + lineEndName;
}

INSTANTIATE_TEST_SUITE_P(DialectsAndLineEnds, TokenKernelsEverywhere,
                         ::testing::Combine(::testing::Values(TMapDialect::Classic,
                                                              TMapDialect::Modern),
                                            ::testing::Values("\r\n"s, "\r"s, "\n"s)),
                         NameOfDialectAndLineEnd);

// --- Stage 1 reads usual maps by masks ---------------------------------------

// A plane line: three points, then the texture and its alignment.
std::string PlaneLine(const std::array<int, 9>& points, std::string_view rest,
                      std::string_view lineEnd) {
    std::string line;
    for (std::size_t i = 0; i < points.size(); i += 3) {
        line += "( " + std::to_string(points[i]) + " " + std::to_string(points[i + 1]) + " " +
                std::to_string(points[i + 2]) + " ) ";
    }
    return line.append(rest).append(lineEnd);
}

// A classic map as the editors of the day wrote it: brushes of plane lines
// ended by CR LF, and a few entities with quoted keys and values.
std::string ClassicMapOfUsualBrushes(int brushes) {
    std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"gfx/base.wad\"\r\n";
    for (int i = 0; i < brushes; ++i) {
        const int x = 64 * i;
        const int h = x + 64;
        map += "{\r\n" + PlaneLine({x, 0, 0, x, 64, 0, h, 0, 0}, "STONE 0 0 0 1 1", "\r\n") +
               PlaneLine({x, 0, 0, x, 0, 64, x, 64, 0}, "STONE 0 0 0 1 1", "\r\n") +
               PlaneLine({x, 0, 0, h, 0, 0, x, 0, 64}, "WBRICK1_5 16 -8 90 1 1", "\r\n") +
               PlaneLine({h, 64, 64, h, 0, 64, x, 64, 64}, "STONE 0 0 0 1 1", "\r\n") +
               PlaneLine({h, 64, 64, h, 64, 0, h, 0, 64}, "SKY1 0 0 0 1 1", "\r\n") +
               PlaneLine({h, 64, 64, x, 64, 64, h, 64, 0}, "STONE 0 0 0 1 1", "\r\n") + "}\r\n";
    }
    map += "}\r\n";
    for (int i = 0; i < 4; ++i) {
        map += "{\r\n\"classname\" \"light\"\r\n\"origin\" \"" + std::to_string(64 * i) +
               " 32 48\"\r\n\"light\" \"300\"\r\n}\r\n";
    }
    return map + "{\r\n\"classname\" \"info_player_start\"\r\n\"angle\" \"90\"\r\n}\r\n";
}

// A modern map as today's editors write it: LF line ends, a comment before
// each brush and entity, Valve 220 planes, some with decimals.
std::string ModernMapOfUsualBrushes(int brushes) {
    const std::string_view axes = "__TB_empty [ 0 -1 0 0 ] [ 0 0 -1 0 ] 0 1 1";
    const std::string_view slantedAxes =
        "__TB_empty [ 0.7071067811865476 0.7071067811865476 0 -8.5 ] "
        "[ 0.7071067811865476 -0.7071067811865476 0 4 ] 45 0.5 0.5";
    std::string map = "// Game: Quake\n// Format: Valve\n// entity 0\n{\n\"mapversion\" \"220\"\n"
                      "\"classname\" \"worldspawn\"\n\"wad\" \"\"\n";
    for (int i = 0; i < brushes; ++i) {
        const int x = 64 * i - 64;
        const int h = x + 128;
        map += "// brush " + std::to_string(i) + "\n{\n" +
               PlaneLine({x, -64, -16, x, -63, -16, x, -64, -15}, axes, "\n") +
               PlaneLine({x, -64, -16, x, -64, -15, x + 1, -64, -16}, axes, "\n") +
               PlaneLine({x, -64, -16, x + 1, -64, -16, x, -63, -16}, axes, "\n") +
               PlaneLine({h, 64, 16, h, 65, 16, h + 1, 64, 16}, slantedAxes, "\n") +
               PlaneLine({h, 64, 16, h, 64, 17, h, 65, 16}, axes, "\n") +
               "( -1664.0625 1792.0625 -256.0625 ) ( -1663.5 1792.5 -256.5 ) "
               "( -1664.25 1792.5 -255.25 ) " +
               std::string(slantedAxes) + "\n}\n";
    }
    map += "}\n";
    for (int i = 0; i < 4; ++i) {
        map += "// entity " + std::to_string(i + 1) +
               "\n{\n\"classname\" \"light\"\n\"origin\" \"" + std::to_string(64 * i) +
               " 32 48\"\n\"_color\" \"1 0.5 0.25\"\n}\n";
    }
    return map;
}

// Stage 1 by the kernel given over a map, given one block at a time from
// where it stopped before: what each call returned, and the index.
struct TBlockByBlock {
    struct TCall {
        std::size_t From = 0;
        std::size_t Stopped = 0;
        // The call began between tokens, in a block without a double quote,
        // a slash or a NUL: nothing in it needs the byte-by-byte scan but a
        // token that fills it.
        bool ForMasks = false;
    };
    std::vector<TCall> Calls;
    TTokenIndex Index;
};

bool HoldsNothingForTheScan(std::string_view block) {
    return std::none_of(block.begin(), block.end(), [](char c) {
        return IsOfByteClass(static_cast<unsigned char>(c), QuoteSlashOrNulByte);
    });
}

TBlockByBlock IndexBlockByBlock(std::string_view map, TMapDialect dialect,
                                TIndexBlocks indexBlocks) {
    // A kernel may read a block beyond the data after a double quote.
    std::string window(map);
    window.append(KernelBlockBytes + 1, '\0');
    TBlockByBlock read;
    read.Index.ReachWindow(window.size(), 0);
    read.Index.MakeRoomFor(window.size());
    TScanState state;
    std::size_t at = 0;
    while (at + KernelBlockBytes <= map.size()) {
        TBlockByBlock::TCall call;
        call.From = at;
        call.ForMasks = state.Mode == TScanState::TMode::Between &&
                        HoldsNothingForTheScan(map.substr(at, KernelBlockBytes));
        at = indexBlocks(window.data(), at, at + KernelBlockBytes, dialect, state, read.Index);
        call.Stopped = at;
        read.Calls.push_back(call);
    }
    ScanBytes(window.data(), at, map.size(), dialect, state, read.Index);
    ScanEndOfData(window.data(), map.size(), dialect, state, read.Index);
    return read;
}

// Where the masks of a block from the given place, one for the masks, stop:
// before the token that runs on out of the block, or at its end. A token
// that fills the block is the scan's.
std::optional<std::size_t> MasksStop(std::string_view map, std::size_t from) {
    const auto blank = [&map](std::size_t place) {
        return IsOfByteClass(static_cast<unsigned char>(map[place]), BlankByte);
    };
    std::size_t stop = from + KernelBlockBytes;
    while (stop > from && !blank(stop - 1)) {
        --stop;
    }
    if (stop == from) {
        return std::nullopt;
    }
    return blank(from + KernelBlockBytes - 1) ? from + KernelBlockBytes : stop;
}

std::vector<std::uint32_t> TokenBounds(const TTokenIndex& index) {
    return {index.Bounds.begin(),
            index.Bounds.begin() + static_cast<std::ptrdiff_t>(index.BoundCount)};
}

std::vector<TTokenClass> TokenClasses(const TTokenIndex& index) {
    std::vector<TTokenClass> classes;
    for (std::size_t end = 1; end < index.BoundCount; end += 2) {
        classes.push_back(index.ClassAt[index.Bounds[end]]);
    }
    return classes;
}

std::vector<std::uint32_t> LineEnds(const TTokenIndex& index) {
    return {index.LineEnds.begin(),
            index.LineEnds.begin() + static_cast<std::ptrdiff_t>(index.LineEndCount)};
}

// A usual map is read by a kernel's masks: given a block that holds nothing
// for the byte-by-byte scan, a kernel indexes it to the token that runs on
// out of it and returns that token's start, where a kernel that handed the
// block to the scan would return after the token. Most of the blocks of a
// usual map are such blocks; quoted tokens and comments are the rest. The
// index is the portable kernel's, and the check of the map is clean.
TEST(TokenKernels, ReadUsualMapsByMasks) {
    constexpr int Brushes = 300;
    struct TUsualMap {
        std::string Map;
        TCheckOptions Options;
    };
    const std::vector<TUsualMap> maps = {
        {ClassicMapOfUsualBrushes(Brushes), {}},
        {ModernMapOfUsualBrushes(Brushes), {.ModernMaps = true}},
    };
    for (const TUsualMap& usual : maps) {
        const TMapDialect dialect = testing::DialectOf(usual.Options);
        const TBlockByBlock portable =
            IndexBlockByBlock(usual.Map, dialect, IndexBlocksOf(TTokenKernel::Portable));
        for (const TTokenKernel kernel : TokenKernels()) {
            const std::string name =
                "kernel " + std::to_string(static_cast<int>(kernel)) + " " + NameOf(dialect);
            const TBlockByBlock read = IndexBlockByBlock(usual.Map, dialect, IndexBlocksOf(kernel));
            std::size_t forMasks = 0;
            for (const TBlockByBlock::TCall& call : read.Calls) {
                const std::optional<std::size_t> stop = MasksStop(usual.Map, call.From);
                if (call.ForMasks && stop) {
                    ++forMasks;
                    EXPECT_EQ(*stop, call.Stopped) << "block at " << call.From << ", " << name;
                }
            }
            EXPECT_GT(2 * forMasks, read.Calls.size()) << name;
            EXPECT_EQ(TokenBounds(portable.Index), TokenBounds(read.Index)) << name;
            EXPECT_EQ(TokenClasses(portable.Index), TokenClasses(read.Index)) << name;
            EXPECT_EQ(LineEnds(portable.Index), LineEnds(read.Index)) << name;

            const TCheckResult result = CheckMap(usual.Map, usual.Options, IndexBlocksOf(kernel));
            EXPECT_EQ("", result.Output) << name;
            EXPECT_EQ(Brushes, result.Counts.Brushes) << name;
        }
    }
}

// --- Error excerpts at the ends of the reads and of the window --------------
//
// An error's excerpt shows bytes of its token's line before and after the
// token, which a file read in pieces may hold in an earlier read, or in bytes
// that the window has dropped, or not yet.

// A plane line with a faulty token, which the check shows in an excerpt.
struct TFaultyLine {
    std::string Line;
    std::string Token;
};

const std::vector<TFaultyLine> FaultyLines = {
    // Within its line.
    {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 x 1 1", "x"},
    // At the start of its line, right after the line end before it.
    {"x ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1", "x"},
    // Far into a long line, whose start the window may have dropped.
    {"( 1234567 1234567 1234567 ) ( -1234567 -1234567 -1234567 ) ( 0 0 0 ) "
     "A_TEXTURE_NAME_OF_MANY_LETTERS -1234567 -1234567 y 1 1",
     "y"},
};

const std::string UsualPlane = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1";

// A world of comment lines and usual brushes, then a brush with the faulty
// line, with blanks at the end of the world's first line. Comments make up
// the bulk of a long map, which stage 1 passes over at once.
struct TFiller {
    std::size_t Blanks = 0;
    std::size_t Brushes = 0;
    std::size_t Comments = 0;
};

std::string MapWithFault(const TFiller& filler, const TFaultyLine& faulty,
                         std::string_view lineEnd) {
    constexpr std::size_t CommentBytes = 1000;
    const std::string end(lineEnd);
    const std::string planes = UsualPlane + end + UsualPlane + end + UsualPlane + end;
    const std::string brush = "{" + end + planes + UsualPlane + end + "}" + end;
    const std::string comment = "//" + std::string(CommentBytes, 'c') + end;
    std::string map =
        "{" + end + "\"classname\" \"worldspawn\"" + std::string(filler.Blanks, ' ') + end;
    map.reserve(filler.Comments * comment.size() + filler.Brushes * brush.size() + 1000);
    for (std::size_t i = 0; i < filler.Comments; ++i) {
        map += comment;
    }
    for (std::size_t i = 0; i < filler.Brushes; ++i) {
        map += brush;
    }
    return map + "{" + end + UsualPlane + end + faulty.Line + end + planes + "}" + end + brush +
           "}" + end + "{" + end + "\"classname\" \"light\"" + end + "}" + end;
}

std::size_t PlaceOfFault(std::string_view map, const TFaultyLine& faulty,
                         std::string_view lineEnd) {
    return map.find(std::string(lineEnd) + faulty.Line) + lineEnd.size() +
           faulty.Line.find(faulty.Token);
}

// The same map with the faulty token at the given place, or at the least
// place there is, with a few brushes at least before it where there is room.
std::string MapWithFaultAt(std::size_t place, const TFaultyLine& faulty, std::string_view lineEnd) {
    constexpr std::size_t BrushesBefore = 20;
    const auto placeWith = [&](const TFiller& filler) {
        return PlaceOfFault(MapWithFault(filler, faulty, lineEnd), faulty, lineEnd);
    };
    const std::size_t least = placeWith({});
    const std::size_t brushBytes = placeWith({.Brushes = 1}) - least;
    const std::size_t commentBytes = placeWith({.Comments = 1}) - least;
    std::size_t beyond = std::max(place, least) - least;
    TFiller filler;
    if (beyond > BrushesBefore * brushBytes) {
        filler.Comments = (beyond - BrushesBefore * brushBytes) / commentBytes;
        beyond -= filler.Comments * commentBytes;
    }
    filler.Brushes = beyond / brushBytes;
    filler.Blanks = beyond % brushBytes;
    return MapWithFault(filler, faulty, lineEnd);
}

// The check of the map read from a file in reads of the given size, and from
// memory, with the faulty token at the given place; the fault is shown.
void ExpectSameCheckFromTheFile(std::size_t place, std::size_t readSize, const TFaultyLine& faulty,
                                TMapDialect dialect, std::string_view lineEnd) {
    const TCheckOptions options{.ModernMaps = dialect == TMapDialect::Modern};
    const std::string map = MapWithFaultAt(place, faulty, lineEnd);
    ASSERT_EQ(place, PlaceOfFault(map, faulty, lineEnd));
    const TCheckResult expected = CheckMap(map, options);
    ASSERT_NE(std::string::npos, expected.Output.find("===>" + faulty.Token)) << expected.Output;
    const testing::TTempFolder folder;
    TLexicalAnalyser lexer(folder.Write("fault.map", map), dialect, readSize);
    const TCheckResult result = CheckMap(lexer, options);
    lexer.Close();
    constexpr std::size_t MapShownBytes = 1000;
    EXPECT_EQ(expected, result) << "fault at " << place << ", reads of " << readSize << " in "
                                << (map.size() < MapShownBytes ? ::testing::PrintToString(map)
                                                               : "a map")
                                << " of " << map.size() << " bytes";
}

// The faulty token begins right after the end of a read, or its end is the
// end of one, in reads of every size up to a few blocks.
TEST(WindowAndReads, GiveTheExcerptsOfTheTextAtTheEndOfARead) {
    constexpr std::size_t LargestRead = 200;
    struct TDialect {
        TMapDialect Dialect;
        std::string LineEnd;
    };
    for (const TDialect& d :
         {TDialect{TMapDialect::Classic, "\r\n"}, TDialect{TMapDialect::Modern, "\n"}}) {
        for (const TFaultyLine& faulty : FaultyLines) {
            const std::size_t least =
                PlaceOfFault(MapWithFaultAt(0, faulty, d.LineEnd), faulty, d.LineEnd);
            for (std::size_t readSize = 1; readSize <= LargestRead; ++readSize) {
                const auto readEndFrom = [readSize](std::size_t place) {
                    return (place + readSize - 1) / readSize * readSize;
                };
                const std::size_t length = faulty.Token.size();
                for (const std::size_t place :
                     {readEndFrom(least), readEndFrom(least + length) - length}) {
                    ExpectSameCheckFromTheFile(place, readSize, faulty, d.Dialect, d.LineEnd);
                }
            }
        }
    }
}

// Past its first read the window drops the bytes read before each new read,
// but for a few before the next token: the first time as it grows, then in
// place. The faulty token stands around the ends of those reads.
TEST(WindowAndReads, GiveTheExcerptsOfTheTextWhereTheWindowDropsItsBytes) {
    constexpr std::size_t ReadSize = TLexicalAnalyser::DefaultBlockSize;
    for (const std::size_t readEnd : {ReadSize, 2 * ReadSize}) {
        for (const TFaultyLine& faulty : FaultyLines) {
            for (const std::size_t place :
                 {readEnd - 65, readEnd - 33, readEnd - 2, readEnd - 1, readEnd, readEnd + 1,
                  readEnd + 31, readEnd + 32, readEnd + 64}) {
                ExpectSameCheckFromTheFile(place, ReadSize, faulty, TMapDialect::Classic, "\r\n");
            }
        }
    }
}

} // namespace
} // namespace kestrelx
