// Reads brushes of the shape that map editors write, whole lines at a time:
// a line holding only "{", four or more plane lines, a line holding only "}".
// A plane line holds its 21 tokens with one space between each two:
//
//   ( x y z ) ( x y z ) ( x y z ) texture x-offset y-offset rotation flag flag
//
// with the numbers written as integer text. Nearly every line of a large map
// is such a line, and reading it this way is several times quicker than
// asking the lexer for each of its tokens.
//
// The scanner only recognises; it reports nothing. Whatever it does not
// recognise (another blank, a control character, a comment, a quoted token,
// a number that is not integer text, a brush of another shape, a line that
// is not wholly held yet) it leaves to the token-by-token reading, which then
// sees every byte exactly as it would have without it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrelx {

class TBrushScanner {
public:
    // Bytes that must be readable behind the data: a plane line is classified
    // in blocks of this size, from its start, before its end is known.
    static constexpr std::size_t Lookahead = 128;

    struct TPlaneTexture {
        std::string_view Name;
        // The line, counted from 0 at the first line of the data, and the
        // 1-based column at which the name begins.
        std::size_t Line;
        std::size_t Column;
    };

    // The data begins at the start of a line; Lookahead bytes must be
    // readable behind its end. wideVectors chooses the way of reading
    // brushes, and may be true only where HasWideVectors is.
    explicit TBrushScanner(std::string_view data, bool wideVectors = UsesWideVectors())
        : Data(data), Wide(wideVectors) {}

    // Reads the lines of a brush that follow its "{" line: four or more plane
    // lines and a "}" line, collecting the textures of its planes in order.
    // False, with nothing read, for anything else.
    bool BrushBody(std::vector<TPlaneTexture>& textures);
    // Reads a line holding only "{". False, with nothing read, otherwise.
    bool BrushStart();

    // The number of lines read, and the text of the last one (without its
    // line end): "{" or "}".
    std::size_t LinesRead() const { return Lines; }
    std::string_view LastLine() const { return Last; }

    // The places of the spaces, of all bytes up to the space, of the digits
    // and of the signs among the Lookahead bytes from the given one: bit i % 64
    // of word i / 64 stands for byte i. Classify may leave the bytes unmarked
    // from the first 32-byte block on that follows the first byte below the
    // space that is not a space, where a line ends. Public so that the
    // block-wise classification can be compared with the plain one.
    struct TByteClasses {
        std::uint64_t Spaces[2];
        std::uint64_t Low[2];
        std::uint64_t Digits[2];
        std::uint64_t Signs[2];
    };
    static TByteClasses Classify(const char* bytes);
    // The ways that Classify may take: 32-byte vectors where the processor
    // has them and the bit instructions that go with them (HasWideVectors;
    // no other processor can run ClassifyIn32ByteVectors), else 16-byte
    // vectors, else byte by byte.
    static bool HasWideVectors();
    // What HasWideVectors answered when first asked.
    static bool UsesWideVectors();
    static TByteClasses ClassifyIn32ByteVectors(const char* bytes);
    static TByteClasses ClassifyIn16ByteVectors(const char* bytes);
    static TByteClasses ClassifyBytewise(const char* bytes);

private:
    static constexpr std::size_t PlaneTokens = 21;
    // Where each token of a line starts, and after the last one where a
    // token after it would start. No two spaces touch in a plane line, so at
    // most half its bytes start tokens.
    using TTokenStart = std::uint8_t;
    using TTokenStarts = std::array<TTokenStart, Lookahead / 2 + 2>;

    // The reading of a brush is built twice, for the processors with wide
    // vectors and for the others, with the reading of a line and its parts
    // built into each.
    friend struct TBrushBodyReading;
    template <bool Wide>
    [[gnu::always_inline]] bool BrushBodyWith(std::vector<TPlaneTexture>& textures);
    // A plane line at the given offset: its texture and the offset of the
    // next line.
    template <bool Wide>
    [[gnu::always_inline]] bool PlaneLine(std::size_t begin, TPlaneTexture& texture,
                                          std::size_t& next) const;
    [[gnu::always_inline]] static bool AreShortDecimals(const TByteClasses& classes,
                                                        const TTokenStarts& starts);
    [[gnu::always_inline]] static TByteClasses ClassifyNarrow(const char* bytes);
    static TByteClasses ClassifyWide(const char* bytes);
    static bool PlacesAfterSpaces(const std::uint64_t (&spaces)[2], TTokenStarts& starts);
    bool BraceLine(std::size_t begin, char brace, std::size_t& next) const;
    // The offset of the line after the line end at the given offset, or 0
    // when that line does not begin within the data.
    std::size_t AfterLineEnd(std::size_t lineEnd) const;

    std::string_view Data;
    bool Wide;
    std::size_t Next = 0;
    std::size_t Lines = 0;
    std::string_view Last;
};

} // namespace kestrelx
