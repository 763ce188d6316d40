#include "checker/map_syntax_checker.h"

#include "checker/map_check.h"
#include "checker/random_changes.h"
#include "lexer/lexical_analyser.h"
#include "reading/kernel_dispatch.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

using testing::CheckMap;
using testing::TCheckResult;
using testing::TCounts;

// Joins lines, each ended by CR LF, as a map file holds them, or by another
// line end.
std::string Lines(std::initializer_list<std::string_view> lines,
                  std::string_view lineEnd = "\r\n") {
    std::string text;
    for (std::string_view line : lines) {
        text.append(line).append(lineEnd);
    }
    return text;
}

const std::string Plane = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1";
const std::string Brush = "{\r\n" + Lines({Plane, Plane, Plane, Plane}) + "}\r\n";
const std::string World = "{\r\n\"classname\" \"worldspawn\"\r\n";

TEST(MapSyntaxChecker, AcceptsAWellFormedMap) {
    const TCheckResult result =
        CheckMap(World + Brush + Brush + "}\r\n{\r\n\"classname\" \"light\"\r\n}\r\n");
    EXPECT_EQ("", result.Output);
    EXPECT_EQ((TCounts{.Entities = 2, .Brushes = 2, .Planes = 8}), result.Counts);
}

struct TErrorCase {
    std::string Map;
    std::string Output;
    TCounts Counts;
};

// A map of each kind of error, with what the check writes and counts.
const std::vector<TErrorCase> ErrorCases = {
    {"",
     "***Error at :     1,  0, Starting entity. '{' expected but '' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{ \"classname\"",
     "***Error at :     1, 13, Starting value. '<Value>' expected but '' found.\r\n"
     "             \"...{ \"classname===>\" ...\"\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"classname\" \"x\"\r\n",
     "***Error at :     2, 15, Ending entity. '}' expected but '' found.\r\n"
     "             \"...\"classname\" \"x===>\" ...\"\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"classname\" \"\"\r\n",
     "***Error at :     2, 12, Starting value. '<Value>' expected but '\"\"' found.\r\n"
     "             \"...\"classname\"===> \"\" ...\"\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"\" \"x\"\r\n",
     "***Error at :     2,  0, Starting key. '<Key>' expected but '\"\"' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"classname\r\n}\r\n",
     "***Error at :     2,  0, Ending key. '\"' expected but '\"classname' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"classname\" xy\"\r\n}\r\n",
     "***Error at :     2,  0, Starting value. '\"' expected but 'xy\"' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"classname\" \"xy\r\n}\r\n",
     "***Error at :     2,  0, Ending value. '\"' expected but '\"xy' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1}},
    {"{\r\n\"\r\n}\r\n",
     " Warning at :     2,  0, Classname not found in entity number : 1\r\n"
     "***Error at :     2,  0, Ending entity. '}' expected but '\"' found.\r\n"
     "***Unable to recover\r\n",
     {.Errors = 1, .Warnings = 1}},
    {World + "{\r\n" + Lines({Plane, Plane, Plane}) + "}\r\n}\r\n",
     "***Error at :     7,  0, Starting point. '(' expected but '}' found.\r\n",
     {.Entities = 1, .Planes = 3, .Errors = 1}},
    {World + "{\r\n" + Lines({Plane, Plane, Plane, "( 0 0 0 ( 1 1 1 ) x 0 0 0 1 1"}) + "}\r\n}\r\n",
     "***Error at :     7,  9, Ending point. ')' expected but '(' found.\r\n"
     "             \"...( 0 0 0 ===>( 1 1 1 ) x 0 0 0 1 1 ...\"\r\n",
     {.Entities = 1, .Planes = 3, .Errors = 1}},
    {World + "{\r\n" + Lines({Plane, Plane, Plane, Plane, Plane}) + "{\r\n}\r\n",
     "***Error at :     9,  0, Ending brush. '}' expected but '{' found.\r\n"
     "***Error at :    10,  1, Ending entity. '}' expected but '' found.\r\n"
     "             \"...===>} ...\"\r\n"
     "***Unable to recover\r\n",
     {.Planes = 5, .Errors = 2}},
};

TEST(MapSyntaxChecker, ReportsEachKindOfError) {
    for (const TErrorCase& c : ErrorCases) {
        const TCheckResult result = CheckMap(c.Map);
        EXPECT_EQ(c.Output, result.Output) << "map: " << ::testing::PrintToString(c.Map);
        EXPECT_EQ(c.Counts, result.Counts) << "map: " << ::testing::PrintToString(c.Map);
    }
}

