// Splits the text of a map into lines and tokens, and keeps the line and
// column bookkeeping that the checker's diagnostics show.
//
// A carriage return (or CR LF) ends a line; a line feed alone is an ordinary
// character, as the map editors of the day wrote it. Modern maps, saved on
// systems whose lines end with a line feed alone, have that end a line too.
// Ctrl-Z ends the input.
// A token is a run of characters between blanks, except that a double quote at
// its start makes it run to the closing quote, and two slashes at its start
// make the rest of the line a comment.
//
// The input is read in large blocks into one buffer; a line and the current
// token are views into it, so no character is copied on its way to the
// checker. Counts and positions are 64 bits wide: a map may have more lines,
// or longer lines, than a 32-bit number holds.
#pragma once

#include "common/line_masks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kestrelx {

namespace lexer_detail {

// Tab, line feed, carriage return and space separate tokens; every other
// character, control characters included, belongs to a token.
inline constexpr std::array<bool, 256> BlankTable = [] {
    std::array<bool, 256> table{};
    table['\t'] = table['\n'] = table['\r'] = table[' '] = true;
    return table;
}();

// A plain token ends at a blank or at a NUL.
inline constexpr std::array<bool, 256> TokenEndTable = [] {
    std::array<bool, 256> table = BlankTable;
    table[0] = true;
    return table;
}();

// A token that starts with one of these is not a plain one: a quoted token, a
// slash that may begin a comment, or a NUL, which reads as the end of input.
inline constexpr std::array<bool, 256> SpecialStartTable = [] {
    std::array<bool, 256> table{};
    table['"'] = table['/'] = table[0] = true;
    return table;
}();

inline bool IsBlank(char c) {
    return BlankTable[static_cast<unsigned char>(c)];
}
inline bool IsTokenEnd(char c) {
    return TokenEndTable[static_cast<unsigned char>(c)];
}
inline bool IsSpecialStart(char c) {
    return SpecialStartTable[static_cast<unsigned char>(c)];
}

// Where lines end, in this one place: at a carriage return, and a line feed
// right after it belongs to the same line end. Classic maps keep a line feed
// anywhere else as a character of its line; in modern maps a line feed alone
// ends a line too (so a line feed followed by a carriage return is two ends).
enum class TLineEnds { CarriageReturn, CarriageReturnOrLineFeed };

inline constexpr char CarriageReturn = '\r';
inline constexpr char LineFeed = '\n';

inline bool EndsLine(char c, TLineEnds ends) {
    return c == CarriageReturn || (ends == TLineEnds::CarriageReturnOrLineFeed && c == LineFeed);
}
// The first byte that ends a line in bytes[from, end), or end; the
// SearchOverrun bytes after end are read too.
inline std::size_t FindLineEnd(const char* bytes, std::size_t from, std::size_t end,
                               TLineEnds ends) {
    const char lineFeedOrNot =
        ends == TLineEnds::CarriageReturnOrLineFeed ? LineFeed : CarriageReturn;
    return FindEitherByte(bytes, from, end, CarriageReturn, lineFeedOrNot);
}
// The size of the line end that begins with the byte at the given place, the
// bytes up to end being known: 1, or 2 for a carriage return with the line
// feed that follows it.
inline std::size_t LineEndSize(const char* bytes, std::size_t at, std::size_t end) {
    return bytes[at] == CarriageReturn && at + 1 < end && bytes[at + 1] == LineFeed ? 2 : 1;
}

} // namespace lexer_detail

using lexer_detail::TLineEnds;

class TReadAhead;

class TLexicalAnalyser {
public:
    static constexpr std::size_t DefaultBlockSize = 1 << 20;

    // Reads the named file, or standard input when the name is empty.
    // The block size is the size of each read; tests make it small to cross
    // block boundaries everywhere.
    explicit TLexicalAnalyser(std::string_view fileName, std::size_t blockSize = DefaultBlockSize,
                              TLineEnds lineEnds = TLineEnds::CarriageReturn);
    // Reads a text held in memory.
    struct FromText {};
    TLexicalAnalyser(FromText, std::string_view text,
                     TLineEnds lineEnds = TLineEnds::CarriageReturn);
    ~TLexicalAnalyser();
    TLexicalAnalyser(const TLexicalAnalyser&) = delete;
    TLexicalAnalyser& operator=(const TLexicalAnalyser&) = delete;

