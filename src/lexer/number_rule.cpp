#include "lexer/number_rule.h"

#include "common/text_format.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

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
    return at == text.size();
}

namespace {

// Hexadecimal text, the one integer text that is no Digits.
bool IsHexadecimalText(std::string_view text) {
    return !text.empty() && text.front() == '$' && IsIntegerText(text);
}

} // namespace

template <> bool IsNumberText<TMapDialect::Classic>(std::string_view text, TTokenClass tokenClass) {
    switch (tokenClass) {
    case TTokenClass::Digits:
        return true;
    // Longer digits than Digits holds, or a decimal, which is no integer
    // text.
    case TTokenClass::Decimal:
        return IsIntegerText(text);
    case TTokenClass::Other:
        return IsHexadecimalText(text);
    default:
        return false;
    }
}

template <> bool IsNumberText<TMapDialect::Modern>(std::string_view text, TTokenClass tokenClass) {
    switch (tokenClass) {
    case TTokenClass::Digits:
    case TTokenClass::Decimal:
        return true;
    case TTokenClass::NumberText:
        return IsDecimalText(text);
    case TTokenClass::Other:
        return IsHexadecimalText(text);
    default:
        return false;
    }
}

namespace {

// Beyond this power of ten every decimal is out of range either way, so
// longer exponents need not be read in full.
constexpr std::int64_t ExponentCap = 1000000000;

// Below 2^53: a mantissa of this many decimal digits is an exact binary64
// value, and so are the powers of ten that divide it.
constexpr std::size_t ExactDigits = 15;
// The longest text that ReadShortDecimal takes: a sign, the digits and a
// decimal point. Editors write many longer decimals, of 17 significant
// digits, which it need not read in vain.
constexpr std::size_t LongestShortDecimal = ExactDigits + 2;
constexpr std::array<double, ExactDigits + 1> PowersOfTen = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double NotANumber() {
    return std::numeric_limits<double>::quiet_NaN();
}

// The digits after "$". Integer text allows no more than 32 bits.
double HexValue(std::string_view digits) {
    constexpr std::uint64_t HexLimit = 0xFFFFFFFF;
    if (digits.empty()) {
        return NotANumber();
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return NotANumber();
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > HexLimit) {
            return NotANumber();
        }
    }
    return static_cast<double>(value);
}

// The power of ten written after "e" or "E" at `at`, held within
// ExponentCap.
std::int64_t WrittenExponent(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t exponent = 0;
    for (; at < text.size() && IsDecimalDigit(text[at]); ++at) {
        exponent = exponent * 10 + (text[at] - '0');
        if (exponent > ExponentCap) {
            exponent = ExponentCap;
        }
    }
    return negative ? -exponent : exponent;
}

// Whether an unsigned decimal that from_chars finds out of range lies beyond
// the largest finite value rather than below the smallest nonzero one: the
// power of ten of its first significant digit is then at least 0 (it is
// about 308 or more), else it is about -324 or less.
bool IsBeyondLargest(std::string_view text) {
    std::int64_t wholeDigits = 0;
    std::int64_t fractionZeros = 0;
    bool significant = false;
    bool inFraction = false;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        const char c = text[at];
        if (c == '.') {
            inFraction = true;
        } else if (!inFraction && (significant || c != '0')) {
            significant = true;
            ++wholeDigits;
        } else if (inFraction && !significant) {
            significant = c != '0';
            fractionZeros += significant ? 0 : 1;
        }
    }
    const std::int64_t firstDigitPower = wholeDigits > 0 ? wholeDigits - 1 : -fractionZeros - 1;
    return firstDigitPower + WrittenExponent(text, at) >= 0;
}

// Decimal text, and integer text in decimal digits (whose value from_chars
// gives exactly), without its sign: from_chars takes no "+". Rounding to
// nearest is alike on both sides of zero, so the sign can be given after.
double UnsignedDecimalValue(std::string_view text, bool negative) {
    // from_chars would also read "inf" and "nan", which are no number text.
    if (text.empty() || !(IsDecimalDigit(text.front()) || text.front() == '.')) {
        return NotANumber();
    }
    double value = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value);
    if (result.ptr != end) {
        return NotANumber();
    }
    if (result.ec == std::errc::result_out_of_range) {
        value = IsBeyondLargest(text) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return NotANumber();
    }
    return negative ? -value : value;
}

// Appends the decimal digits from `at` to mantissa, up to ExactDigits in
// all; returns where they end.
std::size_t ReadDigits(std::string_view text, std::size_t at, std::int64_t& mantissa,
                       std::size_t& digits) {
    for (; at < text.size() && IsDecimalDigit(text[at]) && digits < ExactDigits; ++at) {
        mantissa = mantissa * 10 + (text[at] - '0');
        ++digits;
    }
    return at;
}

// Most numbers of a map are short: whole numbers, and decimals of a few
// digits with no exponent. Their value is exact, or one division of two
// exact values, which rounds to the nearest value as from_chars does, at a
// fraction of its cost. Takes an optional sign, then at most ExactDigits
// digits with at most one "." among them; leaves every other text to the
// full reading.
bool ReadShortDecimal(std::string_view text, double& value) {
    const bool negative = text.front() == '-';
    const std::size_t start = negative || text.front() == '+' ? 1 : 0;
    std::int64_t mantissa = 0;
    std::size_t digits = 0;
    std::size_t at = ReadDigits(text, start, mantissa, digits);
    double magnitude = 0;
    if (at == text.size()) {
        magnitude = static_cast<double>(mantissa);
    } else if (text[at] == '.') {
        const std::size_t wholeDigits = digits;
        at = ReadDigits(text, at + 1, mantissa, digits);
        if (at != text.size()) {
            return false;
        }
        magnitude = static_cast<double>(mantissa) / PowersOfTen[digits - wholeDigits];
    } else {
        return false;
    }
    if (digits == 0) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

double NumberValue(std::string_view text) {
    if (text.empty()) {
        return NotANumber();
    }
    double value = 0;
    if (text.size() <= LongestShortDecimal && ReadShortDecimal(text, value)) {
        return value;
    }
    // Of the number texts only integer text may begin with spaces.
    if (text.front() == ' ') {
        if (!IsIntegerText(text)) {
            return NotANumber();
        }
        text.remove_prefix(text.find_first_not_of(' '));
    }
    if (text.front() == '$') {
        return HexValue(text.substr(1));
    }
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') {
        text.remove_prefix(1);
    }
    return UnsignedDecimalValue(text, negative);
}

} // namespace kestrelx