TEST(MapSyntaxChecker, WarnsAboutEntitiesWithoutClassname) {
    const TCheckResult result = CheckMap(World + "}\r\n{\r\n\"classname\" \"a\"\r\n}\r\n{\r\n" +
                                         "\"Classname\" \"b\"\r\n}\r\n");
    EXPECT_EQ(" Warning at :     9,  0, Classname not found in entity number : 3\r\n",
              result.Output);
    EXPECT_EQ((TCounts{.Entities = 3, .Warnings = 1}), result.Counts);
}

TEST(MapSyntaxChecker, CountsTextAfterTheLastEntityAsAWarningWithoutALine) {
    const TCheckResult result = CheckMap(World + "}\r\n} { junk");
    EXPECT_EQ("", result.Output);
    EXPECT_EQ((TCounts{.Entities = 1, .Warnings = 1, .MapContinues = true}), result.Counts);
}

TEST(MapSyntaxChecker, QuotesTheOffendingLine) {
    struct TCase {
        std::string Line; // the fourth plane of the only brush
        bool QuoteLines;
        std::string Output;
    };
    // The error stands at character 47 of a 53-character line.
    const std::string at47 = "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) STONE_A01 0 0 0.5 1 1";
    // The error stands at character 13 of a long line.
    const std::string at13 =
        "( 0 0 0 ) ( 1.0 0 0 ) ( 0 0 64 ) STONE_A01 0 0 0 1 1 // and a long comment after it";
    const std::vector<TCase> cases = {
        {at47, true,
         "***Error at :     7, 47,  '<Num>' expected but '0.5' found.\r\n"
         "             \"... 0 ) ( 0 0 64 ) STONE_A01 0 0 ===>0.5 1 1 ...\"\r\n"},
        {at13, true,
         "***Error at :     7, 13,  '<Num>' expected but '1.0' found.\r\n"
         "             \"...( 0 0 0 ) ( ===>1.0 0 0 ) ( 0 0 64 ) STONE_A01 0 0 0 1 ...\"\r\n"},
        {at47, false, "***Error at :     7, 47,  '<Num>' expected but '0.5' found.\r\n"},
    };
    for (const TCase& c : cases) {
        const std::string map =
            World + "{\r\n" + Lines({Plane, Plane, Plane, c.Line}) + "}\r\n}\r\n";
        EXPECT_EQ(c.Output, CheckMap(map, {.QuoteLines = c.QuoteLines}).Output) << c.Line;
    }
}

TEST(MapSyntaxChecker, ShowsTheLastTokenOfTheInputBeforeItsStart) {
    const TCheckResult result = CheckMap(World + "{\r\n( 0 0 0 ) x");
    EXPECT_EQ("***Error at :     4, 10, Starting point. '(' expected but 'x' found.\r\n"
              "             \"...( 0 0 0 )===> x ...\"\r\n"
              "***Unable to recover\r\n",
              result.Output);
}

TEST(MapSyntaxChecker, AcceptsAnyTokenAsFlag) {
    const std::string plane = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 0.5 1e3";
    const TCheckResult result =
        CheckMap(World + "{\r\n" + Lines({plane, plane, plane, plane}) + "}\r\n}\r\n");
    EXPECT_EQ("", result.Output);
    EXPECT_EQ((TCounts{.Entities = 1, .Brushes = 1, .Planes = 4}), result.Counts);
}

// The map of 17 lines whose first brush holds a real number and whose second
// brush has only three planes.
const std::string SeventeenLines = Lines({
    "{",
    "\"classname\" \"world\"",
    "{",
    "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE_A01 0 0 0 1 1",
    "( 0 0 0 ) ( 0 0 64 ) ( 0 64 0 ) STONE_A01 0 0 0 1 1",
    "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) STONE_A01 0 0 0.5 1 1",
    "( 64 64 64 ) ( 64 0 64 ) ( 0 64 64 ) STONE_A01 0 0 0 1 1",
    "}",
    "{",
    "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE_A01 0 0 0 1 1",
    "( 0 0 0 ) ( 0 0 64 ) ( 0 64 0 ) STONE_A01 0 0 0 1 1",
    "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) STONE_A01 0 0 0 1 1",
    "}",
    "}",
    "{",
    "\"note\" \"first light\"",
    "}",
});

