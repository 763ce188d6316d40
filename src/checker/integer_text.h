// The tests that a token is one of the map's numbers.
#pragma once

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
// limit. Modern maps accept them wherever a whole number stands.
bool IsDecimalText(std::string_view text);

// The same test for the common case, a decimal of at most eight characters,
// made on the token's first eight bytes at once (the first byte lowest; the
// bytes beyond its length may hold anything). False for every other text.
inline bool IsShortDecimal(std::uint64_t head, std::size_t length) {
    constexpr std::size_t WordSize = 8;
    constexpr std::uint64_t Ones = 0x0101010101010101;
    constexpr std::uint64_t HighBits = Ones * 0x80;
    constexpr std::uint64_t LowBits = Ones * 0x7F;
    constexpr std::uint64_t ByteMask = 0xFF;
    if (length - 1 >= WordSize) {
        return false;
    }
    const std::uint64_t tokenBytes = ~std::uint64_t{0} >> (8 * (WordSize - length));
    // A sign may stand first, but not alone.
    const std::uint64_t first = head & ByteMask;
    const std::uint64_t digitBytes = tokenBytes & ~(first == '-' || first == '+' ? ByteMask : 0);
    // Adding to seven-bit bytes carries into no neighbour: bit 7 of a byte
    // then tells whether it went past '9', or was no digit to start with.
    const std::uint64_t fromZero = head ^ (Ones * '0');
    const std::uint64_t nonDigits =
        (((fromZero & LowBits) + Ones * (0x80 - 10)) | fromZero) & HighBits;
    return digitBytes != 0 && (nonDigits & digitBytes) == 0;
}

} // namespace kestrelx
