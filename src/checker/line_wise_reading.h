// The line-wise reading of a brush, written once over a way of classifying
// bytes (byte_classes.h). Included only by the files of the ways, each of
// which builds it over its own classification, inlined into one function
// built for its instruction set.
#pragma once

#include "checker/byte_classes.h"
#include "checker/integer_text.h"
#include "checker/line_wise_reader.h"
#include "checker/plane_line_shape.h"
#include "common/line_masks.h"
#include "lexer/lexical_analyser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrelx {

using TLinesHeld = TLexicalAnalyser::TLinesHeld;
using TPlaneTexture = TLineWiseReader::TPlaneTexture;

using TMapDialect = TLineWiseReader::TMapDialect;

// The entry of each way, defined in its file, chosen by line_wise_reader.cpp.
bool ReadBrushBodyInPlainBytes(const TLinesHeld& lines, TMapDialect dialect,
                               TLineWiseReader::TPlace& place,
                               std::vector<TPlaneTexture>& textures);
TByteClasses ClassifyInPlainBytes(const char* bytes);
bool ReadBrushBodyInSse2(const TLinesHeld& lines, TMapDialect dialect,
                         TLineWiseReader::TPlace& place, std::vector<TPlaneTexture>& textures);
TByteClasses ClassifyInSse2(const char* bytes);
// Whether the processor has what the 32-byte way needs.
bool ProcessorRunsAvx2Way();
bool ReadBrushBodyInAvx2(const TLinesHeld& lines, TMapDialect dialect,
                         TLineWiseReader::TPlace& place, std::vector<TPlaneTexture>& textures);
TByteClasses ClassifyInAvx2(const char* bytes);
bool SeesPlaneLineInAvx2(std::string_view data, TMapDialect dialect);
bool ReadBrushBodyInNeon(const TLinesHeld& lines, TMapDialect dialect,
                         TLineWiseReader::TPlace& place, std::vector<TPlaneTexture>& textures);
TByteClasses ClassifyInNeon(const char* bytes);
bool SeesPlaneLineInNeon(std::string_view data, TMapDialect dialect);

