// The token index: what stage 1 of the reading finds in a block of a map,
// for the grammar (stage 2) to read. For every token, where its text begins
// and ends in the reading's window and its class; for every line end, where
// it begins. Tokens follow the rules of the lexer: a token is a run of bytes
// between blanks (tab, line feed, carriage return, space), except that a
// double quote at its start makes it a quoted token, which runs to the
// closing quote, and two slashes at its start make the rest of the line a
// comment, which is no token. A NUL where a token begins is an empty token,
// as the end of the input is; inside a token it ends the token.
//
// The index is filled by a kernel (token_kernel.h), one for each instruction
// set, which finds the tokens of 64 bytes at a time with vector code and
// leaves the few blocks of 64 bytes that need it (a quoted token, a slash or
// a NUL where a token begins, a comment) to the byte-by-byte scan of this
// file, which carries the rules of the lexer in one place.
#pragma once

#include "common/map_dialect.h"
#include "common/zeroed_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrelx {

// Digits of at most this many bytes, sign included, are within every limit
// of integer text: in a classic map, whose numbers are integer text, stage 1
// gives the class Digits to no longer token.
inline constexpr std::size_t LongestUnlimitedDigits = 9;

// What stage 1 tells of a token's text, so that most numbers are decided
// without a look at their bytes.
// Each of the first four classes holds the ones before it.
enum class TTokenClass : std::uint8_t {
    // An optional sign, then one or more decimal digits; in a classic map,
    // in at most LongestUnlimitedDigits bytes.
    Digits = 0,
    // An optional sign, then decimal digits with one decimal point among
    // them, at least one digit in all: "-0.5", ".5", "5."; in a classic map
    // also longer digits than Digits holds there.
    Decimal = 1,
    // Digits, signs, decimal points and exponent letters ("e", "E") only,
    // but not as Decimal: a decimal such as "1e3", or no number ("1.2.3").
    NumberText = 2,
    // Any other token of one run of the window's bytes.
    Other = 3,
    // A token that begins with a double quote.
    Quoted = 4,
    // A token whose text is not one run of the window's bytes, which the
    // index keeps apart (TTokenIndex::StoredTokens): one that a slash and a
    // NUL begin, and the empty tokens, of a NUL where a token begins and of
    // the end of the input. An empty token ends a byte after its place, so
    // that no two tokens end at one place.
    Stored = 5,
};

// The tokens and line ends of the part of the map that has been indexed.
// Places are offsets into the reading's window.
struct TTokenIndex {
    // Where each token begins and ends, in turn: token k begins at
    // Bounds[2k] and ends at Bounds[2k + 1]. The last token, whose end is not
    // found yet, may have its begin only (BoundCount is then odd). One
    // stream of places, which a kernel writes from one mask of a block.
    std::vector<std::uint32_t> Bounds;
    // The class of each token, at the place of the window where it ends: a
    // kernel writes the classes of a block's places as they come, and no
    // token needs an entry of its own. Places where no token ends hold no
    // set value. As long as the window (ReachWindow), taken zeroed.
    TZeroedArray<TTokenClass> ClassAt;
    std::size_t ClassAtSize = 0;
    // Where each line end begins: a carriage return, or in modern maps also
    // a line feed that follows none.
    std::vector<std::uint32_t> LineEnds;

    // A token of class Stored: its text, and the place of the byte that
    // ended it (a blank, a NUL or the end of the data).
    struct TStoredToken {
        std::uint32_t Token = 0;
        std::uint32_t Terminator = 0;
        std::string Text;
    };
    std::vector<TStoredToken> StoredTokens;

    std::size_t BoundCount = 0;
    std::size_t LineEndCount = 0;

    // The tokens whose end has been found.
    std::size_t CompleteTokens() const { return BoundCount / 2; }
    // No entries, with the arrays and their room kept, for another map.
    void Clear() {
        BoundCount = 0;
        LineEndCount = 0;
        StoredTokens.clear();
    }
    // Room for the entries of a block of the given size, whatever it holds.
    void MakeRoomFor(std::size_t bytes);
    // ClassAt covers a window of the given size, keeping the entries before
    // the given place.
    void ReachWindow(std::size_t bytes, std::size_t kept);
};

// Where the reading stands between two bytes: between tokens, or inside
// one, and what the token under way has shown so far. The byte-by-byte scan
// carries it on from byte to byte; the kernels' masks, which read from a
// place between tokens to another, carry only its mode and whether the last
// byte was a carriage return, in registers through their loop.
struct TScanState {
    enum class TMode : std::uint8_t {
        Between,
        Plain,
        Quoted,
        Comment,
        // A slash has begun the token; the next byte decides.
        Slash,
        // A slash and a NUL have begun the token: it goes on as a plain
        // token whose text is kept apart.
        SlashNul,
    };
    TMode Mode = TMode::Between;
    // The byte before was a carriage return: a line feed now belongs to its
    // line end.
    bool AfterCarriageReturn = false;
    // Of the plain token under way: whether a byte so far already makes it
    // no Digits, no Decimal, and no NumberText; whether it holds a digit,
    // and a decimal point.
    bool NotDigits = false;
    bool NotDecimal = false;
    bool NotNumberText = false;
    bool HasDigit = false;
    bool SeenPoint = false;
    // The text so far of a token of class Stored.
    std::string StoredText;
};

// The byte-by-byte scan of bytes[from, to) of the window, from the state
// given, into the index; the window holds the data up to at least to.
void ScanBytes(const char* window, std::size_t from, std::size_t to, TMapDialect dialect,
               TScanState& state, TTokenIndex& index);

// The same scan from a place between tokens, up to the end of the one token
// that begins there (or the start of a comment, or to); returns the place
// after the last byte scanned.
std::size_t ScanOneToken(const char* window, std::size_t from, std::size_t to, TMapDialect dialect,
                         TScanState& state, TTokenIndex& index);

// Ends the scan at the end of the data: the token under way ends there.
void ScanEndOfData(const char* window, std::size_t dataEnd, TMapDialect dialect, TScanState& state,
                   TTokenIndex& index);

} // namespace kestrelx
