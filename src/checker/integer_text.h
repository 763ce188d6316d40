// The tests that a token is one of the map's numbers, as Num wants it in
// each dialect. The class that stage 1 of the reading gives a token decides
// most texts at once; the full test of the text runs only where it cannot.
#pragma once

#include "reading/token_index.h"

#include <cstddef>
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

// A number of a classic map: integer text. Digits of at most nine bytes,
// sign included, are within every limit.
inline bool IsClassicNumber(std::string_view text, TTokenClass tokenClass) {
    constexpr std::size_t AlwaysWithinLimits = 9;
    switch (tokenClass) {
    case TTokenClass::Digits:
        return text.size() <= AlwaysWithinLimits || IsIntegerText(text);
    case TTokenClass::Other:
        // Hexadecimal text, the one integer text that is no Digits.
        return !text.empty() && text.front() == '$' && IsIntegerText(text);
    default:
        return false;
    }
}

// A number of a modern map: integer text, or decimal text wherever a whole
// number stands.
inline bool IsModernNumber(std::string_view text, TTokenClass tokenClass) {
    switch (tokenClass) {
    case TTokenClass::Digits:
    case TTokenClass::Decimal:
        return true;
    case TTokenClass::NumberText:
        return IsDecimalText(text);
    case TTokenClass::Other:
        return !text.empty() && text.front() == '$' && IsIntegerText(text);
    default:
        return false;
    }
}

} // namespace kestrelx