namespace line_wise_detail {

// A brush has four planes or more.
constexpr std::size_t MinimumPlanes = 4;

// Where each token of a line starts, and after the last one where a token
// after it would start. No two spaces touch in a plane line, so at most half
// its bytes start tokens.
using TTokenStart = std::uint8_t;
using TTokenStarts = std::array<TTokenStart, LineWiseLookahead / 2 + 2>;

// A line holding only the brace, at the given place: the place of the next line.
inline bool BraceLine(const TLinesHeld& lines, std::size_t begin, char brace, std::size_t& next) {
    if (begin >= lines.Text.size() || lines.Text[begin] != brace) {
        return false;
    }
    next = lines.NextLineAfter(begin + 1);
    return next != 0;
}

// A line that starts with two slashes is a comment from its start to its end,
// which the lexer passes over whole: the place of the next line.
inline bool CommentLine(const TLinesHeld& lines, std::size_t begin, std::size_t& next) {
    if (begin + 1 >= lines.Text.size() || lines.Text[begin] != '/' ||
        lines.Text[begin + 1] != '/') {
        return false;
    }
    next = lines.NextLineAfter(lines.LineEndFrom(begin + 2));
    return next != 0;
}

// What a look at a whole plane line tells: a plane line, or none, or neither
// for sure (a number that the look does not vouch for, such as hexadecimal
// text, a long integer or an exponent; a quote or slash in a texture or
// flag), which the reading of its tokens then decides; or a line longer than
// the bytes looked at.
enum class TPlaneLineLook { Plane, NotPlane, Unsure, Long };

struct TPlaneLineSight {
    std::size_t Length = 0;
    std::size_t TextureStart = 0;
    std::size_t TextureLength = 0;
};

// Whether a number holds two decimal points. Adding the points to the bytes
// of the tokens carries from each number's first point through the rest of
// the number to the space after it, so that a second point in the same
// number is one that a carry reaches. The carry out of the block is carried
// into the next one.
inline bool HasTwoPointsInANumber(TLineBits tokenBytes, TLineBits points, std::uint64_t& carry) {
    const auto add = [&carry](std::uint64_t bytes, std::uint64_t marks) {
        const std::uint64_t sum = bytes + marks + carry;
        carry = ((bytes & marks) | ((bytes | marks) & ~sum)) >> (WordBits - 1);
        return sum ^ bytes ^ marks;
    };
    const std::uint64_t low = add(tokenBytes.Low, points.Low);
    const std::uint64_t high = add(tokenBytes.High, points.High);
    return ((TLineBits{low, high}) & points).Empty() == false;
}

// The numbers of the bytes of a line looked at (those in inLine) as Num
// wants them, beyond what each byte shows: in classic maps, integer text
// that no limit can reject, no more than nine digits in a row; in modern
// maps, decimal text, of any length, at most one point in each number.
template <TMapDialect Dialect>
inline bool AreNumbersLookedAt(const TLineLook& look, TLineBits inLine, std::uint64_t& carry) {
    if constexpr (Dialect == TMapDialect::Modern) {
        return !HasTwoPointsInANumber(inLine & ~look.Spaces, look.NumberPoints & inLine, carry);
    } else {
        return !HasTenInARow(look.NumberDigits & inLine);
    }
}

// What a look at a line in one block tells. A line of more tokens than a
// plane line's comes out as no plane line by its count of spaces, whatever
// kinds its later bytes were given.
template <class TShape, TMapDialect Dialect>
inline TPlaneLineLook ConcludeLook(const char* line, const TLineLook& look,
                                   TPlaneLineSight& sight) {
    // The line ends at the first byte up to the blank that is not a space.
    const TLineBits ends = look.Low & ~look.Spaces;
    std::size_t length = 0;
    if (!ends.FindFirst(length)) {
        return TPlaneLineLook::Long;
    }
    const TLineBits inLine = TLineBits::Below(length);
    // Whether the byte after it ends the line, NextLineAfter tells.
    if (length == 0 || (look.Spaces & inLine).Count() != TShape::SpaceCount) {
        return TPlaneLineLook::NotPlane;
    }
    // Every byte as its token wants it, and the numbers as Num wants them.
    const TLineBits wrong = inLine & ~look.Good;
    std::uint64_t carry = 0;
    if (line[0] == ' ' || !wrong.Empty() || !AreNumbersLookedAt<Dialect>(look, inLine, carry)) {
        return TPlaneLineLook::Unsure;
    }
    sight.Length = length;
    sight.TextureStart = look.Texture.First() + 1;
    sight.TextureLength = look.Texture.Count() - 1;
    return TPlaneLineLook::Plane;
}

// What a look at a line in two blocks tells: one that the first block holds
// no end of, and in which the second block goes on counting the tokens.
template <class TShape, TMapDialect Dialect>
inline TPlaneLineLook ConcludeLongLook(const char* line, const TLineLook& first,
                                       const TLineLook& second, TPlaneLineSight& sight) {
    const TLineBits ends = second.Low & ~second.Spaces;
    std::size_t secondLength = 0;
    if (!ends.FindFirst(secondLength)) {
        return TPlaneLineLook::Long;
    }
    const TLineBits inSecond = TLineBits::Below(secondLength);
    if (first.Spaces.Count() + (second.Spaces & inSecond).Count() != TShape::SpaceCount) {
        return TPlaneLineLook::NotPlane;
    }
    const TLineBits wrong = ~first.Good | (inSecond & ~second.Good);
    std::uint64_t carry = 0;
    const bool numbers = AreNumbersLookedAt<Dialect>(first, ~TLineBits{}, carry) &&
                         AreNumbersLookedAt<Dialect>(second, inSecond, carry);
    // Nine digits in a row may stand on either side of the blocks' border.
    constexpr unsigned HalfWord = WordBits / 2;
    const TLineBits acrossBorder = {(first.NumberDigits.High >> HalfWord) |
                                        ((second.NumberDigits & inSecond).Low << HalfWord),
                                    0};
    const bool acrossBorderTooLong = Dialect == TMapDialect::Classic && HasTenInARow(acrossBorder);
    if (line[0] == ' ' || !wrong.Empty() || !numbers || acrossBorderTooLong) {
        return TPlaneLineLook::Unsure;
    }
    const TLineBits secondTexture = second.Texture & inSecond;
    sight.Length = LineWiseLookahead + secondLength;
    sight.TextureStart = (first.Texture.Empty() ? LineWiseLookahead + secondTexture.First()
                                                : first.Texture.First()) +
                         1;
    sight.TextureLength = first.Texture.Count() + secondTexture.Count() - 1;
    return TPlaneLineLook::Plane;
}

// A look at the line at a place, of which the given count of bytes are data:
// in one block, or in two when the data goes on past the first, so that the
// second block starts within the data and lies within the bytes that may be
// read.
template <class TShape, TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline TPlaneLineLook
LookAtPlaneLineByItsRules(const char* line, std::size_t data, TPlaneLineSight& sight) {
    const TLineLook first = TBytes::template LookAtLine<TShape, Dialect>(line, 0);
    const TPlaneLineLook look = ConcludeLook<TShape, Dialect>(line, first, sight);
    if (look != TPlaneLineLook::Long || data <= LineWiseLookahead) {
        return look;
    }
    const std::size_t spaces = first.Spaces.Count();
    if (spaces > TShape::SpaceCount) {
        return TPlaneLineLook::NotPlane;
    }
    const TLineLook second = TBytes::template LookAtLine<TShape, Dialect>(
        line + LineWiseLookahead, static_cast<std::uint8_t>(spaces));
    return ConcludeLongLook<TShape, Dialect>(line, first, second, sight);
}

// Most plane lines of modern maps hold whole numbers only, as those of
// classic maps do, and a look by the classic rules costs less than one by
// the modern rules, which must mark the decimal points too. A line of a
// modern map is therefore looked at by the classic rules first: a line
// that they see as a plane line, or as none, is so by the modern rules too,
// as a short whole number is decimal text and the tokens are counted alike.
// Only a line they are unsure of, or that is longer than one block, is
// looked at again by the modern rules.
template <class TShape, TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline TPlaneLineLook LookAtPlaneLine(const char* line, std::size_t data,
                                                             TPlaneLineSight& sight) {
    if constexpr (Dialect == TMapDialect::Modern) {
        constexpr TMapDialect Classic = TMapDialect::Classic;
        const TPlaneLineLook look = ConcludeLook<TShape, Classic>(
            line, TBytes::template LookAtLine<TShape, Classic>(line, 0), sight);
        if (look == TPlaneLineLook::Plane || look == TPlaneLineLook::NotPlane) {
            return look;
        }
    }
    return LookAtPlaneLineByItsRules<TShape, Dialect, TBytes>(line, data, sight);
}

// Writes the place after each of the first marks of the word, from the given
// place on, in one run of steps without a test between them. A word without
// marks left gives a place of 65 or more, written to no purpose.
template <std::size_t... Step>
[[gnu::always_inline]] inline void WritePlacesAfter(std::uint64_t marks, std::size_t firstPlace,
                                                    TTokenStart* places,
                                                    std::index_sequence<Step...>) {
    ((places[Step] =
          static_cast<TTokenStart>(firstPlace + static_cast<unsigned>(std::countr_zero(marks))),
      marks &= marks - 1),
     ...);
}

// With an instruction that counts them, the places after the spaces are
// written without a test per space, whose outcome would vary from line to
// line with the number of spaces in each word: the first word's places for
// as many spaces as a plane line has, then the second word's over the
// first's surplus.
template <class TShape>
[[gnu::always_inline]] inline bool PlacesAfterSpacesCounted(TLineBits spaces,
                                                            TTokenStarts& starts) {
    constexpr std::size_t SecondWordMostly = 8;
    const auto firstWordSpaces = static_cast<std::size_t>(std::popcount(spaces.Low));
    const auto secondWordSpaces = static_cast<std::size_t>(std::popcount(spaces.High));
    if (firstWordSpaces + secondWordSpaces != TShape::SpaceCount) {
        return false;
    }
    WritePlacesAfter(spaces.Low, 1, &starts[1], std::make_index_sequence<TShape::SpaceCount>{});
    TTokenStart* second = &starts[1 + firstWordSpaces];
    WritePlacesAfter(spaces.High, WordBits + 1, second,
                     std::make_index_sequence<SecondWordMostly>{});
    if (secondWordSpaces > SecondWordMostly) {
        // Long numbers or names early in the line: rare.
        std::uint64_t bits = spaces.High;
        for (std::size_t i = 0; i < secondWordSpaces; ++i) {
            second[i] = static_cast<TTokenStart>(WordBits + 1 +
                                                 static_cast<unsigned>(std::countr_zero(bits)));
            bits &= bits - 1;
        }
    }
    return true;
}

// Without it, a test per space.
template <class TShape>
[[gnu::always_inline]] inline bool PlacesAfterSpacesOneByOne(TLineBits spaces,
                                                             TTokenStarts& starts) {
    TTokenStart* place = &starts[1];
    const std::uint64_t words[2] = {spaces.Low, spaces.High};
    for (std::size_t word = 0; word < 2; ++word) {
        const auto firstPlace = static_cast<TTokenStart>(word * WordBits + 1);
        for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
            *place++ = static_cast<TTokenStart>(firstPlace + std::countr_zero(bits));
        }
    }
    return place == &starts[TShape::TokenCount];
}

