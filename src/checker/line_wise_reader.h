// The line-wise reading of brushes: brushes of the shape that map editors
// write, read whole lines at a time. A line holding only "{", four or more
// plane lines, a line holding only "}", and between two brushes perhaps
// lines of comment. A plane line holds its tokens with one space between
// each two, in the shape of TQuakePlaneLine:
//
//   ( x y z ) ( x y z ) ( x y z ) texture x-offset y-offset rotation flag flag
//
// or, in modern maps, also in that of TValvePlaneLine:
//
//   ( x y z ) ( x y z ) ( x y z ) texture [ ux uy uz uo ] [ vx vy vz vo ] rotation x-scale y-scale
//
// with the numbers written as Num accepts them in the map's dialect, and the
// whole line within twice LineWiseLookahead bytes. Nearly every line of a large
// map is such a line, and reading it this way is several times quicker than
// asking the lexer for each of its tokens. Lines end where the lexer says.
//
// The reading only recognises; it reports nothing. Whatever it does not
// recognise (another blank, a control character, a comment within a brush,
// a quoted token, a number that Num would not accept, Quake 2's surface
// numbers, a brush of another shape, a longer line, a line that is not
// wholly held yet) it leaves to the token-by-token reading, which then sees
// every byte exactly as it would have without it.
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
    // The grammar read: that of classic maps, or that of modern ones.
    enum class TMapDialect { Classic, Modern };

    struct TPlaneTexture {
        std::string_view Name;
        // The line's number, and the 1-based column at which the name begins.
        std::int64_t Line;
        std::int64_t Column;
    };

    // How far the reading has come: the place of the next line, the lines
    // read and the place of the last of them; and whether the last plane
    // line of a modern map was of the Valve 220 shape, which the next one
    // then most likely is too.
    struct TPlace {
        std::size_t Next = 0;
        std::size_t LinesRead = 0;
        std::size_t LastLineBegin = 0;
        bool ValveFirst = false;
    };

    // Reads the lines that the lexer holds, of a map of the dialect given, in
    // the way given.
    explicit TLineWiseReader(const TLexicalAnalyser::TLinesHeld& lines,
                             TMapDialect dialect = TMapDialect::Classic, TWay way = ChosenWay())
        : Lines(lines), Dialect(dialect), Way(way) {}

    // Reads the lines of a brush that follow its "{" line: four or more plane
    // lines and a "}" line, collecting the textures of its planes in order.
    // False, with nothing read, for anything else.
    bool BrushBody(std::vector<TPlaneTexture>& textures);
    // Reads a line holding only "{", after any lines of comment. False, with
    // nothing read, otherwise.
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
    // data starts with a plane line of the dialect; false for a way that
    // does not look at whole lines, which reads each line's tokens. The
    // data is held as the lexer holds it, with readable bytes behind it.
    static bool SeesPlaneLine(TWay way, std::string_view data,
                              TMapDialect dialect = TMapDialect::Classic);

private:
    bool BrushBodyOfDialect(TMapDialect dialect, std::vector<TPlaneTexture>& textures);

    static bool Forced;
    static TWay ForcedWay;

    TLexicalAnalyser::TLinesHeld Lines;
    TMapDialect Dialect;
    TWay Way;
    TPlace Place;
    // Under /M, the brushes read by the modern rules before the classic
    // ones are tried again.
    std::size_t BrushesBeforeClassicTry = 0;
};

} // namespace kestrelx