const std::string RealNumberError =
    "***Error at :     6, 47,  '<Num>' expected but '0.5' found.\r\n"
    "             \"... 0 ) ( 0 0 64 ) STONE_A01 0 0 ===>0.5 1 1 ...\"\r\n";

TEST(BrushRecovery, ReportsEveryBrokenBrushInOnePass) {
    const TCheckResult result = CheckMap(SeventeenLines);
    EXPECT_EQ(RealNumberError +
                  "***Error at :    13,  0, Starting point. '(' expected but '}' found.\r\n"
                  " Warning at :    17,  0, Classname not found in entity number : 2\r\n",
              result.Output);
    EXPECT_EQ((TCounts{.Entities = 2, .Planes = 5, .Errors = 2, .Warnings = 1}), result.Counts);
}

TEST(BrushRecovery, InputEndingDuringTheSkipCannotBeRecovered) {
    const std::size_t sixLines = SeventeenLines.find("( 64 64 64 )");
    const TCheckResult result = CheckMap(SeventeenLines.substr(0, sixLines));
    EXPECT_EQ(RealNumberError + "***Unable to recover\r\n", result.Output);
    EXPECT_EQ((TCounts{.Planes = 2, .Errors = 1}), result.Counts);
}

TEST(BrushRecovery, StopsAfterTwentyErrors) {
    const std::string broken = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 1.5 0 1 1";
    std::string map = World;
    for (int brush = 0; brush < 25; ++brush) {
        map += "{\r\n" + Lines({broken, Plane, Plane, Plane}) + "}\r\n";
    }
    map += "}\r\n";
    const TCheckResult result = CheckMap(map, {.QuoteLines = false});
    std::string expected;
    for (int brush = 1; brush <= 21; ++brush) {
        const std::string line = std::to_string(4 + (brush - 1) * 6);
        expected += "***Error at : " + std::string(5 - line.size(), ' ') + line +
                    ", 41,  '<Num>' expected but '1.5' found.\r\n";
    }
    expected += "***Possible loop detected. Stopping\r\n";
    EXPECT_EQ(expected, result.Output);
    EXPECT_EQ((TCounts{.Errors = 21}), result.Counts);
}

TEST(BrushRecovery, WritesTheErrorBeforeAnythingOfTheNextBrush) {
    const std::string broken = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 x";
    const TCheckResult result =
        CheckMap(World + "{\r\n" + broken +
                     "\r\n}\r\n{\r\n( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) T 0 0 0 1 1\r\n}\r\n}\r\n",
                 {.QuoteLines = false});
    EXPECT_EQ("***Error at :     4,  0,  '<Num>' expected but 'x' found.\r\n"
              "***Error at :     8,  0, Starting point. '(' expected but '}' found.\r\n",
              result.Output);
    EXPECT_EQ((TCounts{.Entities = 1, .Planes = 1, .Errors = 2}), result.Counts);
}

TEST(BrushRecovery, BrushBrokenAtItsLastTokenBeforeTheEnd) {
    const TCheckResult result =
        CheckMap(World + "{\r\n" + Lines({Plane, Plane, Plane}) + Plane.substr(0, Plane.size() - 2),
                 {.QuoteLines = false});
    EXPECT_EQ("***Error at :     7, 45, Ending brush. '}' expected but '' found.\r\n"
              "***Unable to recover\r\n",
              result.Output);
    EXPECT_EQ((TCounts{.Planes = 4, .Errors = 1}), result.Counts);
}

// --- Modern maps -------------------------------------------------------
//
// Maps as today's editors write them: line feeds alone end lines, numbers may
// be decimals, planes may carry Valve 220 texture axes and Quake 2's surface
// numbers, and a value may be empty.

TCheckResult CheckModern(std::string_view map, bool withCatalogue = false) {
    return CheckMap(map, {.WithCatalogue = withCatalogue, .ModernMaps = true});
}

// Joins lines, each ended by a line feed alone.
std::string LfLines(std::initializer_list<std::string_view> lines) {
    return Lines(lines, "\n");
}

const std::string ValvePlane =
    "( -188.1081 0 16 ) ( 0 -1 16 ) ( 0 0 17 ) WIZ_1 [ 1 0 0 0 ] [ 0 -1 0 -0.5 ] 0 1 1";
const std::string Quake2Plane = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) e1u1/floor1_3 0 0 0 1 1 0 0 0";
const std::string ModernWorld = "{\n\"classname\" \"worldspawn\"\n\"message\" \"\"\n";

