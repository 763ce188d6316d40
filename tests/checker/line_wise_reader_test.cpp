#include "checker/line_wise_reader.h"

#include "checker/random_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

// The data as the lexer holds it: readable bytes behind its end, which the
// scanner must never take for part of a line.
struct THeldData {
    explicit THeldData(std::string_view text)
        : Held(std::string(text) + std::string(LineWiseLookahead, '\r')) {}
    TLexicalAnalyser::TLinesHeld View(TLineEnds lineEnds = TLineEnds::CarriageReturn) const {
        return {std::string_view(Held).substr(0, Held.size() - LineWiseLookahead), 0, lineEnds};
    }
    std::string Held;
};

// Each way marks the bytes as the plain way does, up to the block in which a
// line ends.
TEST(LineWiseReader, ClassifiesBlocksAsByteByByte) {
    constexpr std::size_t BlockSize = 32;
    // Mostly bytes next to the edges of the classes, now and then any byte,
    // so that lines end anywhere within the block.
    const std::string edges = " !09/:+,-.*a\x7f\x80\xa0\xb0\xff";
    constexpr std::uint64_t AnyByteOnceIn = 40;
    constexpr std::uint64_t Bytes = 256;
    testing::TRandomNumbers random(31415926);
    std::string bytes(LineWiseLookahead + 16, '\0');
    for (int i = 0; i < 2000; ++i) {
        for (char& byte : bytes) {
            byte = random.Next(AnyByteOnceIn) != 0 ? random.Pick(edges)
                                                   : static_cast<char>(random.Next(Bytes));
        }
        for (std::size_t offset = 0; offset < 16; offset += 5) {
            const char* const from = bytes.data() + offset;
            const TByteClasses plain =
                TLineWiseReader::Classify(TLineWiseReader::TWay::PlainBytes, from);
            const auto endsLine = [](char byte) { return static_cast<unsigned char>(byte) < ' '; };
            const auto lineEnd = static_cast<std::size_t>(
                std::find_if(from, from + LineWiseLookahead, endsLine) - from);
            const std::size_t classified =
                std::min<std::size_t>((lineEnd / BlockSize + 1) * BlockSize, LineWiseLookahead);
            const TLineBits mask =
                classified == LineWiseLookahead ? ~TLineBits{} : TLineBits::Below(classified);
            for (const TLineWiseReader::TWay way : TLineWiseReader::WaysAvailable()) {
                const TByteClasses fast = TLineWiseReader::Classify(way, from);
                const auto same = [&](TLineBits a, TLineBits b) {
                    return ((a ^ b) & mask).Empty();
                };
                ASSERT_TRUE(same(plain.Spaces, fast.Spaces));
                ASSERT_TRUE(same(plain.Low, fast.Low));
                ASSERT_TRUE(same(plain.Digits, fast.Digits));
                ASSERT_TRUE(same(plain.Signs, fast.Signs));
                ASSERT_TRUE(same(plain.Dots, fast.Dots));
            }
        }
    }
}

const std::string Plane = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) STONE 0 0 0 1 1\r\n";
const std::string Other = "( -1728 1600 -272 ) ( $1F -0 +7 ) ( 1 2 3 ) *04water1 0 0 0 1.0 x\r";
// A line of more than three 32-byte blocks, its texture after the first 64
// bytes, with numbers of nine digits; and the same with one of ten.
const std::string Long = "( -123456789 987654321 +12345678 ) ( 1 -22 333 ) ( -4444 55555 666666 ) "
                         "SKY_TEXTURE_4 123456789 -16 +0 1.000000 1.000000\r\n";
// Longer than the bytes looked at in one block.
const std::string LongerThanABlock =
    "( -123456789 987654321 +12345678 ) ( 1 -22 333 ) ( -4444 55555 666666 ) "
    "SKY_TEXTURE_OF_A_NAME_THAT_TAKES_MANY_BYTES 123456789 -16 +0 1.000000 1.000000\r\n";
const std::string TenDigits = "( 1234567890 0 0 ) ( 1 -22 333 ) ( -4444 55555 666666 ) "
                              "SKY_TEXTURE_4 12 -16 +0 1.000000 1.000000\r\n";

