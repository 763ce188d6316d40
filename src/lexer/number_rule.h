// The number rule of the map: which tokens are numbers in each dialect, and
// the value of a number, as the plane rules of a brush compute with it. The
// class that stage 1 of the reading gives a token (reading/token_index.h)
// decides most tokens at once; the full test of the text runs only where it
// cannot.
#pragma once

#include "common/map_dialect.h"
#include "reading/token_index.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrelx {

// True for the whole numbers of the map: an optional sign and decimal digits
// within 32 bits (but not -2147483648), or "$" and hexadecimal digits up to
// FFFFFFFF, after any leading spaces.
bool IsIntegerText(std::string_view text);

// True for the decimal numbers that today's editors write: an optional sign,
// decimal digits with at most one "." among them (at least one digit in all),
// then perhaps an exponent ("e" or "E", an optional sign and digits). No range
// limit.
bool IsDecimalText(std::string_view text);

// The full test of a token's text of the given class: a number of a classic
// map is integer text, one of a modern map integer text or decimal text.
template <TMapDialect Dialect> bool IsNumberText(std::string_view text, TTokenClass tokenClass);

// Whether the token of the given class is a number of the dialect;
// firstByte() and text() give its first byte and its text, which the usual
// numbers never need.
template <TMapDialect Dialect, typename TFirstByte, typename TText>
[[gnu::always_inline]] inline bool IsNumber(TTokenClass tokenClass, TFirstByte firstByte,
                                            TText text) {
    if constexpr (Dialect == TMapDialect::Modern) {
        if (tokenClass <= TTokenClass::Decimal) {
            return true;
        }
        // Of the other classes only "$" text is a number: the token after a
        // plane's flags, a bracket mostly, is told at once.
        if (tokenClass > TTokenClass::Other ||
            (tokenClass == TTokenClass::Other && firstByte() != '$')) {
            return false;
        }
    } else if (tokenClass == TTokenClass::Digits) {
        // Digits of a classic map are short enough to be within every limit.
        return true;
    }
    return IsNumberText<Dialect>(text(), tokenClass);
}

// The value of a text that is a number by the rules of either dialect.
// Integer text is its whole value, "$" text its hexadecimal value (0 to
// 4294967295), decimal text the nearest binary64 value. A decimal beyond the
// largest finite value is infinity, and one below the smallest nonzero value
// is zero, each with the text's sign. Any other text is NaN, which no plane
// rule judges.
double NumberValue(std::string_view text);

// Whether DigitsValue reads a text of an optional sign and decimal digits
// that is this long: one word holds it, sign and all.
constexpr bool FitsDigitsWord(std::size_t length) {
    return length <= sizeof(std::uint64_t);
}

// The value of a text of an optional sign and decimal digits that
// FitsDigitsWord takes, as NumberValue gives it: the numbers of most
// maps. The text's bytes come as a word, the first in its lowest byte,
// and are read at once rather than by a loop over the digits, which would
// guess wrong at the end of most numbers: the text is moved to the top of
// the word, with zeros below its first byte, so that the bytes after it
// fall out; each digit is kept as its low four bits, and the sign, which like
// a zero has no bit 4 (the digits are 0x30 to 0x39), as 0; and pairs of
// digits, then pairs of pairs, are combined (SWAR). Up to four digits take
// the word's top half: the points of most maps need no more, so the one
// branch is seldom guessed wrong.
[[gnu::always_inline]] inline double DigitsValue(std::uint64_t word, std::size_t length) {
    const bool negative = static_cast<unsigned char>(word) == '-';
    // The count wraps to 0 for a text of eight bytes, which fills the word.
    word <<= (0U - 8U * static_cast<unsigned>(length)) % 64U;
    std::uint64_t value = 0;
    // Below the top half, only the sign or zeros where there are at most
    // four digits.
    if ((word & 0x10101010U) == 0) [[likely]] {
        auto half = static_cast<std::uint32_t>(word >> 32);
        half &= ((half >> 4) & 0x01010101U) * 0x0FU;
        half = (half * 2561U) >> 8;
        half = ((half & 0x00FF00FFU) * 6553601U) >> 16;
        value = half;
    } else {
        value = word & ((word >> 4) & 0x0101010101010101) * 0x0F;
        value = (value * 2561) >> 8;
        value = ((value & 0x00FF00FF00FF00FF) * 6553601) >> 16;
        value = ((value & 0x0000FFFF0000FFFF) * 42949672960001) >> 32;
    }
    // The sign set without a branch, which signs in no order would defeat.
    const std::uint64_t sign = static_cast<std::uint64_t>(negative) << 63;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(static_cast<double>(value)) | sign);
}

} // namespace kestrelx
