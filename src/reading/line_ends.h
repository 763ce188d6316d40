// What ends a line and what closes a quoted token, as every stage of the
// reading tells them: the byte-by-byte scan, the positions of the lexer and
// (in masks) the kernels. A carriage return ends a line, and a line feed
// right after it belongs to the same line end, as the map editors of the day
// wrote them; in the modern dialect a line feed alone ends a line too.
// Elsewhere a line feed is a byte of its line.
#pragma once

#include <cstddef>

namespace kestrelx {

inline constexpr unsigned char CarriageReturn = '\r';
inline constexpr unsigned char LineFeed = '\n';

constexpr bool EndsLine(unsigned char byte, bool modern) {
    return byte == CarriageReturn || (modern && byte == LineFeed);
}

// Whether a line end begins at the byte, given whether the byte before was
// a carriage return: a line feed after one belongs to its line end.
constexpr bool BeginsLineEnd(unsigned char byte, bool afterCarriageReturn, bool modern) {
    return EndsLine(byte, modern) && !(byte == LineFeed && afterCarriageReturn);
}

// The bytes that close a quoted token, which holds them: its closing quote,
// and a line feed inside its line where a line feed ends no line.
constexpr bool ClosesQuotedToken(unsigned char byte, bool modern) {
    return byte == '"' || (byte == LineFeed && !modern);
}

// The bytes of the line end that begins at the given place of bytes[0, end):
// a carriage return and the line feed that follows it, or one byte.
constexpr std::size_t LineEndLength(const char* bytes, std::size_t at, std::size_t end) {
    const bool pair = static_cast<unsigned char>(bytes[at]) == CarriageReturn && at + 1 < end &&
                      static_cast<unsigned char>(bytes[at + 1]) == LineFeed;
    return pair ? 2 : 1;
}

} // namespace kestrelx