TEST(ModernMaps, AcceptsWhatTodaysEditorsWrite) {
    const std::vector<std::string> planes = {
        Plane,
        ValvePlane,
        Quake2Plane,
        "( 0.5 -.5 5. ) ( 1e3 -2.5E-3 +7 ) ( 64 0 0 ) STONE 0.25 -16.5 90 0.5 0.5",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 0.7071 0.7071 0 1e1 ] [ $1F -0 +1 .5 ] 45.5 1 1 "
        "1 2.5 -3",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T 0 0 0 1 1 $10 1.5 0",
    };
    for (const std::string& plane : planes) {
        const std::string brush = "{\n" + LfLines({Plane, ValvePlane, plane, Quake2Plane}) + "}\n";
        const TCheckResult result = CheckModern(ModernWorld + brush + brush + "}\n");
        EXPECT_EQ("", result.Output) << plane;
        EXPECT_EQ((TCounts{.Entities = 1, .Brushes = 2, .Planes = 8}), result.Counts) << plane;
    }
}

TEST(ModernMaps, ReportsErrorsOfTheModernPlanes) {
    struct TCase {
        std::string Plane; // the fourth plane of a brush whose own "}" follows
        std::string Output;
        std::int64_t Planes;
    };
    const std::vector<TCase> cases = {
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 0 [ 0 -1 0 0 ] 0 1 1",
         "***Error at :     8, 45, Ending texture axis. ']' expected but '[' found.\r\n"
         "             \"...64 0 ) ( 64 0 0 ) T [ 1 0 0 0 ===>[ 0 -1 0 0 ] 0 1 1 ...\"\r\n",
         3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 0 ] 0 -1 0 0 ] 0 1 1",
         "***Error at :     8, 47, Starting texture axis. '[' expected but '0' found.\r\n"
         "             \"... 0 ) ( 64 0 0 ) T [ 1 0 0 0 ] ===>0 -1 0 0 ] 0 1 1 ...\"\r\n",
         3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 ] [ 0 -1 0 0 ] 0 1 1",
         "***Error at :     8, 43,  '<Num>' expected but ']' found.\r\n"
         "             \"...0 64 0 ) ( 64 0 0 ) T [ 1 0 0 ===>] [ 0 -1 0 0 ] 0 1 1 ...\"\r\n",
         3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 ]",
         "***Error at :     8,  0, Ending brush. '}' expected but ']' found.\r\n", 4},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 0 ] [ 0 -1 0 0 ]",
         "***Error at :     9,  0,  '<Num>' expected but '}' found.\r\n", 3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T 1.5.0 0 0 1 1",
         "***Error at :     8, 35,  '<Num>' expected but '1.5.0' found.\r\n"
         "             \"...0 0 ) ( 0 64 0 ) ( 64 0 0 ) T ===>1.5.0 0 0 1 1 ...\"\r\n",
         3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T 0 0 0 1 1 0 0",
         "***Error at :     9,  0,  '<Num>' expected but '}' found.\r\n", 3},
        {"( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T 0 0 0 1 1 0 x 0",
         "***Error at :     8, 47,  '<Num>' expected but 'x' found.\r\n"
         "             \"... 0 ) ( 64 0 0 ) T 0 0 0 1 1 0 ===>x 0 ...\"\r\n",
         3},
    };
    for (const TCase& c : cases) {
        const std::string map =
            ModernWorld + "{\n" + LfLines({Plane, Plane, Plane, c.Plane}) + "}\n}\n";
        const TCheckResult result = CheckModern(map);
        EXPECT_EQ(c.Output, result.Output) << c.Plane;
        EXPECT_EQ((TCounts{.Entities = 1, .Planes = c.Planes, .Errors = 1}), result.Counts)
            << c.Plane;
    }
}