    // Reads the next token and returns it; the empty token means end of input.
    std::string_view NextToken() {
        if (ReadTokenWithinLine()) {
            return Token();
        }
        return ReadToken();
    }
    // Closes a named file, raising EInOutError when that fails.
    void Close();

    std::string_view Token() const {
        return {TokenInStore ? TokenStore.data() : Buffer + TokenBegin, TokenLength};
    }
    // The text of the line most recently read, without its line end.
    std::string_view Line() const { return {Buffer + LineBegin, LineEnd - LineBegin}; }
    // 1-based index in Line() of the next character to deliver.
    std::int64_t Column() const { return static_cast<std::int64_t>(Pos - LineBegin) + 1; }
    // Line of the current token; after the end-of-input token, the line count.
    std::int64_t LineNumber() const { return FLineNumber; }

    // The buffer holds this many bytes more than its capacity, so that a scan
    // may read a word, or a caller a line's worth of bytes, at any place
    // before the end of the data.
    static constexpr std::size_t ReadablePadding = 128;

    // --- For the line-wise reading, which reads whole lines of the data held
    // and hands back the line it stopped at.

    // The lines held, from the start of the line not read yet; ReadablePadding
    // bytes behind Text may be read.
    struct TLinesHeld {
        std::string_view Text;
        // The number that the first line gets when a token on it is read.
        std::int64_t FirstLineNumber = 0;
        TLineEnds LineEnds = TLineEnds::CarriageReturn;

        // Where the line that begins at the given place ends: the place of its
        // line end, or the size of Text when none is held.
        std::size_t LineEndFrom(std::size_t begin) const {
            return lexer_detail::FindLineEnd(Text.data(), begin, Text.size(), LineEnds);
        }
        // Where the line after the line end at the given place begins, or 0
        // when no line end stands there or the next line does not begin
        // within Text (whether a line feed follows may not be known yet).
        std::size_t NextLineAfter(std::size_t lineEnd) const {
            using namespace lexer_detail;
            if (lineEnd >= Text.size() || !EndsLine(Text[lineEnd], LineEnds)) {
                return 0;
            }
            const std::size_t next = lineEnd + LineEndSize(Text.data(), lineEnd, Text.size());
            return next < Text.size() ? next : 0;
        }
    };
    // Empty Text unless the reading stands at the start of a line, as it does
    // when the current token ended its line.
    TLinesHeld LinesHeld() const {
        if (!LinePending || Pos != LineBegin) {
            return {};
        }
        return {{Buffer + Pos, DataEnd - Pos}, FLineNumber + 1, LineEnds};
    }
    // Goes on at the start of a line of LinesHeld().Text, which begins at the
    // given place there and has the given number: the next token is the first
    // token of that line.
    void ResumeAtLine(std::size_t lineBegin, std::int64_t lineNumber);

private:
    // Most tokens are plain, or quoted and closed, and end on their own line:
    // those are read here, without a call. Anything else is left to ReadToken.
    bool ReadTokenWithinLine();
    static std::size_t FindTokenEnd(const char* bytes, std::size_t from, std::size_t end);
    static std::size_t FindQuotedTokenEnd(const char* bytes, std::size_t from, std::size_t end);
    std::string_view ReadToken();
    static std::unique_ptr<char[]> NewStorage(std::size_t capacity);
    void OpenInput(std::string_view fileName);
    void ReadNextLine();
    // Takes the next block of input behind the data held, keeping the bytes
    // from keepFrom on; returns by how much the kept bytes moved towards the
    // start.
    std::size_t ReadBlock(std::size_t keepFrom);
    std::size_t KeepFrom(std::size_t lineStart) const;
    unsigned char NextChar();
    void SkipBlanks();
    void SkipRestOfLine() { Pos = LineEnd; }
    void ReadQuotedToken();
    void ReadPlainTokenRest();
    void ReadSlashToken();

    std::FILE* InputFile = nullptr;
    bool OwnsInputFile = false;
    std::size_t BlockSize;
    TLineEnds LineEnds;