// The bytes of the numbers of a line, with the spaces between those that
// follow each other.
template <class TShape>
[[gnu::always_inline]] inline TLineBits NumberBytes(const TTokenStarts& starts) {
    // The runs follow each other, so the bytes below their ends less those
    // below their starts are the bytes below each boundary, taken in turn.
    TLineBits numbers;
    for (const typename TShape::TRun run : TShape::NumberRuns) {
        numbers = numbers ^ TLineBits::Below(starts[run.First]) ^
                  TLineBits::Below(starts[run.Last + 1] - 1u);
    }
    return numbers;
}

// The signs of the numbers that begin their token.
inline TLineBits LeadingSigns(const TByteClasses& classes, TLineBits numbers) {
    return classes.Signs & numbers & (classes.Spaces.Later() | TLineBits::Below(1));
}

// The test of integer text, the numbers of classic maps: true when every
// number is a decimal of at most nine digits, which no limit of integer text
// can reject, each byte a digit but for a sign that begins the token and is
// followed by a digit. Tested on all of them at once; else each number as
// integer text.
template <class TShape>
[[gnu::always_inline]] inline bool AreShortDecimals(const TByteClasses& classes,
                                                    const TTokenStarts& starts) {
    const TLineBits numbers = NumberBytes<TShape>(starts);
    const TLineBits signs = LeadingSigns(classes, numbers);
    const TLineBits others = numbers & ~classes.Digits & ~classes.Spaces & ~signs;
    const TLineBits signAlone = signs.Later() & ~classes.Digits;
    return (others | signAlone).Empty() && !HasTenInARow(classes.Digits & numbers);
}

