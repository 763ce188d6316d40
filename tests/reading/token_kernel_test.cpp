#include "reading/kernel_dispatch.h"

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

std::vector<TReadToken> ReadFromMemory(std::string_view text, TMapDialect dialect) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, text, dialect);
    return ReadAll(lexer);
}

const char* NameOf(TMapDialect dialect) {
    return dialect == TMapDialect::Modern ? "modern" : "classic";
}

// --- The class and place of every kind of token, wherever it stands ---------

struct TTokenCase {
    std::string Text;
    // The class of the first token that the text reads as.
    TTokenClass Class;
};

const std::vector<TTokenCase> TokenCases = {
    {"7", TTokenClass::Digits},
    {"-12", TTokenClass::Digits},
    {"+0", TTokenClass::Digits},
    {"123456789012", TTokenClass::Digits},
    {std::string(70, '9'), TTokenClass::Digits},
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
         {TTokenClass::Stored, TTokenClass::Stored, TTokenClass::Digits, TTokenClass::Stored}},
    };
    for (const TTokenKernel kernel : TokenKernels()) {
        const TKernelOverride chosen(kernel);
        for (const TCase& c : cases) {
            std::vector<TTokenClass> classes;
            for (const TReadToken& token : ReadFromMemory(c.Text, TMapDialect::Classic)) {
                classes.push_back(token.Class);
            }
            EXPECT_EQ(c.Classes, classes)
                << ::testing::PrintToString(c.Text) << " kernel " << static_cast<int>(kernel);
        }
    }
}

// Tokens of one byte between single blanks mark every place of their blocks,
// 64 begins and ends in each: the most that a kernel writes from one block.
TEST(TokenKernels, GiveEveryTokenOfBlocksFullOfTokens) {
    std::string text;
    for (int token = 0; token < 200; ++token) {
        text += (token % 3 == 0 ? "7 " : token % 3 == 1 ? "x " : "( ");
    }
    for (const std::size_t shift : {std::size_t{0}, std::size_t{1}}) {
        const std::string shifted = std::string(shift, ' ') + text;
        std::vector<TReadToken> expected;
        {
            const TKernelOverride portable(TTokenKernel::Portable);
            expected = ReadFromMemory(shifted, TMapDialect::Classic);
        }
        ASSERT_EQ(201U, expected.size());
        for (const TTokenKernel kernel : TokenKernels()) {
            const TKernelOverride chosen(kernel);
            EXPECT_TRUE(SameTokens(expected, ReadFromMemory(shifted, TMapDialect::Classic)))
                << "kernel " << static_cast<int>(kernel) << " shift " << shift;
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
            EXPECT_EQ(c.Class, ReadFromMemory(c.Text, dialect).front().Class)
                << ::testing::PrintToString(c.Text) << " " << NameOf(dialect);
        }
    }
}

// Read from a file in reads of less than a block, the window never holds a
// whole block ahead, so no kernel reads it: every byte goes through the
// byte-by-byte scan, which is the reference for the kernels. Reads of one
// byte and of more put the ends of the reads at other places of the text.
class TByteByByteReference {
public:
    std::vector<TReadToken> Read(std::string_view text, TMapDialect dialect, std::size_t readSize) {
        // A new file each time, removed at once: a file written over would
        // have its bytes written to the disk first.
        const std::string path = Folder.Write("token" + std::to_string(Files++) + ".map", text);
        std::vector<TReadToken> tokens;
        {
            TLexicalAnalyser lexer(path, dialect, readSize);
            tokens = ReadAll(lexer);
            EXPECT_EQ(text.size(), lexer.BytesScannedOneByOne()) << ::testing::PrintToString(text);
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
                    const TKernelOverride chosen(kernel);
                    EXPECT_TRUE(SameTokens(expected, ReadFromMemory(text, dialect)))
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

// Nearly every byte of a usual map is read by a kernel's masks: only the
// quoted tokens, the two slashes of each comment and the last bytes of the
// data, short of a block, are left to the byte-by-byte scan. A kernel that
// handed whole blocks to it would still read every map right, only slowly.
TEST(TokenKernels, LeaveLittleOfUsualMapsToTheByteByByteScan) {
    constexpr int Brushes = 300;
    struct TUsualMap {
        std::string Map;
        TCheckOptions Options;
    };
    const std::vector<TUsualMap> maps = {
        {ClassicMapOfUsualBrushes(Brushes), {}},
        {ModernMapOfUsualBrushes(Brushes), {.ModernMaps = true}},
    };
    std::vector<std::optional<TTokenKernel>> kernels = {std::nullopt};
    for (const TTokenKernel kernel : TokenKernels()) {
        kernels.emplace_back(kernel);
    }
    for (const TUsualMap& usual : maps) {
        for (const std::optional<TTokenKernel> kernel : kernels) {
            std::optional<TKernelOverride> chosen;
            if (kernel) {
                chosen.emplace(*kernel);
            }
            TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, usual.Map,
                                   testing::DialectOf(usual.Options));
            const TCheckResult result = CheckMap(lexer, usual.Options);
            EXPECT_EQ("", result.Output);
            EXPECT_EQ(Brushes, result.Counts.Brushes);
            const double share = static_cast<double>(lexer.BytesScannedOneByOne()) /
                                 static_cast<double>(usual.Map.size());
            // Measured: 0.26 % of the classic map, 0.39 % of the modern one.
            // Its comments read one by one to their ends would make 1.8 %.
            constexpr double LargestShare = 0.01;
            EXPECT_LT(share, LargestShare)
                << lexer.BytesScannedOneByOne() << " of " << usual.Map.size() << " bytes, kernel "
                << (kernel ? static_cast<int>(*kernel) : -1);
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
