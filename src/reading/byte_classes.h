// The classes of each byte value that the reading tells tokens, line ends
// and the classes of tokens (TTokenClass) by: the one place where the rules
// of token_index.h name their bytes. The byte-by-byte scan (token_index.cpp)
// looks each byte up here, the portable kernel builds its table of masks from
// it, and the tables of the vector kernels (nibble_classes.h) are made from it
// at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace kestrelx {

// Each class is a bit of a byte value's entry.
enum TByteClassBit : unsigned {
    // Tab, line feed, carriage return and space separate tokens; every other
    // byte, control characters included, belongs to a token.
    BlankByte,
    // A token that begins with a double quote or a slash needs the rules of
    // quoted tokens and comments, and a NUL ends any token.
    QuoteSlashOrNulByte,
    CarriageReturnByte,
    LineFeedByte,
    // The bytes of number text: decimal digits, the signs, the decimal point,
    // and all of them with the exponent letters.
    DigitByte,
    SignByte,
    PointByte,
    NumberTextByte,
    ByteClassCount,
};

constexpr unsigned ByteClass(TByteClassBit bit) {
    return 1U << bit;
}

inline constexpr auto ByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    const auto add = [&classes](char byte, TByteClassBit bit) {
        std::uint8_t& entry = classes[static_cast<unsigned char>(byte)];
        entry = static_cast<std::uint8_t>(entry | ByteClass(bit));
    };
    for (const char blank : {'\t', '\n', '\r', ' '}) {
        add(blank, BlankByte);
    }
    for (const char special : {'"', '/', '\0'}) {
        add(special, QuoteSlashOrNulByte);
    }
    add('\r', CarriageReturnByte);
    add('\n', LineFeedByte);
    for (char digit = '0'; digit <= '9'; ++digit) {
        add(digit, DigitByte);
        add(digit, NumberTextByte);
    }
    for (const char sign : {'+', '-'}) {
        add(sign, SignByte);
        add(sign, NumberTextByte);
    }
    add('.', PointByte);
    add('.', NumberTextByte);
    for (const char exponent : {'e', 'E'}) {
        add(exponent, NumberTextByte);
    }
    return classes;
}();

static_assert(ByteClassCount <= 8, "a byte value's classes fit a byte");

constexpr bool IsOfByteClass(unsigned char byte, TByteClassBit bit) {
    return (ByteClasses[byte] & ByteClass(bit)) != 0;
}

} // namespace kestrelx