// The test of modern maps' numbers, where decimal text counts too and has no
// limit: true when every number is digits with at most one decimal point
// among them and perhaps a sign before them. Each byte a digit or a point
// but for a sign that begins the token and is followed by either, no point
// without a digit beside it (no number of a point alone) and no two points
// without a space between them. Else, as for an exponent, each number is
// tested alone.
template <class TShape>
[[gnu::always_inline]] inline bool AreDecimalsWithPoints(const TByteClasses& classes,
                                                         const TTokenStarts& starts) {
    const TLineBits numbers = NumberBytes<TShape>(starts);
    const TLineBits signs = LeadingSigns(classes, numbers);
    const TLineBits digitsOrDots = classes.Digits | classes.Dots;
    const TLineBits others = numbers & ~digitsOrDots & ~classes.Spaces & ~signs;
    const TLineBits signAlone = signs.Later() & ~digitsOrDots;
    TLineBits dots = classes.Dots & numbers;
    const TLineBits dotAlone = dots & ~classes.Digits.Later() & ~classes.Digits.Earlier(1);
    if (!(others | signAlone | dotAlone).Empty()) {
        return false;
    }
    std::size_t previous = 0;
    if (!dots.FindFirst(previous)) {
        return true;
    }
    dots = dots.WithoutFirst();
    for (std::size_t dot = 0; dots.FindFirst(dot); dots = dots.WithoutFirst()) {
        if ((classes.Spaces & TLineBits::Between(previous, dot)).Empty()) {
            return false;
        }
        previous = dot;
    }
    return true;
}

// Whether one number is what Num accepts in the dialect. A modern map's
// numbers are nearly all decimal text, asked first.
template <TMapDialect Dialect> inline bool IsNumberText(std::string_view text) {
    if constexpr (Dialect == TMapDialect::Modern) {
        return IsDecimalText(text) || integer_text_detail::IsIntegerTextInFull(text);
    } else {
        return IsIntegerText(text);
    }
}

