// The plain way of classifying bytes: byte by byte, on every processor. Taken
// where neither vector way is built or the processor runs neither; it is the
// reference that the tests compare the vector ways with.
#include "checker/byte_classes.h"
#include "checker/line_wise_reading.h"

namespace kestrelx {

namespace {

constexpr unsigned char Space = ' ';
// The marks are gathered 32 bytes at a time, as the vector ways gather them.
constexpr std::size_t PieceSize = 32;

struct TPlainBytes {
    static constexpr bool CountsBits = false;
    static constexpr bool LooksAtWholeLines = false;
    static TByteClasses Classify(const char* bytes);
};

} // namespace

TByteClasses ClassifyInPlainBytes(const char* bytes) {
    return TPlainBytes::Classify(bytes);
}

TByteClasses TPlainBytes::Classify(const char* bytes) {
    TByteClasses classes{};
    for (std::size_t piece = 0; piece < LineWiseLookahead / PieceSize; ++piece) {
        std::uint32_t spaces = 0, low = 0, digits = 0, signs = 0, dots = 0;
        for (std::size_t i = 0; i < PieceSize; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[piece * PieceSize + i]);
            const std::uint32_t bit = std::uint32_t{1} << i;
            spaces |= byte == Space ? bit : 0;
            low |= byte <= Space ? bit : 0;
            digits |= byte >= '0' && byte <= '9' ? bit : 0;
            signs |= byte == '-' || byte == '+' ? bit : 0;
            dots |= byte == '.' ? bit : 0;
        }
        classes.Spaces.AddPiece(piece, spaces);
        classes.Low.AddPiece(piece, low);
        classes.Digits.AddPiece(piece, digits);
        classes.Signs.AddPiece(piece, signs);
        classes.Dots.AddPiece(piece, dots);
    }
    return classes;
}

bool ReadBrushBodyInPlainBytes(const TLinesHeld& lines, TMapDialect dialect,
                               TLineWiseReader::TPlace& place,
                               std::vector<TPlaneTexture>& textures) {
    return line_wise_detail::BrushBody<TPlainBytes>(lines, dialect, place, textures);
}

} // namespace kestrelx
