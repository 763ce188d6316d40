// Splits the text of a map into lines and tokens, and keeps the line and
// column bookkeeping that the checker's diagnostics show.
//
// A carriage return (or CR LF) ends a line; a line feed alone is an ordinary
// character, as the map editors of the day wrote it, except in the modern
// dialect, where it ends a line too. Ctrl-Z ends the input. A token is a run
// of characters between blanks, except that a double quote at its start
// makes it run to the closing quote, and two slashes at its start make the
// rest of the line a comment.
//
// The reading has two stages. Stage 1, a kernel of vector code, finds the
// tokens of a block of the input, their classes and the line ends, and
// writes them to the token index (reading/token_index.h). Stage 2, the
// grammar, reads the tokens from the index, one after the other, with a
// cursor of its own (lexer/token_cursor.h), which this class reads and moves
// on when it runs past the index; it never goes back. Behind the last token
// of the index stand lookahead sentinels, which no test of the grammar
// accepts. Positions are computed from the index only when a diagnostic
// needs them.
//
// The input is read into one window, which holds the part of the map that
// the index refers to; it drops what has been read when it reads more, so
// that memory stays flat in the size of the map. A read takes what the input
// has, so that a check that stops early never waits for the rest.
#pragma once

#include "common/map_dialect.h"
#include "lexer/token_cursor.h"
#include "reading/kernel_dispatch.h"
#include "reading/line_ends.h"
#include "reading/token_index.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrelx {

class TMapInput;

class TLexicalAnalyser {
public:
    // The size of each read of a named file: larger reads are no quicker,
    // and each job of a run over many maps keeps a window of twice this.
    static constexpr std::size_t DefaultBlockSize = std::size_t{1} << 18;

    // Reads the named file, or standard input when the name is empty, in
    // reads of the given size; tests make it small to cross the ends of the
    // data read everywhere. Reads the first token. Each constructor takes
    // the kernel of stage 1 to index with, the quickest unless told.
    TLexicalAnalyser(std::string_view fileName, TMapDialect dialect,
                     std::size_t blockSize = DefaultBlockSize,
                     TIndexBlocks indexBlocks = ChosenIndexBlocks());
    // The window, the classes of its places and the index's arrays, kept
    // between the maps that one thread checks in turn: memory taken fresh
    // from the system for every map costs a page fault for each page at its
    // first touch and, given back, a flush of the address cache of every
    // processor that runs the program, which drowns a run of many small maps
    // on many threads. What a map leaves in it is of no set value to the
    // next, as the bytes behind the data and the classes of places where no
    // token ends are to a map itself.
    struct TReusedMemory {
        TZeroedArray<char> Storage;
        std::size_t Capacity = 0;
        TTokenIndex Index;
    };
    // Reads an input already opened, so that its caller tells a map that
    // cannot be opened from one whose reading fails; with the memory that
    // an earlier map left, if any, which it leaves there in turn.
    TLexicalAnalyser(std::unique_ptr<TMapInput> input, TMapDialect dialect,
                     TReusedMemory* memory = nullptr,
                     TIndexBlocks indexBlocks = ChosenIndexBlocks());
    // Reads a text held in memory.
    struct FromText {};
    TLexicalAnalyser(FromText, std::string_view text, TMapDialect dialect = TMapDialect::Classic,
                     TIndexBlocks indexBlocks = ChosenIndexBlocks());
    ~TLexicalAnalyser();
    TLexicalAnalyser(const TLexicalAnalyser&) = delete;
    TLexicalAnalyser& operator=(const TLexicalAnalyser&) = delete;

    // The cursor at the first token.
    TTokenCursor FirstToken() const { return {Index.Bounds.data(), LastToken()}; }
    // Goes on to the next token; at the end of the input it stays there.
    void NextToken(TTokenCursor& tokens) {
        if (tokens.At < tokens.Last) {
            tokens.At += 2;
        } else {
            tokens = IndexUpTo({tokens.At + 2, tokens.Last});
        }
    }
    // The cursor moved to the token it stands for, with the index's last
    // token: the tokens before it leave the index and the rest move to its
    // front, and when the cursor stands past the tokens that the index holds
    // (on a lookahead sentinel), the index goes on, reading more of the
    // input only when the window holds no more, until that token is
    // complete. At the end of the input it stands at the end-of-input token.
    [[gnu::noinline]] TTokenCursor IndexUpTo(TTokenCursor tokens);
    // The same for a cursor whose place must not move, as the grammar of a
    // plane keeps it in a register and steps on from it by known counts:
    // the index goes on behind the tokens it holds, and the cursor stays
    // where it is. Returns the Last for the cursor, which stands before it,
    // so that the next plane moves the cursor (IndexUpTo) and the index
    // stays small.
    [[gnu::noinline]] const std::uint32_t* IndexAhead(const std::uint32_t* at);
    // The sentinels behind the last token: more than the steps that a
    // grammar takes past it without a test.
    static constexpr std::size_t LookaheadSentinels = 8;
    // Stage 1 indexes this many bytes at a time, so that the bytes and their
    // index are still in the cache when the grammar reads them.
    static constexpr std::size_t IndexedAtOnce = 64 * 1024;