template <class TShape, TMapDialect Dialect>
[[gnu::always_inline]] inline bool AreNumbers(const char* line, const TByteClasses& classes,
                                              const TTokenStarts& starts) {
    if constexpr (Dialect == TMapDialect::Modern) {
        if (AreDecimalsWithPoints<TShape>(classes, starts)) {
            return true;
        }
    } else if (AreShortDecimals<TShape>(classes, starts)) {
        return true;
    }
    // Hexadecimal text, long numbers and exponents are rare, but numbers all the same.
    for (const std::size_t token : TShape::Numbers) {
        const std::size_t length = std::size_t{starts[token + 1]} - starts[token] - 1;
        if (!IsNumberText<Dialect>({line + starts[token], length})) {
            return false;
        }
    }
    return true;
}

// The brackets stand alone, and the plain tokens start as plain ones (a
// quote starts a quoted token, a slash perhaps a comment).
template <class TShape>
[[gnu::always_inline]] inline bool AreShapedTokens(const char* line, const TTokenStarts& starts) {
    bool isPlane = true;
    for (const std::size_t token : TShape::Symbols) {
        // Both tested, without a branch between: they nearly always hold.
        const bool alone = starts[token + 1] - starts[token] == 2;
        const bool symbolic = line[starts[token]] == static_cast<char>(TShape::TokenKinds[token]);
        isPlane &= alone & symbolic;
    }
    for (const std::size_t token : TShape::PlainTokens) {
        isPlane &= !lexer_detail::IsSpecialStart(line[starts[token]]);
    }
    return isPlane;
}

// Whether a token is of the kind given, the kind known when it is built.
template <TPlaneToken Kind, TMapDialect Dialect>
[[gnu::always_inline]] inline bool IsTokenOfKind(std::string_view token) {
    if constexpr (plane_line_shape_detail::IsSymbol(Kind)) {
        return token.size() == 1 && token[0] == static_cast<char>(Kind);
    } else if constexpr (plane_line_shape_detail::IsPlain(Kind)) {
        return !lexer_detail::IsSpecialStart(token[0]);
    } else {
        return IsNumberText<Dialect>(token);
    }
}

// Each token, from its start to the space after it, of the kind that the
// shape gives it.
template <class TShape, TMapDialect Dialect, std::size_t... Token>
[[gnu::always_inline]] inline bool AreTokensOfShape(const char* line, const std::size_t* starts,
                                                    std::index_sequence<Token...>) {
    return (IsTokenOfKind<TShape::TokenKinds[Token], Dialect>(
                {line + starts[Token], starts[Token + 1] - starts[Token] - 1}) &&
            ...);
}

