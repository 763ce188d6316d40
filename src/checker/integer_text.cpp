#include "checker/integer_text.h"

#include "common/line_masks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrelx {

namespace {

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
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

// The bytes of a text of one to eight bytes as one word, the first byte
// lowest and zero beyond the text, read in two pieces that together cover it
// and never reach past it.
template <class TPiece> std::uint64_t Piece(const char* bytes) {
    TPiece piece;
    std::memcpy(&piece, bytes, sizeof piece);
    return piece;
}

std::uint64_t ShortTextWord(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t length = text.size();
    if (length >= sizeof(std::uint32_t)) {
        const std::uint64_t tail = Piece<std::uint32_t>(bytes + length - sizeof(std::uint32_t));
        return Piece<std::uint32_t>(bytes) | tail << (8 * (length - sizeof(std::uint32_t)));
    }
    std::uint64_t word = 0;
    for (std::size_t i = length; i-- > 0;) {
        word = word << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return word;
}

bool IsIntegerTextInFull(std::string_view text) {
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

} // namespace

// Nearly every number of a map is short: its eight bytes are tested at once.
bool IsShortDecimal(std::string_view text) {
    constexpr std::uint64_t LowBits = Ones * 0x7F;
    constexpr std::uint64_t ByteMask = 0xFF;
    constexpr std::uint64_t PastNine = 0x80 - 10;
    const std::size_t length = text.size();
    if (length - 1 >= WordBytes || std::endian::native != std::endian::little) {
        return false;
    }
    const std::uint64_t word = ShortTextWord(text);
    const std::uint64_t textBytes = ~std::uint64_t{0} >> (8 * (WordBytes - length));
    // A sign may stand first, but not alone.
    const std::uint64_t first = word & ByteMask;
    const std::uint64_t digitBytes = textBytes & ~(first == '-' || first == '+' ? ByteMask : 0);
    // Adding to seven-bit bytes carries into no neighbour: bit 7 of a byte
    // then tells whether it went past '9', or was no digit to start with.
    const std::uint64_t fromZero = word ^ (Ones * '0');
    const std::uint64_t nonDigits =
        (((fromZero & LowBits) + Ones * PastNine) | fromZero) & HighBits;
    return digitBytes != 0 && (nonDigits & digitBytes) == 0;
}

bool IsIntegerText(std::string_view text) {
    return IsShortDecimal(text) || IsIntegerTextInFull(text);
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

} // namespace kestrelx