    // The token at the cursor; the empty token means end of input (or a NUL
    // where a token begins, after which the tokens go on).
    std::string_view Token(TTokenCursor tokens) const { return TokenOf(tokens.At); }
    // Forced inline: the grammar of a brush's planes, built into one loop,
    // is large enough that the compiler would otherwise call it for a load.
    [[gnu::always_inline]] TTokenClass Class(TTokenCursor tokens) const {
        return ClassOf(tokens.At);
    }
    // The bytes that the token spans: its length, but for a token of class
    // Stored, which spans at least one.
    [[gnu::always_inline]] std::size_t TokenLength(TTokenCursor tokens) const {
        return TokenLengthOf(tokens.At);
    }
    // The first eight bytes from the token's first byte, the first in the
    // lowest byte of the word: the window holds eight bytes from any token's
    // start, those past the token's end of no set value. For number text
    // read a word at a time.
    [[gnu::always_inline]] std::uint64_t FirstEightBytes(TTokenCursor tokens) const {
        return FirstEightBytesOf(tokens.At);
    }
    // The token's first byte, of a token of the window's bytes (neither
    // Stored nor empty).
    [[gnu::always_inline]] char FirstByte(TTokenCursor tokens) const {
        return Window[tokens.At[0]];
    }
    // Whether the token is the one byte given, a byte other than a slash, a
    // NUL or a line end (of which a token of class Stored may span one) and
    // a double quote (which begins a quoted token of more bytes).
    [[gnu::always_inline]] bool TokenIsByte(TTokenCursor tokens, char byte) const {
        return TokenOfIsByte(tokens.At, byte);
    }

    // Where the token at the cursor stands: its line, the 1-based column of its
    // first byte, the bytes from its first byte to where the reading goes
    // on after it (a byte that ended it is passed over), and whether the
    // reading has gone on at the start of the next line, as it has after a
    // token that ended its line. May read ahead to the next line's start.
    struct TTokenPlace {
        std::int64_t Line = 0;
        std::int64_t Column = 0;
        std::int64_t Consumed = 0;
        bool NextLineBegun = false;
    };
    TTokenPlace Place(TTokenCursor tokens);
    // The line of the token and the 1-based column of its first
    // byte, as Place gives them, without its look ahead: for a check that
    // keeps the places of many tokens, of which few are reported. Quickest
    // when asked of tokens near one another, in the order of the map.
    struct TTokenStart {
        std::int64_t Line = 0;
        std::int64_t Column = 0;
    };
    TTokenStart Start(TTokenCursor tokens);
    // A mark of the token: its absolute place, whose start StartAt
    // tells up to the next call of the mark keeper, which the reading makes
    // before its window forgets bytes. Costs nothing when asked, for a check
    // that marks every plane and reports few.
    std::int64_t Mark(TTokenCursor tokens) const {
        return WindowStart + static_cast<std::int64_t>(tokens.At[0]);
    }
    TTokenStart StartAt(std::int64_t mark);
    class TMarkKeeper {
    public:
        // The marks kept are to be turned into starts now.
        virtual void ResolveMarks() = 0;

    protected:
        ~TMarkKeeper() = default;
    };
    // The keeper of marks to call, or none.
    void KeepMarksWith(TMarkKeeper* keeper) { MarkKeeper = keeper; }
    std::int64_t LineNumber(TTokenCursor tokens) const;
    // Bytes of the token's line from the given 0-based place, at
    // most the given count, fewer where the line ends sooner. May read ahead.
    // The place is at most 4160 bytes before the token: of a long line, the
    // reading keeps no more before its token, and an excerpt needs 4096.
    std::string LineBytes(TTokenCursor tokens, std::size_t from, std::size_t count);
    // The token's whole line, without its end, when it is at most
    // the given count of bytes long (at most 4096). May read ahead.
    std::optional<std::string> WholeLine(TTokenCursor tokens, std::size_t longest);
    // From now on, the characters of a long line that the window drops are
    // counted, so that CodePointColumn holds on lines of any length.
    void CountCodePoints() { CountsCodePoints = true; }
    // The column counted in characters of the token that begins at the
    // mark, which the window holds: each well-formed UTF-8 sequence before
    // it on its line counts one, each other byte one.
    std::int64_t CodePointColumnAt(std::int64_t mark);