TEST(LineWiseReader, ReadsBrushesAndTheirTextures) {
    const THeldData data(Plane + Other + Plane + Other + "}\r\n{\r\n" + Plane + Plane + Plane +
                         Plane + Long + "}\r\n}\r\n");
    TLineWiseReader scanner(data.View());
    std::vector<TLineWiseReader::TPlaneTexture> textures;
    ASSERT_TRUE(scanner.BrushBody(textures));
    ASSERT_EQ(4U, textures.size());
    EXPECT_EQ("STONE", textures[0].Name);
    EXPECT_EQ(0U, textures[0].Line);
    EXPECT_EQ(33U, textures[0].Column);
    EXPECT_EQ("*04water1", textures[1].Name);
    EXPECT_EQ(1U, textures[1].Line);
    EXPECT_EQ(45U, textures[1].Column);
    EXPECT_EQ(5U, scanner.LinesRead());
    EXPECT_EQ("}", scanner.LastLine());
    EXPECT_FALSE(scanner.BrushBody(textures));
    ASSERT_TRUE(scanner.BrushStart());
    EXPECT_EQ("{", scanner.LastLine());
    ASSERT_TRUE(scanner.BrushBody(textures));
    EXPECT_EQ(5U, textures.size());
    EXPECT_EQ(10U, textures[4].Line);
    EXPECT_EQ("SKY_TEXTURE_4", textures[4].Name);
    EXPECT_EQ(73U, textures[4].Column);
    EXPECT_EQ(12U, scanner.LinesRead());
    // The entity's "}" starts no brush.
    EXPECT_FALSE(scanner.BrushStart());
    EXPECT_EQ(12U, scanner.LinesRead());
}

TEST(LineWiseReader, ReadsNothingOfABrushOfAnotherShape) {
    const std::vector<std::string> brushes = {
        Plane + Plane + Plane + "}\r\n{\r\n",          // three planes
        Plane + Plane + Plane + Plane + "} \r\n{\r\n", // a blank after the brace
        Plane + Plane + Plane + Plane + "}\n{\r\n",    // a line feed alone
        Plane + Plane + Plane + "\r\n" + Plane + "}\r\n{\r\n",
        Plane + Plane + Plane + Plane + "}\r\n", // the next line is not held yet
        Plane + Plane + Plane + Plane + "}\r",   // nor whether a line feed follows
        Plane + Plane + Plane + Plane.substr(0, Plane.size() - 1),
    };
    for (const std::string& brush : brushes) {
        const THeldData data(brush);
        TLineWiseReader scanner(data.View());
        std::vector<TLineWiseReader::TPlaneTexture> textures;
        EXPECT_FALSE(scanner.BrushBody(textures)) << ::testing::PrintToString(brush);
        EXPECT_TRUE(textures.empty());
        EXPECT_EQ(0U, scanner.LinesRead());
    }
}

// Modern maps: LF line ends, a comment before a brush, and Valve 220 planes,
// one with decimals and longer than the bytes classified at once.
const std::string Valve =
    "( -64 0 16 ) ( 0 -1 16 ) ( 0 0 +17 ) WIZ_1 [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n";
const std::string LongValve =
    "( -1664.0625 1792.0625 -256.0625 ) ( -1663.5 1792.5 -256.5 ) ( -1664.25 1792.5 -255.25 ) "
    "city4_1 [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 0.5 0.5\n";

// A plane line with the given number at the given byte, its texture's name
// made as long as that takes: in the classic shape the y-offset, in the
// Valve 220 shape the offset of the second axis.
std::string PlaneLineWithNumberAt(std::size_t place, const std::string& number, bool valve) {
    const std::string points = "( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) ";
    const std::string before = valve ? " [ 1 0 0 0 ] [ 0 1 0 " : " 0 ";
    const std::string after = valve ? " ] 0 1 1" : " 0 1 1";
    const std::string name(place - points.size() - before.size(), 'w');
    return points + name + before + number + after;
}

