/*
 * Two tests of whether a text is a number; neither hands back its value. Both walk it once with an
 * index and accept it only when nothing is left over. The whole-number test keeps a running value
 * to hold it to its limits, while the decimal one only counts digits.
 */
#include "checker/integer_text.h"

#include "common/text_format.h"

#include <cstddef>
#include <cstdint>

namespace kestrelx {

namespace {

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// Passes over a run of decimal digits from at; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDecimalDigit(text[at])) {
        ++at;
    }
    return at - start;
}

} // namespace

bool IsIntegerText(std::string_view text) {
    constexpr std::uint64_t DecimalLimit = 2147483647;
    constexpr std::uint64_t HexLimit = 0xFFFFFFFF;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && text[i] == '$') {
        ++i;
        if (i == text.size()) {
            return false;
        }
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Tested after every digit, so the value never exceeds FFFFFFFF before the next step
            // and 64 bits cannot overflow, however long the text.
            if (value > HexLimit) {
                return false;
            }
        }
        return true;
    }
    if (i < text.size() && IsSign(text[i])) {
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDecimalDigit(text[i])) {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // The sign is not kept, so 2147483648 is refused with a minus too.
        if (value > DecimalLimit) {
            return false;
        }
    }
    return true;
}

bool IsDecimalText(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && IsSign(text[at])) {
        ++at;
    }
    std::size_t digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += SkipDigits(text, at);
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, "." fails.
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && IsSign(text[at])) {
            ++at;
        }
        if (SkipDigits(text, at) == 0) {
            return false;
        }
    }
    // In "1.2.3" the walk stops at the second point, at 3 of 5, so it fails.
    return at == text.size();
}

} // namespace kestrelx