// Values may be empty; everything else about keys and values holds.
TEST(ModernMaps, AcceptsTheEmptyValueOnly) {
    struct TCase {
        std::string Map;
        std::string Output;
        TCounts Counts;
    };
    const std::vector<TCase> cases = {
        {"{\n\"classname\" \"\"\n\"target\" \"\"\n}\n", "", {.Entities = 1}},
        {"{ \"classname\" \"\" }", "", {.Entities = 1}},
        {"{\n\"\" \"x\"\n}\n",
         "***Error at :     2,  0, Starting key. '<Key>' expected but '\"\"' found.\r\n"
         "***Unable to recover\r\n",
         {.Errors = 1}},
        {"{\n\"classname\" \"\n}\n",
         "***Error at :     2,  0, Starting value. '<Value>' expected but '\"' found.\r\n"
         "***Unable to recover\r\n",
         {.Errors = 1}},
        // The closing quote ends the value, and the text after it is a token of its own.
        {"{\n\"classname\" \"\"x\n}\n",
         "***Error at :     2,  0, Ending entity. '}' expected but 'x' found.\r\n"
         "***Unable to recover\r\n",
         {.Errors = 1}},
    };
    for (const TCase& c : cases) {
        const TCheckResult result = CheckModern(c.Map);
        EXPECT_EQ(c.Output, result.Output) << ::testing::PrintToString(c.Map);
        EXPECT_EQ(c.Counts, result.Counts) << ::testing::PrintToString(c.Map);
    }
}

// A modern "wad" value lists file names separated by ";", each as written;
// a classic one is a single name, semicolons and all.
TEST(ModernMaps, HandsEachFileOfAWadListToTheCatalogue) {
    const std::string map =
        "{\n\"classname\" \"worldspawn\"\n"
        "\"wad\" \"a.wad;;gfx/b c.wad; c.wad;\"\n\"wad\" \"\"\n\"wad\" \";\"\n}\n";
    const TCheckResult modern = CheckModern(map, true);
    EXPECT_EQ((TCounts{.Entities = 1}), modern.Counts);
    EXPECT_EQ("Wadfile not found : a.wad\r\nWadfile not found : gfx/b c.wad\r\n"
              "Wadfile not found :  c.wad\r\n",
              modern.Output);
    EXPECT_EQ(
        "Wadfile not found : a.wad;;gfx/b c.wad; c.wad;\r\n"
        " Warning at :     3,  0, Classname not found in entity number : 1\r\n",
        CheckMap("{\r\n\"wad\" \"a.wad;;gfx/b c.wad; c.wad;\"\r\n}\r\n", {.WithCatalogue = true})
            .Output);
}

// --- The kernels and the reads ---------------------------------------------
//
// Stage 1 of the reading finds the tokens with one kernel of several, each
// reading 64 bytes at a time by masks and leaving what they cannot read so to
// the byte-by-byte scan; a file is read in pieces, whose ends fall anywhere.
// Every kernel, reading from memory or from a file in reads of any size, must
// give the check of the portable kernel on the whole text, on every map, in
// particular where the usual shape of a brush breaks off.

// From memory, or from a file in reads of the given size, of a classic or a
// modern map.
void ExpectSameCheck(std::string_view map, std::size_t blockSize = 0, bool modernMaps = false) {
    for (const bool withCatalogue : {false, true}) {
        const testing::TCheckOptions options{.WithCatalogue = withCatalogue,
                                             .ModernMaps = modernMaps};
        const TCheckResult expected = CheckMap(map, options, IndexBlocksOf(TTokenKernel::Portable));
        for (const TTokenKernel kernel : TokenKernels()) {
            TCheckResult result;
            if (blockSize == 0) {
                result = CheckMap(map, options, IndexBlocksOf(kernel));
            } else {
                const testing::TTempFolder folder;
                TLexicalAnalyser lexer(folder.Write("map.map", map), testing::DialectOf(options),
                                       blockSize, IndexBlocksOf(kernel));
                result = CheckMap(lexer, options);
            }
            EXPECT_EQ(expected, result) << ::testing::PrintToString(std::string(map)) << " kernel "
                                        << static_cast<int>(kernel);
        }
    }
}

const std::string UsualPlane = "( -64 0 16 ) ( 0 -1 16 ) ( 0 0 +17 ) WIZ_1 0 -16 90 1.000000 1";

// A world of two brushes, then the lines given as a third brush, then a
// fourth brush and a light.
std::string MapAround(std::string_view brushLines) {
    const std::string brush = "{\r\n" + Lines({UsualPlane, Plane, UsualPlane, Plane}) + "}\r\n";
    return World + brush + brush + std::string(brushLines) + brush +
           "}\r\n{\r\n\"classname\" \"light\"\r\n}\r\n";
}