// A way that looks at whole lines decides the plane lines of every length at
// once, up to twice the bytes it looks at in one block, and leaves the rest
// to the reading of their tokens; a look that never decided would read the
// same, only slower. The second block goes on from the first: a number
// across the border between them is one number.
TEST(LineWiseReader, LookAtWholeLinesDecidesPlaneLines) {
    constexpr TLineWiseReader::TMapDialect Classic = TLineWiseReader::TMapDialect::Classic;
    constexpr TLineWiseReader::TMapDialect Modern = TLineWiseReader::TMapDialect::Modern;
    const std::string longName(60, 'w');
    const std::size_t border = LineWiseLookahead;
    struct TCase {
        std::string Line;
        TLineWiseReader::TMapDialect Dialect;
        bool Seen;
    };
    const std::vector<TCase> cases = {
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1 1", Classic, true},
        {"( -128 256 -64 ) ( 128 -256 64 ) ( +1 0 -0 ) base_floor -16 8 90 1 1", Classic, true},
        {"( -123456789 2 3 ) ( 4 5 6 ) ( 7 8 9 ) " + longName + " 0 0 0 1 1", Classic, true},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) \"a\" 0 0 0 1 1", Classic, false},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1", Classic, false},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1 1 1", Classic, false},
        {"( 1 2- 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1 1", Classic, false},
        // Decimals are numbers in modern maps only.
        {"( 1.5 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1 1", Classic, false},
        {"( 1.5 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a 0 0 0 1 1", Modern, true},
        {"( -1664.0625 .5 -.5 ) ( +4.0 5 6 ) ( 7 8 9 ) a 0 0 0 1 1", Modern, true},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 0.5 0.5", Modern, true},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a [ 0 1 0 0 ] [ 0 0 -1 1.2.5 ] 0 0.5 0.5", Modern, false},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a [ 0 1 0 0 ] [ 0 0 -1 1.-5 ] 0 0.5 0.5", Modern, false},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a [ 0 1 0 0 ] [ 0 0 -1 . ] 0 0.5 0.5", Modern, false},
        {"( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) a [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1", Classic, false},
        // Longer than one block: nine digits across the border, but not ten;
        // one point on either side of it, but not two in one number.
        {PlaneLineWithNumberAt(border - 4, "123456789", false), Classic, true},
        {PlaneLineWithNumberAt(border - 4, "1234567890", false), Classic, false},
        {PlaneLineWithNumberAt(border - 2, "1.5", true), Modern, true},
        {PlaneLineWithNumberAt(border - 2, "12.5", true), Modern, true},
        {PlaneLineWithNumberAt(border - 2, "1.2.5", true), Modern, false},
        {PlaneLineWithNumberAt(border + 60, "1.25", true), Modern, true},
        {PlaneLineWithNumberAt(border + 60, "1..25", true), Modern, false},
        {PlaneLineWithNumberAt(border + 60, "1.25", true) + " 1", Modern, false},
        {PlaneLineWithNumberAt(border + 60, "1.2-5", true), Modern, false},
        // Longer than two blocks: left to the reading of the tokens.
        {PlaneLineWithNumberAt(2 * border + 10, "1", true), Modern, false},
    };
    for (const TLineWiseReader::TWay way : TLineWiseReader::WaysAvailable()) {
        if (way != TLineWiseReader::TWay::Avx2 && way != TLineWiseReader::TWay::Neon) {
            continue;
        }
        for (const TCase& test : cases) {
            const THeldData data(test.Line + "\n");
            EXPECT_EQ(test.Seen,
                      TLineWiseReader::SeesPlaneLine(way, data.View().Text, test.Dialect))
                << test.Line;
        }
    }
}

constexpr TLineWiseReader::TMapDialect Modern = TLineWiseReader::TMapDialect::Modern;

