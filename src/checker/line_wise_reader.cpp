// The line-wise reading of brushes: the choice of a way, made once, and the
// brace lines between brushes. The reading of a brush body is built in each
// way's file (byte_classes_*.cpp) over line_wise_reading.h.
#include "checker/line_wise_reader.h"

#include "checker/line_wise_reading.h"

namespace kestrelx {

static_assert(LineWiseLookahead <= TLexicalAnalyser::ReadablePadding,
              "the line-wise reading reads behind the data no further than the lexer allows");

bool TLineWiseReader::Forced = false;
TLineWiseReader::TWay TLineWiseReader::ForcedWay = TWay::PlainBytes;

TLineWiseReader::TWay TLineWiseReader::ChosenWay() {
    static const TWay way = WaysAvailable().back();
    return Forced ? ForcedWay : way;
}

TLineWiseReader::TWayForced::TWayForced(TWay way) : WasForced(Forced), Previous(ForcedWay) {
    Forced = true;
    ForcedWay = way;
}

TLineWiseReader::TWayForced::~TWayForced() {
    Forced = WasForced;
    ForcedWay = Previous;
}

// The ways from the plainest to the quickest.
std::vector<TLineWiseReader::TWay> TLineWiseReader::WaysAvailable() {
    std::vector<TWay> ways = {TWay::PlainBytes};
    if constexpr (Sse2WayBuilt) {
        ways.push_back(TWay::Sse2);
    }
    if constexpr (Avx2WayBuilt) {
        if (ProcessorRunsAvx2Way()) {
            ways.push_back(TWay::Avx2);
        }
    }
    if constexpr (NeonWayBuilt) {
        ways.push_back(TWay::Neon);
    }
    return ways;
}

TByteClasses TLineWiseReader::Classify(TWay way, const char* bytes) {
    if constexpr (Avx2WayBuilt) {
        if (way == TWay::Avx2) {
            return ClassifyInAvx2(bytes);
        }
    }
    if constexpr (Sse2WayBuilt) {
        if (way == TWay::Sse2) {
            return ClassifyInSse2(bytes);
        }
    }
    if constexpr (NeonWayBuilt) {
        if (way == TWay::Neon) {
            return ClassifyInNeon(bytes);
        }
    }
    return ClassifyInPlainBytes(bytes);
}

bool TLineWiseReader::SeesPlaneLine(TWay way, std::string_view data, TMapDialect dialect) {
    if constexpr (Avx2WayBuilt) {
        if (way == TWay::Avx2) {
            return SeesPlaneLineInAvx2(data, dialect);
        }
    }
    if constexpr (NeonWayBuilt) {
        if (way == TWay::Neon) {
            return SeesPlaneLineInNeon(data, dialect);
        }
    }
    return false;
}

// Under /M, a brush of plane lines of the classic shape with whole numbers
// only reads alike by the classic rules, and their reading, which looks for
// one shape and one kind of number, is the quicker. They are tried first
// while the plane line before had the classic shape. A brush that only the
// modern rules read costs the try; the classic rules then wait a number of
// brushes before they are tried again, so that a map with many decimals
// loses little to the tries.
bool TLineWiseReader::BrushBody(std::vector<TPlaneTexture>& textures) {
    constexpr std::size_t BrushesBetweenTries = 64;
    if (Dialect == TMapDialect::Modern && !Place.ValveFirst) {
        if (BrushesBeforeClassicTry == 0) {
            if (BrushBodyOfDialect(TMapDialect::Classic, textures)) {
                return true;
            }
            BrushesBeforeClassicTry = BrushesBetweenTries;
        } else {
            --BrushesBeforeClassicTry;
        }
    }
    return BrushBodyOfDialect(Dialect, textures);
}

bool TLineWiseReader::BrushBodyOfDialect(TMapDialect dialect,
                                         std::vector<TPlaneTexture>& textures) {
    if constexpr (Avx2WayBuilt) {
        if (Way == TWay::Avx2) {
            return ReadBrushBodyInAvx2(Lines, dialect, Place, textures);
        }
    }
    if constexpr (Sse2WayBuilt) {
        if (Way == TWay::Sse2) {
            return ReadBrushBodyInSse2(Lines, dialect, Place, textures);
        }
    }
    if constexpr (NeonWayBuilt) {
        if (Way == TWay::Neon) {
            return ReadBrushBodyInNeon(Lines, dialect, Place, textures);
        }
    }
    return ReadBrushBodyInPlainBytes(Lines, dialect, Place, textures);
}

// Editors of today write a line of comment before each brush; the lexer
// would pass over it whole, so it is passed over here too, and counted.
bool TLineWiseReader::BrushStart() {
    std::size_t at = Place.Next;
    std::size_t lines = Place.LinesRead;
    std::size_t next = 0;
    while (line_wise_detail::CommentLine(Lines, at, next)) {
        at = next;
        ++lines;
    }
    if (!line_wise_detail::BraceLine(Lines, at, '{', next)) {
        return false;
    }
    Place = {next, lines + 1, at, Place.ValveFirst};
    return true;
}

} // namespace kestrelx