TEST(KernelsAndReads, GivesTheSameCheckWhereverTheUsualShapeBreaksOff) {
    const std::vector<std::string> planes = {
        UsualPlane,
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1 ",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1 // a comment",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 //1",
        "( 0  0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        " ( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 )\tSTONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1\n1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) ST\x01NE 0 0 0 1 1",
        std::string("( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) ST\0NE 0 0 0 1 1", 47),
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) \"STONE\" 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) /STONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 \"1\" 1",
        "( 0 0 0.5 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 1e3 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 - 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 1-2 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 +-1 1 1",
        "( $1F 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 $ffffffff 1 1",
        "( 999999999 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 -2147483647 1 1",
        "( 2147483648 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 -2147483648 1 1",
        "( 0 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 0 )( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) ( 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) ) 0 0 0 1 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 ( )",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 } {",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) " + std::string(80, 'x') + " 0 0 0 1 1",
        "( 1234567 1234567 1234567 ) ( -1234567 -1234567 -1234567 ) ( 0 0 0 ) "
        "A_TEXTURE_NAME_OF_MANY_LETTERS -1234567 -1234567 -1234567 1.000000 1.000000",
        "",
        "}",
    };
    for (const std::string& plane : planes) {
        // The brush is five lines, the given one at each place in turn among
        // four common planes.
        for (std::size_t at = 0; at < 5; ++at) {
            std::string brush = "{\r\n";
            for (std::size_t line = 0; line < 5; ++line) {
                brush += (line == at ? plane : Plane) + "\r\n";
            }
            ExpectSameCheck(MapAround(brush + "}\r\n"));
        }
    }
}

TEST(KernelsAndReads, GivesTheSameCheckAroundTheBraces) {
    const std::string planes = Lines({Plane, UsualPlane, Plane, UsualPlane});
    const std::vector<std::string> brushes = {
        "{\r\n" + planes + "}\r\n",
        "{\r" + planes + "}\r",
        "{\r\n" + planes + "}\r\n\r\n",
        "{\r\n" + planes + "}\r\n// between brushes\r\n",
        "{\r\n" + planes + "} \r\n",
        "{\r\n" + planes + "}\t\r\n",
        "{\r\n" + planes + "} // a comment\r\n",
        "{\r\n" + planes + "}}\r\n",
        "{\r\n" + planes + "}\n\r\n",
        "{\r\n" + planes + "\r\n}\r\n",
        "{\r\n" + Lines({Plane, UsualPlane, Plane}) + "}\r\n",
        "{\r\n" + planes + Lines({UsualPlane, Plane, UsualPlane}) + "}\r\n",
        "{\r\n" + planes + "{\r\n" + planes + "}\r\n",
        "{\r\n" + planes,
        "{\r\n}\r\n",
    };
    for (const std::string& brush : brushes) {
        ExpectSameCheck(MapAround(brush));
    }
}

TEST(KernelsAndReads, GivesTheSameCheckWhereTheInputEnds) {
    const std::string brush = "{\r\n" + Lines({Plane, UsualPlane, Plane, UsualPlane}) + "}\r\n";
    const std::string map = World + brush + brush + "}\r\n";
    // Cut anywhere: inside the last line, between the carriage return and
    // the line feed, right after them. A Ctrl-Z ends the input the same way.
    for (std::size_t size = World.size(); size <= map.size(); ++size) {
        ExpectSameCheck(map.substr(0, size));
        ExpectSameCheck(map.substr(0, size) + "\x1a" + brush);
    }
}

// Read from a file in blocks, lines cross the end of the data held at every
// place, and the reading must stop short of it and go on after the next read.
TEST(KernelsAndReads, GivesTheSameCheckAcrossBlocks) {
    std::string brushes;
    for (int i = 0; i < 12; ++i) {
        brushes += "{\r\n" + Lines({Plane, UsualPlane, Plane, UsualPlane, Plane}) + "}\r\n";
    }
    const std::string map = World + brushes + "}\r\n";
    for (std::size_t blockSize = 96; blockSize <= 256; ++blockSize) {
        ExpectSameCheck(map, blockSize);
    }
}

// A map that ends inside a brush, after a plane and without a line end, read
// in blocks: the window has held other bytes of the map behind its end, and
// the end of the input must never read as a bracket.
TEST(KernelsAndReads, EndOfInputIsNoBracketWhateverTheWindowHeldThere) {
    std::string brushes;
    for (int i = 0; i < 6; ++i) {
        brushes += "{\r\n" + Lines({UsualPlane, Plane, UsualPlane, Plane}) + "}\r\n";
    }
    const std::string map =
        World + brushes + "{\r\n" + Lines({UsualPlane, Plane, Plane}) + UsualPlane;
    for (std::size_t blockSize = 96; blockSize <= 256; ++blockSize) {
        ExpectSameCheck(map, blockSize);
    }
}