    // Buffer[0, DataEnd) holds input not yet passed by the reading; nothing
    // beyond a Ctrl-Z is ever stored. It lies in Storage; while it is
    // checked, the next block is read into Spare, one block from its start.
    std::unique_ptr<char[]> Storage;
    std::size_t StorageSize = 0;
    std::unique_ptr<char[]> Spare;
    std::size_t SpareSize = 0;
    char* Buffer = nullptr;
    std::unique_ptr<TReadAhead> ReadAhead;
    std::size_t DataEnd = 0;
    bool InputExhausted = false;

    std::size_t LineBegin = 0;
    std::size_t LineEnd = 0;
    std::size_t NextLineBegin = 0;
    std::size_t Pos = 0;
    unsigned char CurrentChar = 0;
    bool AtEnd = false;
    bool LinePending = false;
    std::int64_t FLineNumber = 0;

    // The token is a view into Buffer while it is read, and stays one, but
    // for the one token that is not contiguous there (a slash, a NUL and more
    // characters), which is kept in TokenStore.
    std::size_t TokenBegin = 0;
    std::size_t TokenLength = 0;
    bool TokenInStore = false;
    bool ReadingToken = false;
    std::string TokenStore;
};

inline bool TLexicalAnalyser::ReadTokenWithinLine() {
    const char* bytes = Buffer;
    std::size_t start = Pos;
    while (start < LineEnd && lexer_detail::IsBlank(bytes[start])) {
        ++start;
    }
    Pos = start;
    if (start >= LineEnd) {
        return false;
    }
    std::size_t stop = 0;
    std::size_t end = 0;
    if (bytes[start] == '"') {
        // Only a quoted token closed by its quote within the line.
        stop = FindQuotedTokenEnd(bytes, start + 1, LineEnd);
        if (stop >= LineEnd || bytes[stop] != '"') {
            return false;
        }
        end = stop + 1;
    } else {
        if (lexer_detail::IsSpecialStart(bytes[start])) {
            return false;
        }
        stop = FindTokenEnd(bytes, start + 1, LineEnd);
        if (stop >= LineEnd) {
            return false;
        }
        end = stop;
    }
    if (LinePending) {
        LinePending = false;
        ++FLineNumber;
    }
    TokenInStore = false;
    TokenBegin = start;
    TokenLength = end - start;
    CurrentChar = static_cast<unsigned char>(bytes[stop]);
    Pos = stop + 1;
    return true;
}

// The first blank or NUL in bytes[from, end), or end. Eight bytes are tested
// at once: a word's bytes below 33 are marked by one subtraction, and only
// those are looked up.
inline std::size_t TLexicalAnalyser::FindTokenEnd(const char* bytes, std::size_t from,
                                                  std::size_t end) {
    if constexpr (std::endian::native != std::endian::little) {
        while (from < end && !lexer_detail::IsTokenEnd(bytes[from])) {
            ++from;
        }
        return from;
    }
    constexpr std::uint64_t FirstNonControl = 33;
    for (std::size_t at = from; at < end; at += WordBytes) {
        for (std::uint64_t marks = BytesBelow(WordAt(bytes + at), FirstNonControl); marks != 0;
             marks &= marks - 1) {
            const std::size_t found = at + FirstMarkedByte(marks);
            if (found >= end) {
                return end;
            }
            if (lexer_detail::IsTokenEnd(bytes[found])) {
                return found;
            }
        }
    }
    return end;
}

// The first double quote, line feed or NUL in bytes[from, end), or end, found
// eight bytes at a time: a byte equal to one of them is a zero byte of the word
// xored with it.
inline std::size_t TLexicalAnalyser::FindQuotedTokenEnd(const char* bytes, std::size_t from,
                                                        std::size_t end) {
    if constexpr (std::endian::native != std::endian::little) {
        while (from < end && bytes[from] != '"' && bytes[from] != '\n' && bytes[from] != 0) {
            ++from;
        }
        return from;
    }
    constexpr std::uint64_t Quotes = Ones * '"';
    constexpr std::uint64_t LineFeeds = Ones * '\n';
    for (std::size_t at = from; at < end; at += WordBytes) {
        const std::uint64_t word = WordAt(bytes + at);
        const std::uint64_t marks =
            ZeroBytes(word) | ZeroBytes(word ^ Quotes) | ZeroBytes(word ^ LineFeeds);
        if (marks != 0) {
            const std::size_t found = at + FirstMarkedByte(marks);
            return found < end ? found : end;
        }
    }
    return end;
}

} // namespace kestrelx