TEST(LineWiseReader, ReadsModernBrushesAndPassesOverCommentLines) {
    const THeldData data(Valve + LongValve + Plane + Valve + "}\n// brush 1\n//\n{\n" + Valve +
                         Valve + Valve + LongValve + "}\n// entity 1\n{\n");
    TLineWiseReader reader(data.View(TLineEnds::CarriageReturnOrLineFeed), Modern);
    std::vector<TLineWiseReader::TPlaneTexture> textures;
    ASSERT_TRUE(reader.BrushBody(textures));
    ASSERT_EQ(4U, textures.size());
    EXPECT_EQ("city4_1", textures[1].Name);
    EXPECT_EQ(90U, textures[1].Column);
    EXPECT_EQ("STONE", textures[2].Name);
    ASSERT_TRUE(reader.BrushStart());
    EXPECT_EQ(8U, reader.LinesRead());
    EXPECT_EQ("{", reader.LastLine());
    ASSERT_TRUE(reader.BrushBody(textures));
    EXPECT_EQ(11U, textures[3].Line);
    // A comment not followed by a brush is left to the lexer.
    EXPECT_FALSE(reader.BrushStart());
    EXPECT_EQ(13U, reader.LinesRead());
    EXPECT_EQ("}", reader.LastLine());
    // A classic map has neither LF line ends nor Valve planes.
    TLineWiseReader classic(data.View());
    EXPECT_FALSE(classic.BrushBody(textures));
}

// All that a way reads of the data, brush by brush, as text.
std::string
ReadingOf(const std::string& text, TLineWiseReader::TWay way,
          TLineWiseReader::TMapDialect dialect = TLineWiseReader::TMapDialect::Classic) {
    const THeldData data(text);
    TLineWiseReader reader(data.View(dialect == Modern ? TLineEnds::CarriageReturnOrLineFeed
                                                       : TLineEnds::CarriageReturn),
                           dialect, way);
    std::vector<TLineWiseReader::TPlaneTexture> textures;
    std::string reading;
    for (bool more = true; more;) {
        more = reader.BrushBody(textures);
        for (const TLineWiseReader::TPlaneTexture& texture : textures) {
            reading += std::string(texture.Name) + " " + std::to_string(texture.Line) + " " +
                       std::to_string(texture.Column) + "\n";
        }
        more = reader.BrushStart() || more;
        reading += std::to_string(reader.LinesRead()) + " " + std::string(reader.LastLine()) + "\n";
    }
    return reading;
}

TEST(LineWiseReader, ReadsTheSameInEveryWay) {
    const std::string brushes = Plane + Other + Plane + Long + "}\r\n{\r\n" + Plane + Long + Other +
                                TenDigits + "}\r\n{\r\n" + Other + LongerThanABlock + Other +
                                Other + "}\r\n}\r\n";
    const std::string bytes = std::string(" \t\r\n0-+$\"/{}()a.9") + '\0' + '\x80';
    constexpr TLineWiseReader::TWay Plain = TLineWiseReader::TWay::PlainBytes;
    for (const TLineWiseReader::TWay way : TLineWiseReader::WaysAvailable()) {
        testing::TRandomChanges changes(bytes, 1618033988);
        ASSERT_EQ(ReadingOf(brushes, Plain), ReadingOf(brushes, way));
        for (int i = 0; i < 3000; ++i) {
            const std::string changed = changes.Change(brushes);
            ASSERT_EQ(ReadingOf(changed, Plain), ReadingOf(changed, way))
                << ::testing::PrintToString(changed);
        }
    }
}

TEST(LineWiseReader, ReadsModernMapsTheSameInEveryWay) {
    const std::string brushes = Valve + LongValve + Plane + Valve + "}\n// brush\n{\n" + Valve +
                                Other + LongValve + Valve + "}\n{\n" + LongValve + Valve + Valve +
                                Valve + "}\n}\n";
    const std::string bytes = std::string(" \t\r\n0-+.e$\"/{}()[]a9") + '\0' + '\x80';
    constexpr TLineWiseReader::TWay Plain = TLineWiseReader::TWay::PlainBytes;
    for (const TLineWiseReader::TWay way : TLineWiseReader::WaysAvailable()) {
        testing::TRandomChanges changes(bytes, 1732050807);
        ASSERT_EQ(ReadingOf(brushes, Plain, Modern), ReadingOf(brushes, way, Modern));
        for (int i = 0; i < 3000; ++i) {
            const std::string changed = changes.Change(brushes);
            ASSERT_EQ(ReadingOf(changed, Plain, Modern), ReadingOf(changed, way, Modern))
                << ::testing::PrintToString(changed);
        }
    }
}

} // namespace
} // namespace kestrelx
