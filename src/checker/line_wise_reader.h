// The line-wise reading of brushes: brushes of the shape that map editors
// write, read whole lines at a time. A line holding only "{", four or more
// plane lines, a line holding only "}". A plane line holds its tokens with
// one space between each two, in the shape of TQuakePlaneLine:
//
//   ( x y z ) ( x y z ) ( x y z ) texture x-offset y-offset rotation flag flag
//
// with the numbers written as integer text. Nearly every line of a large map
// is such a line, and reading it this way is several times quicker than
// asking the lexer for each of its tokens.
//
// The reading only recognises; it reports nothing. Whatever it does not
// recognise (another blank, a control character, a comment, a quoted token,
// a number that is not integer text, a brush of another shape, a line that
// is not wholly held yet) it leaves to the token-by-token reading, which then
// sees every byte exactly as it would have without it.
#pragma once

#include "checker/byte_classes.h"
#include "lexer/lexical_analyser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrelx {

class TLineWiseReader {
public:
    // The ways of classifying bytes (byte_classes.h).
    enum class TWay { PlainBytes, Sse2, Avx2, Neon };

    struct TPlaneTexture {
        std::string_view Name;
        // The line's number, and the 1-based column at which the name begins.
        std::int64_t Line;
        std::int64_t Column;
    };

    // How far the reading has come: the place of the next line, the lines
    // read and the place of the last of them.
    struct TPlace {
        std::size_t Next = 0;
        std::size_t LinesRead = 0;
        std::size_t LastLineBegin = 0;
    };

    // Reads the lines that the lexer holds, in the way given.
    explicit TLineWiseReader(const TLexicalAnalyser::TLinesHeld& lines, TWay way = ChosenWay())
        : Lines(lines), Way(way) {}

    // Reads the lines of a brush that follow its "{" line: four or more plane
    // lines and a "}" line, collecting the textures of its planes in order.
    // False, with nothing read, for anything else.
    bool BrushBody(std::vector<TPlaneTexture>& textures);
    // Reads a line holding only "{". False, with nothing read, otherwise.
    bool BrushStart();

    // The number of lines read, and the last one: its text without its line
    // end ("{" or "}"), its place in the lines held and its number.
    std::size_t LinesRead() const { return Place.LinesRead; }
    std::string_view LastLine() const { return Lines.Text.substr(Place.LastLineBegin, 1); }
    std::size_t LastLineBegin() const { return Place.LastLineBegin; }
    std::int64_t LastLineNumber() const {
        return Lines.FirstLineNumber + static_cast<std::int64_t>(Place.LinesRead) - 1;
    }

    // The quickest way that this processor can take, asked once, unless a
    // TWayForced lives.
    static TWay ChosenWay();
    // For the benchmarks that compare the ways over the whole check: the way
    // that every reader made while it lives takes, one of WaysAvailable.
    class TWayForced {
    public:
        explicit TWayForced(TWay way);
        ~TWayForced();
        TWayForced(const TWayForced&) = delete;
        TWayForced& operator=(const TWayForced&) = delete;

    private:
        bool WasForced;
        TWay Previous;
    };
    // For the tests that compare the ways: every way this processor can take,
    // and a way's classification of the bytes at a place.
    static std::vector<TWay> WaysAvailable();
    static TByteClasses Classify(TWay way, const char* bytes);
    // Whether a way sees at once, by looking at the whole line, that the
    // line at a place is a plane line; false for a way that does not look
    // at whole lines, which reads each line's tokens.
    static bool SeesPlaneLine(TWay way, const char* line);

private:
    static bool Forced;
    static TWay ForcedWay;

    TLexicalAnalyser::TLinesHeld Lines;
    TWay Way;
    TPlace Place;
};

} // namespace kestrelx
