// The tests that a token is one of the map's numbers.
#pragma once

#include "common/line_masks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrelx {

// True for the whole numbers of the map: an optional sign and decimal digits
// within 32 bits (but not -2147483648), or "$" and hexadecimal digits up to
// FFFFFFFF, after any leading spaces.
inline bool IsIntegerText(std::string_view text);

// The quick test that IsIntegerText makes first: true for a decimal of at
// most eight characters, which no limit can reject; false for every other
// text. Public for the test that compares it with the full reading.
inline bool IsShortDecimal(std::string_view text);

// True for the decimal numbers that today's editors write: an optional sign,
// decimal digits with at most one "." among them (at least one digit in all),
// then perhaps an exponent ("e" or "E", an optional sign and digits). No range
// limit. Modern maps accept them wherever a whole number stands.
inline bool IsDecimalText(std::string_view text);

// The quick test that IsDecimalText makes first: true for decimal text of at
// most sixteen bytes without an exponent, which is nearly every decimal of a
// map; false for every other text. Public for the test that compares it with
// the full reading.
inline bool IsShortDecimalText(std::string_view text);

namespace integer_text_detail {

bool IsIntegerTextInFull(std::string_view text);
bool IsDecimalTextInFull(std::string_view text);

inline constexpr std::uint64_t LowBits = Ones * 0x7F;

// The top bit of each byte of the word that is no digit. Adding to seven-bit
// bytes carries into no neighbour: bit 7 of a byte then tells whether it went
// past '9', or was no digit to start with.
inline std::uint64_t NonDigitBytes(std::uint64_t word) {
    constexpr std::uint64_t PastNine = 0x80 - 10;
    const std::uint64_t fromZero = word ^ (Ones * '0');
    return (((fromZero & LowBits) + Ones * PastNine) | fromZero) & HighBits;
}

// The top bit of each byte of the word that is the byte given, exactly (no
// borrow from one byte to the next).
inline std::uint64_t BytesEqualTo(std::uint64_t word, char byte) {
    const std::uint64_t other = word ^ (Ones * static_cast<unsigned char>(byte));
    return ~(((other & LowBits) + LowBits) | other) & HighBits;
}

// The top bits of the first bytes of a word, up to eight.
inline std::uint64_t FirstBytes(std::size_t count) {
    return count == 0 ? 0 : (~std::uint64_t{0} >> (8 * (WordBytes - count))) & HighBits;
}

// The bytes of a text of one to eight bytes as one word, the first byte
// lowest and zero beyond the text, read in pieces that together cover it and
// never reach past it: two of four bytes, or the first, middle and last byte.
inline std::uint64_t ShortTextWord(const char* bytes, std::size_t length) {
    if (length >= sizeof(std::uint32_t)) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, bytes, sizeof head);
        std::memcpy(&tail, bytes + length - sizeof tail, sizeof tail);
        return head | std::uint64_t{tail} << (8 * (length - sizeof tail));
    }
    const auto byte = [&](std::size_t at) {
        return std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at);
    };
    return byte(0) | byte(length / 2) | byte(length - 1);
}

} // namespace integer_text_detail

// Nearly every number of a map is short: its bytes are tested at once.
inline bool IsShortDecimal(std::string_view text) {
    constexpr std::uint64_t ByteMask = 0xFF;
    const std::size_t length = text.size();
    if (length - 1 >= WordBytes || std::endian::native != std::endian::little) {
        return false;
    }
    const std::uint64_t word = integer_text_detail::ShortTextWord(text.data(), length);
    const std::uint64_t textBytes = ~std::uint64_t{0} >> (8 * (WordBytes - length));
    // A sign may stand first, but not alone.
    const std::uint64_t first = word & ByteMask;
    const std::uint64_t digitBytes = textBytes & ~(first == '-' || first == '+' ? ByteMask : 0);
    return digitBytes != 0 && (integer_text_detail::NonDigitBytes(word) & digitBytes) == 0;
}

inline bool IsIntegerText(std::string_view text) {
    return IsShortDecimal(text) || integer_text_detail::IsIntegerTextInFull(text);
}

// Two words of bytes: digits but for one point and a sign before them all.
inline bool IsShortDecimalText(std::string_view text) {
    using namespace integer_text_detail;
    constexpr std::uint64_t FirstByteBit = 0x80;
    const std::size_t length = text.size();
    if (length - 1 >= 2 * WordBytes || std::endian::native != std::endian::little) {
        return false;
    }
    const std::size_t firstLength = length < WordBytes ? length : WordBytes;
    const std::uint64_t first = ShortTextWord(text.data(), firstLength);
    const std::uint64_t second =
        length > WordBytes ? ShortTextWord(text.data() + WordBytes, length - WordBytes) : 0;
    const bool signed_ = text[0] == '-' || text[0] == '+';
    const std::uint64_t firstBytes = FirstBytes(firstLength) & ~(signed_ ? FirstByteBit : 0);
    const std::uint64_t secondBytes = FirstBytes(length - firstLength);
    const std::uint64_t firstDots = BytesEqualTo(first, '.') & firstBytes;
    const std::uint64_t secondDots = BytesEqualTo(second, '.') & secondBytes;
    const std::uint64_t firstDigits = firstBytes & ~NonDigitBytes(first);
    const std::uint64_t secondDigits = secondBytes & ~NonDigitBytes(second);
    // One point at most, in either word.
    const bool onePointAtMost = (firstDots & (firstDots - 1)) == 0 &&
                                (secondDots & (secondDots - 1)) == 0 &&
                                (firstDots == 0 || secondDots == 0);
    return (firstDigits | secondDigits) != 0 && onePointAtMost &&
           (firstDigits | firstDots) == firstBytes && (secondDigits | secondDots) == secondBytes;
}

inline bool IsDecimalText(std::string_view text) {
    return IsShortDecimalText(text) || integer_text_detail::IsDecimalTextInFull(text);
}

} // namespace kestrelx