// Bytes changed at random in a map of usual brushes: whatever the change
// breaks, the two readings agree.
TEST(KernelsAndReads, GivesTheSameCheckOnChangedMaps) {
    const std::string brush = "{\r\n" + Lines({UsualPlane, Plane, UsualPlane, Plane}) + "}\r\n";
    const std::string map = World + brush + brush + brush + "}\r\n";
    const std::string bytes = std::string(" \t\r\n0-+$\"/{}()a.") + '\0' + '\x80' + '\x1a';
    testing::TRandomChanges changes(bytes, 2718281828);
    for (int i = 0; i < 3000; ++i) {
        const std::string changed = changes.Change(map, World.size());
        ExpectSameCheck(changed);
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

// --- Modern maps, by every kernel and in reads of any size --------------
//
// Modern maps end lines with LF, CR or CR LF, write Valve 220 planes, some
// with decimals and longer than a kernel's 64 bytes, and a comment before
// each brush.

const std::vector<std::string> ModernLineEnds = {"\n", "\r", "\r\n"};
const std::string UsualValvePlane =
    "( -64 0 16 ) ( 0 -1 16 ) ( 0 0 +17 ) WIZ_1 [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1";
// 137 bytes.
const std::string LongValvePlane =
    "( -1664.0625 1792.0625 -256.0625 ) ( -1663.5 1792.5 -256.5 ) ( -1664.25 1792.5 -255.25 ) "
    "city4_1 [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 0.5 0.5";

// A world of two brushes, each after a comment, then the lines given as a
// third brush, a fourth brush and a light, every line ended as given.
std::string ModernMapAround(std::string_view brushLines, std::string_view lineEnd) {
    const std::string brush =
        Lines({"// brush", "{", UsualValvePlane, LongValvePlane, Plane, ValvePlane, "}"}, lineEnd);
    return Lines({"// entity 0", "{", "\"classname\" \"worldspawn\"", "\"mapversion\" \"220\""},
                 lineEnd) +
           brush + brush + std::string(brushLines) + brush +
           Lines({"}", "// entity 1", "{", "\"classname\" \"light\"", "}"}, lineEnd);
}

TEST(KernelsAndReads, GivesTheSameCheckOfModernPlanesWhereverTheShapeBreaksOff) {
    const std::string axes = " [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1";
    const std::string points = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T";
    const std::vector<std::string> planes = {
        UsualValvePlane,
        LongValvePlane,
        ValvePlane,
        Plane,
        Quake2Plane,
        points + " 0.5 -.5 5. 0.5 0.5",
        points + axes + " 0 0 0",
        LongValvePlane + " 0 0 0",
        points + " [ 1 0 0 ] [ 0 -1 0 0 ] 0 1 1",
        points + " [1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1",
        points + " [ 1 0 0 0 ] [ 0 -1 0 0] 0 1 1",
        points + " [ 1 0 0 0 ] ( 0 -1 0 0 ) 0 1 1",
        points + " [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1",
        points + " [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 [ 1",
        points + " [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 // 1",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) [" + axes,
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) /T" + axes,
        "( 12345678901 0 0 ) ( 0 64 0 ) ( $1F -0 +7 ) T" + axes,
        "( 2147483648 -2147483648 0 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( 1..5 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( 1.5. 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( . 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( -. 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( -.5 +.5 5. ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( 1e3 1E-3 1.5e+3 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( 1e 1.e3 .e1 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( --1 1- 1.-5 ) ( 0 64 0 ) ( 64 0 0 ) T" + axes,
        "( 0.5 0 0 ) ( 0 64 0 ) ( 64 0 0 ) T [ 1 0 0 0 ] [ 0 -1 0 0.5.5 ] 0 1 1",
        LongValvePlane.substr(0, LongValvePlane.size() - 4) + "0.5.5",
        LongValvePlane.substr(0, 40) + " " + LongValvePlane.substr(40),
        LongValvePlane.substr(0, 100) + "\t" + LongValvePlane.substr(101),
        LongValvePlane.substr(0, 130) + "\x01" + LongValvePlane.substr(131),
        LongValvePlane.substr(0, 120) + "\"" + LongValvePlane.substr(120),
        LongValvePlane + " ",
        "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) " + std::string(120, 'x') + axes,
        // No texture, and an empty token where the two blocks of a long line meet.
        "( -1664.06250000 1792.06250000 -256.06250 ) ( -1663.50000000 1792.50000000 -256.50000000 "
        ") "
        "( -1664.250000 1792.500000 -255.25 )  [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 0.5 0.5",
    };
    for (const std::string& lineEnd : ModernLineEnds) {
        for (const std::string& plane : planes) {
            // The given plane at each place of a brush among four others.
            for (std::size_t at = 0; at < 5; ++at) {
                std::string brush = "{" + lineEnd;
                for (std::size_t line = 0; line < 5; ++line) {
                    brush += (line == at ? plane : UsualValvePlane) + lineEnd;
                }
                ExpectSameCheck(ModernMapAround(brush + "}" + lineEnd, lineEnd), 0, true);
            }
        }
    }
}

// A line end, and a space, at every place of a Valve plane, short or long,
// decimals and axes included; and the map cut at every place.
TEST(KernelsAndReads, GivesTheSameCheckOfModernMapsCutAtEveryPlace) {
    for (const std::string& lineEnd : ModernLineEnds) {
        for (const std::string& plane : {ValvePlane, LongValvePlane}) {
            for (std::size_t at = 0; at <= plane.size(); ++at) {
                for (const std::string& inserted : {lineEnd, std::string(" ")}) {
                    const std::string cut = plane.substr(0, at) + inserted + plane.substr(at);
                    ExpectSameCheck(ModernMapAround(Lines({"{", UsualValvePlane, cut,
                                                           UsualValvePlane, LongValvePlane, "}"},
                                                          lineEnd),
                                                    lineEnd),
                                    0, true);
                }
            }
        }
        const std::string map = ModernMapAround("", lineEnd);
        for (std::size_t size = 0; size <= map.size(); ++size) {
            ExpectSameCheck(map.substr(0, size), 0, true);
        }
    }
}

TEST(KernelsAndReads, GivesTheSameCheckOfModernMapsAcrossBlocks) {
    for (const std::string& lineEnd : ModernLineEnds) {
        std::string brushes;
        for (int i = 0; i < 8; ++i) {
            brushes += Lines(
                {"// brush", "{", LongValvePlane, UsualValvePlane, ValvePlane, LongValvePlane, "}"},
                lineEnd);
        }
        const std::string map = ModernMapAround(brushes, lineEnd);
        for (std::size_t blockSize = 96; blockSize <= 256; blockSize += 3) {
            ExpectSameCheck(map, blockSize, true);
        }
    }
}

// Brushes of classic planes in a modern map, whole numbers in long runs,
// broken by brushes with a decimal at each place of their own and by Valve
// brushes, singly and in runs longer than the classic rules wait before they
// are tried again.
TEST(KernelsAndReads, GivesTheSameCheckOfClassicBrushesAmongModernOnes) {
    const std::string decimalPlane = "( 0 0 0.5 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1";
    const auto decimalAt = [](std::size_t brush) {
        return brush % 23 == 0 || (brush >= 40 && brush < 120 && brush % 3 == 0);
    };
    for (const std::string& lineEnd : ModernLineEnds) {
        std::string brushes;
        for (std::size_t brush = 0; brush < 240; ++brush) {
            std::string planes[5] = {UsualPlane, Plane, UsualPlane, Plane, Plane};
            if (decimalAt(brush)) {
                planes[brush % 5] = decimalPlane;
            }
            if (brush % 61 == 0 || (brush >= 180 && brush < 185)) {
                planes[(brush + 2) % 5] = UsualValvePlane;
            }
            brushes +=
                Lines({"{", planes[0], planes[1], planes[2], planes[3], planes[4], "}"}, lineEnd);
        }
        const std::string map = ModernMapAround(brushes, lineEnd);
        ExpectSameCheck(map, 0, true);
        ExpectSameCheck(map, 4093, true);
    }
}

TEST(KernelsAndReads, GivesTheSameCheckOnChangedModernMaps) {
    const std::string bytes = std::string(" \t\r\n0-+.e$\"/{}()[]a9") + '\0' + '\x80' + '\x1a';
    testing::TRandomChanges changes(bytes, 1414213562);
    for (const std::string& lineEnd : ModernLineEnds) {
        const std::string map = ModernMapAround("", lineEnd);
        for (int i = 0; i < 1500; ++i) {
            ExpectSameCheck(changes.Change(map), 0, true);
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
} // namespace kestrelx
