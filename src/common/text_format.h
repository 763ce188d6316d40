// Number formatting shared by the diagnostics and the summary, and the digit
// tests shared by the readers of number texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx {

// The decimal text of a number, padded on the left with spaces to a field of
// the given width; a wider number is written in full.
inline std::string RightAligned(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), ' ');
    }
    return digits;
}

// Texture names are compared with A to Z lowered; every other byte, those
// from 128 up included, belongs to no character set here and stays.
inline void AssignLowered(std::string& target, std::string_view text) {
    target.assign(text);
    for (char& byte : target) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
        }
    }
}

inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit of either case; -1 for any other byte.
inline int HexDigitValue(char c) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace kestrelx