// A plane line longer than the bytes classified at once, as the Valve 220
// planes of modern maps with decimals often are, and up to twice as long:
// classified in two blocks, its tokens found by its spaces and each tested
// alone by its kind.
template <class TShape, TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline bool LongPlaneLine(const TLinesHeld& lines, std::size_t begin,
                                                 TPlaneTexture& texture, std::size_t& next) {
    constexpr std::size_t LastOfFirst = LineWiseLookahead - 1;
    // The first block holds no line end: the second must begin within the
    // data, so that it lies within the bytes that may be read.
    if (lines.Text.size() - begin <= LineWiseLookahead) {
        return false;
    }
    const char* line = lines.Text.data() + begin;
    const TByteClasses first = TBytes::Classify(line);
    const TByteClasses second = TBytes::Classify(line + LineWiseLookahead);
    std::size_t secondLength = 0;
    if (!(second.Low & ~second.Spaces).FindFirst(secondLength)) {
        return false;
    }
    const std::size_t length = LineWiseLookahead + secondLength;
    const TLineBits firstSpaces = first.Spaces;
    const TLineBits secondSpaces = second.Spaces & TLineBits::Below(secondLength);
    // Two spaces in a row, or one at either end, would make an empty token.
    const bool doubled = !(firstSpaces & firstSpaces.Earlier(1)).Empty() ||
                         !(secondSpaces & secondSpaces.Earlier(1)).Empty() ||
                         (line[LastOfFirst] == ' ' && line[LineWiseLookahead] == ' ');
    if (firstSpaces.Count() + secondSpaces.Count() != TShape::SpaceCount || doubled ||
        line[0] == ' ' || line[length - 1] == ' ') {
        return false;
    }
    next = lines.NextLineAfter(begin + length);
    if (next == 0) {
        return false;
    }
    std::array<std::size_t, TShape::TokenCount + 1> starts{};
    std::size_t* start = &starts[1];
    const std::uint64_t words[4] = {firstSpaces.Low, firstSpaces.High, secondSpaces.Low,
                                    secondSpaces.High};
    for (std::size_t word = 0; word < 4; ++word) {
        for (std::uint64_t bits = words[word]; bits != 0; bits &= bits - 1) {
            *start++ = word * WordBits + 1 + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    starts[TShape::TokenCount] = length + 1;
    if (!AreTokensOfShape<TShape, Dialect>(line, starts.data(),
                                           std::make_index_sequence<TShape::TokenCount>{})) {
        return false;
    }
    const std::size_t textureStart = starts[TShape::TextureToken];
    texture.Name = {line + textureStart, starts[TShape::TextureToken + 1] - textureStart - 1};
    texture.Column = static_cast<std::int64_t>(textureStart) + 1;
    return true;
}

// A plane line read by the classes of its bytes: its tokens found by its
// spaces, then tested by the kind of each.
template <class TShape, TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline bool PlaneLineByClasses(const TLinesHeld& lines, std::size_t begin,
                                                      TPlaneTexture& texture, std::size_t& next) {
    const char* line = lines.Text.data() + begin;
    const TByteClasses classes = TBytes::Classify(line);
    // The line ends at the first byte up to the blank that is not a space,
    // which must end the line: no tab, line feed or control character stands
    // in a plane line.
    const TLineBits ends = classes.Low & ~classes.Spaces;
    std::size_t length = 0;
    if (!ends.FindFirst(length)) {
        return LongPlaneLine<TShape, Dialect, TBytes>(lines, begin, texture, next);
    }
    const TLineBits spaces = classes.Spaces & TLineBits::Below(length);
    // Two spaces in a row, or one at either end, would make an empty token.
    const bool doubled = !(spaces & spaces.Earlier(1)).Empty();
    next = lines.NextLineAfter(begin + length);
    if (next == 0 || doubled || length == 0 || line[0] == ' ' || line[length - 1] == ' ') {
        return false;
    }
    TTokenStarts starts;
    starts[0] = 0;
    bool placed = false;
    if constexpr (TBytes::CountsBits) {
        placed = PlacesAfterSpacesCounted<TShape>(spaces, starts);
    } else {
        placed = PlacesAfterSpacesOneByOne<TShape>(spaces, starts);
    }
    if (!placed) {
        return false;
    }
    starts[TShape::TokenCount] = static_cast<TTokenStart>(length + 1);
    if (!AreShapedTokens<TShape>(line, starts) ||
        !AreNumbers<TShape, Dialect>(line, classes, starts)) {
        return false;
    }
    const std::size_t textureStart = starts[TShape::TextureToken];
    texture.Name = {line + textureStart, starts[TShape::TextureToken + 1] - textureStart - 1u};
    texture.Column = static_cast<std::int64_t>(textureStart) + 1;
    return true;
}

// Whether a way that looks at whole lines sees at once that the data starts
// with a plane line: of the classic shape in classic maps, of either shape
// in modern ones.
template <class TBytes>
[[gnu::always_inline]] inline bool SeesPlaneLine(std::string_view data, TMapDialect dialect) {
    TPlaneLineSight sight;
    const auto sees = [](TPlaneLineLook look) { return look == TPlaneLineLook::Plane; };
    if (dialect == TMapDialect::Classic) {
        return sees(LookAtPlaneLine<TQuakePlaneLine, TMapDialect::Classic, TBytes>(
            data.data(), data.size(), sight));
    }
    return sees(LookAtPlaneLine<TValvePlaneLine, TMapDialect::Modern, TBytes>(
               data.data(), data.size(), sight)) ||
           sees(LookAtPlaneLine<TQuakePlaneLine, TMapDialect::Modern, TBytes>(data.data(),
                                                                              data.size(), sight));
}

// A plane line at the given place: its texture and the place of the next
// line. A way that looks at whole lines decides most lines at once; a line
// longer than it looks at is no plane line, as the reading of its classes
// would find too.
template <class TShape, TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline bool PlaneLine(const TLinesHeld& lines, std::size_t begin,
                                             TPlaneTexture& texture, std::size_t& next) {
    if (begin >= lines.Text.size()) {
        return false;
    }
    if constexpr (TBytes::LooksAtWholeLines) {
        const char* line = lines.Text.data() + begin;
        TPlaneLineSight sight;
        switch (LookAtPlaneLine<TShape, Dialect, TBytes>(line, lines.Text.size() - begin, sight)) {
        case TPlaneLineLook::NotPlane:
        case TPlaneLineLook::Long:
            return false;
        case TPlaneLineLook::Plane:
            texture.Name = {line + sight.TextureStart, sight.TextureLength};
            texture.Column = static_cast<std::int64_t>(sight.TextureStart) + 1;
            next = lines.NextLineAfter(begin + sight.Length);
            return next != 0;
        case TPlaneLineLook::Unsure:
            break;
        }
    }
    return PlaneLineByClasses<TShape, Dialect, TBytes>(lines, begin, texture, next);
}

// A plane line of either shape of modern maps. Not a lambda: that would not
// be built for the instruction set of the way's function.
template <class TBytes>
[[gnu::always_inline]] inline bool PlaneLineOfShape(bool valve, const TLinesHeld& lines,
                                                    std::size_t begin, TPlaneTexture& texture,
                                                    std::size_t& next) {
    constexpr TMapDialect Modern = TMapDialect::Modern;
    return valve ? PlaneLine<TValvePlaneLine, Modern, TBytes>(lines, begin, texture, next)
                 : PlaneLine<TQuakePlaneLine, Modern, TBytes>(lines, begin, texture, next);
}

// A plane line of a classic map has the classic shape; one of a modern map
// may have either, tried first in the shape of the plane line before it.
template <TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline bool PlaneLineOfDialect(const TLinesHeld& lines, std::size_t begin,
                                                      bool& valveFirst, TPlaneTexture& texture,
                                                      std::size_t& next) {
    if constexpr (Dialect == TMapDialect::Classic) {
        return PlaneLine<TQuakePlaneLine, Dialect, TBytes>(lines, begin, texture, next);
    } else {
        // Both shapes start with a point; the brush's "}" line is of neither.
        if (begin >= lines.Text.size() || lines.Text[begin] != '(') {
            return false;
        }
        if (PlaneLineOfShape<TBytes>(valveFirst, lines, begin, texture, next)) {
            return true;
        }
        if (PlaneLineOfShape<TBytes>(!valveFirst, lines, begin, texture, next)) {
            valveFirst = !valveFirst;
            return true;
        }
        return false;
    }
}

// The lines of a brush that follow its "{" line: four or more plane lines and
// a "}" line. False, with nothing read, for anything else.
template <TMapDialect Dialect, class TBytes>
[[gnu::always_inline]] inline bool BrushBodyOfDialect(const TLinesHeld& lines,
                                                      TLineWiseReader::TPlace& place,
                                                      std::vector<TPlaneTexture>& textures) {
    // A copy, which the writes to the textures cannot change.
    const TLinesHeld held = lines;
    textures.clear();
    std::size_t at = place.Next;
    std::size_t line = place.LinesRead;
    TPlaneTexture texture{};
    std::size_t next = 0;
    while (PlaneLineOfDialect<Dialect, TBytes>(held, at, place.ValveFirst, texture, next)) {
        texture.Line = held.FirstLineNumber + static_cast<std::int64_t>(line++);
        textures.push_back(texture);
        at = next;
    }
    if (textures.size() < MinimumPlanes || !BraceLine(held, at, '}', next)) {
        textures.clear();
        return false;
    }
    place = {next, line + 1, at, place.ValveFirst};
    return true;
}

template <class TBytes>
[[gnu::always_inline]] inline bool BrushBody(const TLinesHeld& lines, TMapDialect dialect,
                                             TLineWiseReader::TPlace& place,
                                             std::vector<TPlaneTexture>& textures) {
    return dialect == TMapDialect::Modern
               ? BrushBodyOfDialect<TMapDialect::Modern, TBytes>(lines, place, textures)
               : BrushBodyOfDialect<TMapDialect::Classic, TBytes>(lines, place, textures);
}

} // namespace line_wise_detail

} // namespace kestrelx