    // Closes a named file, raising EInOutError when that fails.
    void Close();

private:
    void IndexUntilTokens(std::size_t count, std::size_t step = IndexedAtOnce);
    std::size_t TokenNumber(const std::uint32_t* at) const {
        return static_cast<std::size_t>(at - Index.Bounds.data()) / 2;
    }
    void IndexMore(std::size_t step);
    void IndexEndOfData();
    void DropTokensBefore(std::size_t token);
    void ReserveBounds();
    const std::uint32_t* LastToken() const {
        return Index.Bounds.data() + 2 * (Index.CompleteTokens() - 1);
    }
    void WriteSentinels();
    void WriteSentinelBounds();
    void RemoveSentinels();
    void ReadMore();
    void ReadBehindData();
    void DropReadBytes();
    std::size_t CharacterBoundaryAtOrBefore(std::size_t place) const;
    void CountDroppedCodePoints(std::size_t keepFrom, std::size_t lineEnds);
    void Reserve(std::size_t bytes);
    void EnsureData(std::size_t end);
    std::string_view StoredTextOf(const std::uint32_t* token) const;
    const TTokenIndex::TStoredToken* StoredTokenOf(const std::uint32_t* token) const;
    std::size_t Terminator(const std::uint32_t* token) const;
    std::size_t After(const std::uint32_t* token, bool& nextLineBegun);
    std::int64_t LineEndsBefore(std::size_t place) const;
    std::int64_t LineEndsBeforeNear(std::size_t place);
    // Of the token whose bounds stand at the given place of the index. A
    // sentinel reads as an empty token of class Stored.
    std::string_view TokenOf(const std::uint32_t* token) const {
        if (ClassOf(token) == TTokenClass::Stored) {
            return StoredTextOf(token);
        }
        return {Window + token[0], TokenLengthOf(token)};
    }
    [[gnu::always_inline]] TTokenClass ClassOf(const std::uint32_t* token) const {
        return Index.ClassAt.get()[token[1]];
    }
    [[gnu::always_inline]] std::size_t TokenLengthOf(const std::uint32_t* token) const {
        return token[1] - token[0];
    }
    [[gnu::always_inline]] std::uint64_t FirstEightBytesOf(const std::uint32_t* token) const {
        std::uint64_t word = 0;
        std::memcpy(&word, Window + token[0], sizeof word);
        if constexpr (std::endian::native == std::endian::big) {
            word = __builtin_bswap64(word);
        }
        return word;
    }
    [[gnu::always_inline]] bool TokenOfIsByte(const std::uint32_t* token, char byte) const {
        // A bracket stands before a space nearly always: its first two bytes
        // tell it without its length. The window holds a byte behind the
        // data, which is no space behind the end-of-input token.
        constexpr auto Space = static_cast<unsigned char>(' ');
        const auto first = static_cast<unsigned char>(byte);
        constexpr bool LowFirst = std::endian::native == std::endian::little;
        const auto beforeSpace =
            static_cast<std::uint16_t>(LowFirst ? first | Space << 8U : first << 8U | Space);
        std::uint16_t firstTwo = 0;
        std::memcpy(&firstTwo, Window + token[0], sizeof firstTwo);
        return firstTwo == beforeSpace || (TokenLengthOf(token) == 1 && Window[token[0]] == byte);
    }
    std::int64_t LineBeginOf(std::size_t place) const;
    std::int64_t LineBeginAfter(std::int64_t lineEnds) const;
    std::size_t LineEndSize(std::size_t lineEnd) const;
    bool Modern() const { return Dialect == TMapDialect::Modern; }
    bool EndsLine(char c) const {
        return kestrelx::EndsLine(static_cast<unsigned char>(c), Modern());
    }

    TMapDialect Dialect;
    std::unique_ptr<TMapInput> Input;
    std::size_t BlockSize;
    TIndexBlocks IndexBlocks;

    // Window[0, DataEnd) holds the input from the absolute place WindowStart
    // on, cut at a Ctrl-Z; Padding bytes more may be read. Taken zeroed.
    TZeroedArray<char> Storage;
    std::size_t Capacity = 0;
    char* Window = nullptr;
    std::size_t DataEnd = 0;
    bool InputEnded = false;
    std::int64_t WindowStart = 0;
    // The line ends before the window, and where the line that holds the
    // window's first byte begins (an absolute place).
    std::int64_t LineEndsBeforeWindow = 0;
    std::int64_t FirstLineBegin = 0;

    // The characters of the line that holds the window's first byte that
    // lie before the window, counted when CountsCodePoints.
    bool CountsCodePoints = false;
    std::int64_t CodePointsBeforeWindow = 0;
    // The characters before the last place counted, on the line that begins
    // at CountedLineBegin (absolute places).
    std::int64_t CountedLineBegin = -1;
    std::int64_t CountedPlace = -1;
    std::int64_t CountedCodePoints = 0;

    // Stage 1 has indexed Window[0, ScanPos).
    std::size_t ScanPos = 0;
    TScanState State;
    TTokenIndex Index;
    // The last token is the end-of-input token.
    bool Finished = false;
    // The lookahead sentinels stand behind the last token; the begin of the
    // token under way, if any, whose entry the first of them covers, is
    // kept here meanwhile.
    bool SentinelsWritten = false;
    std::uint32_t BeginUnderWay = 0;
    // Where Start last found its token among the line ends of the index:
    // the next token it is asked of is mostly a line or two further.
    std::size_t LineEndHint = 0;
    TMarkKeeper* MarkKeeper = nullptr;
    // Where the memory goes when the reading ends, if anywhere.
    TReusedMemory* Memory = nullptr;
};

} // namespace kestrelx
