// Splits the text of a map into lines and tokens, and keeps the line and
// column bookkeeping that the checker's diagnostics show.
//
// A carriage return (or CR LF) ends a line; a line feed alone is an ordinary
// character, as the map editors of the day wrote it. Ctrl-Z ends the input.
// A token is a run of characters between blanks, except that a double quote at
// its start makes it run to the closing quote, and two slashes at its start
// make the rest of the line a comment.
//
// The input is read in large blocks into one buffer; a line and the current
// token are views into it, so no character is copied on its way to the
// checker. Counts and positions are 64 bits wide: a map may have more lines,
// or longer lines, than a 32-bit number holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kestrelx {

class TLexicalAnalyser {
public:
    static constexpr std::size_t DefaultBlockSize = 1 << 20;

    // Reads the named file, or standard input when the name is empty.
    // The block size is the size of each read; tests make it small to cross
    // block boundaries everywhere.
    explicit TLexicalAnalyser(std::string_view fileName, std::size_t blockSize = DefaultBlockSize);
    // Reads a text held in memory.
    struct FromText {};
    TLexicalAnalyser(FromText, std::string_view text);
    ~TLexicalAnalyser();
    TLexicalAnalyser(const TLexicalAnalyser&) = delete;
    TLexicalAnalyser& operator=(const TLexicalAnalyser&) = delete;

    // Reads the next token and returns it; the empty token means end of input.
    std::string_view NextToken();
    // Closes a named file, raising EInOutError when that fails.
    void Close();

    std::string_view Token() const {
        return {TokenInStore ? TokenStore.data() : Buffer.get() + TokenBegin, TokenLength};
    }
    // The text of the line most recently read, without its line end.
    std::string_view Line() const { return {Buffer.get() + LineBegin, LineEnd - LineBegin}; }
    // 1-based index in Line() of the next character to deliver.
    std::int64_t Column() const { return static_cast<std::int64_t>(Pos - LineBegin) + 1; }
    // Line of the current token; after the end-of-input token, the line count.
    std::int64_t LineNumber() const { return FLineNumber; }

private:
    void OpenInput(std::string_view fileName);
    void ReadNextLine();
    // Reads more input behind the data held, keeping the bytes from keepFrom
    // on; returns by how much the kept bytes moved towards the start.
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

    // Buffer[0, DataEnd) holds input not yet passed by the reading; nothing
    // beyond a Ctrl-Z is ever stored.
    std::unique_ptr<char[]> Buffer;
    std::size_t Capacity = 0;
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

} // namespace kestrelx
