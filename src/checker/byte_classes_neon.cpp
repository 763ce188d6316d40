// The NEON way of classifying bytes: 16-byte vectors, which every 64-bit ARM
// processor has, two to each 32-byte block. Taken on 64-bit ARM. Like the
// 32-byte way it looks at a whole plane line at once, testing every byte
// against the kind of its token, which one table instruction of 32 entries
// looks up; and the processor counts the bits of a word in one instruction.
#include "checker/byte_classes.h"

#if KESTRELX_NEON_WAY_BUILT

#include "checker/line_wise_reading.h"

#include <arm_neon.h>

namespace kestrelx {

namespace {

constexpr std::uint8_t Space = ' ';
constexpr std::uint8_t HighestDigit = 9;
constexpr std::size_t VectorSize = 16;
constexpr std::size_t BlockSize = 2 * VectorSize;
constexpr std::size_t Blocks = LineWiseLookahead / BlockSize;

inline uint8x16_t Load(const char* bytes) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(bytes));
}

inline uint8x16_t Is(uint8x16_t v, std::uint8_t byte) {
    return vceqq_u8(v, vdupq_n_u8(byte));
}

inline uint8x16_t IsLow(uint8x16_t v) {
    return vcleq_u8(v, vdupq_n_u8(Space));
}

inline uint8x16_t IsDigit(uint8x16_t v) {
    return vcleq_u8(vsubq_u8(v, vdupq_n_u8('0')), vdupq_n_u8(HighestDigit));
}

inline uint8x16_t IsSign(uint8x16_t v) {
    return vorrq_u8(Is(v, '-'), Is(v, '+'));
}

// The bytes of all bits set in two vectors, one bit each: each byte keeps
// the bit of its place within its eight, and three pairwise additions gather
// the eights into the four bytes of the marks.
inline std::uint32_t Marks(uint8x16_t first, uint8x16_t second) {
    constexpr std::uint8_t Places[VectorSize] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t places = vld1q_u8(Places);
    uint8x16_t sums = vpaddq_u8(vandq_u8(first, places), vandq_u8(second, places));
    sums = vpaddq_u8(sums, sums);
    sums = vpaddq_u8(sums, sums);
    return vgetq_lane_u32(vreinterpretq_u32_u8(sums), 0);
}

// The count of spaces up to each byte of a vector, the spaces before it
// added, and the count up to its last byte in every byte, for the next: the
// vector added to itself moved up by one, two, four and eight bytes.
inline uint8x16_t SpacesUpTo(uint8x16_t isSpace, uint8x16_t& spacesBefore) {
    const uint8x16_t zero = vdupq_n_u8(0);
    uint8x16_t index = vshrq_n_u8(isSpace, 7);
    index = vaddq_u8(index, vextq_u8(zero, index, VectorSize - 1));
    index = vaddq_u8(index, vextq_u8(zero, index, VectorSize - 2));
    index = vaddq_u8(index, vextq_u8(zero, index, VectorSize - 4));
    index = vaddq_u8(index, vextq_u8(zero, index, VectorSize - 8));
    index = vaddq_u8(index, spacesBefore);
    spacesBefore = vdupq_laneq_u8(index, VectorSize - 1);
    return index;
}

// The classes of one vector's bytes.
struct TVectorClasses {
    uint8x16_t Spaces;
    uint8x16_t Low;
    uint8x16_t Digits;
    uint8x16_t Signs;
    uint8x16_t Dots;
};

inline TVectorClasses ClassesOf(uint8x16_t v) {
    return {Is(v, Space), IsLow(v), IsDigit(v), IsSign(v), Is(v, '.')};
}

// What a look at a whole line finds of one vector's bytes.
struct TVectorLook {
    uint8x16_t Spaces;
    uint8x16_t Low;
    uint8x16_t Good;
    uint8x16_t NumberDigits;
    uint8x16_t NumberPoints;
    uint8x16_t Texture;
};

// The bytes that are as a number wants them, by the byte after each: a digit
// followed by no sign, and a sign followed by a digit, so that a sign stands
// only at the start of a number. In modern maps a decimal point followed by
// a digit too, and a sign followed by a point; a point followed by anything
// else, as in "1.", is left to the reading of the token.
template <TMapDialect Dialect> inline uint8x16_t GoodNumberBytes(uint8x16_t v, uint8x16_t after) {
    const uint8x16_t isSign = IsSign(v);
    const uint8x16_t digitAfter = IsDigit(after);
    const uint8x16_t good =
        vorrq_u8(vbicq_u8(IsDigit(v), IsSign(after)), vandq_u8(isSign, digitAfter));
    if constexpr (Dialect == TMapDialect::Modern) {
        const uint8x16_t pointGood = vandq_u8(Is(v, '.'), digitAfter);
        const uint8x16_t signBeforePoint = vandq_u8(isSign, Is(after, '.'));
        return vorrq_u8(good, vorrq_u8(pointGood, signBeforePoint));
    } else {
        return good;
    }
}

// The kind of each byte's token is looked up in the shape's 32 kinds; an
// index past them gives 0, which no byte of a plane line's tokens wants.
template <class TShape, TMapDialect Dialect>
inline TVectorLook LookAtVector(const char* at, uint8x16_t& spacesBefore, uint8x16x2_t kinds) {
    const uint8x16_t v = Load(at);
    const uint8x16_t after = Load(at + 1);
    const uint8x16_t isSpace = Is(v, Space);
    const uint8x16_t index = SpacesUpTo(isSpace, spacesBefore);
    // A space takes the index of the token after it, and must be followed by one.
    const uint8x16_t kind = vqtbl2q_u8(kinds, index);
    const uint8x16_t goodSpace = vbicq_u8(isSpace, IsLow(after));
    const uint8x16_t goodSymbol = vandq_u8(vceqq_u8(v, kind), Is(after, Space));
    const uint8x16_t quoteOrSlash = vorrq_u8(Is(v, '"'), Is(v, '/'));
    const uint8x16_t goodPlain =
        vbicq_u8(Is(kind, TShape::PlainKind), vorrq_u8(isSpace, quoteOrSlash));
    const uint8x16_t isNumber = Is(kind, TShape::NumberKind);
    const uint8x16_t goodNumber = vandq_u8(isNumber, GoodNumberBytes<Dialect>(v, after));
    const uint8x16_t good =
        vorrq_u8(vorrq_u8(goodSpace, goodSymbol), vorrq_u8(goodPlain, goodNumber));
    // The texture's bytes, and the space before it.
    const uint8x16_t texture = Is(index, static_cast<std::uint8_t>(TShape::TextureToken));
    return {isSpace, IsLow(v), good, vandq_u8(isNumber, IsDigit(v)), vandq_u8(isNumber, Is(v, '.')),
            texture};
}

struct TNeonBytes {
    static constexpr bool CountsBits = true;
    static constexpr bool LooksAtWholeLines = true;

    // Two vectors to a block, up to the block in which the line ends.
    static TByteClasses Classify(const char* bytes) {
        TByteClasses classes{};
        for (std::size_t block = 0; block < Blocks; ++block) {
            const char* at = bytes + block * BlockSize;
            const TVectorClasses first = ClassesOf(Load(at));
            const TVectorClasses second = ClassesOf(Load(at + VectorSize));
            const std::uint32_t blockSpaces = Marks(first.Spaces, second.Spaces);
            const std::uint32_t blockLow = Marks(first.Low, second.Low);
            classes.Spaces.AddPiece(block, blockSpaces);
            classes.Low.AddPiece(block, blockLow);
            classes.Digits.AddPiece(block, Marks(first.Digits, second.Digits));
            classes.Signs.AddPiece(block, Marks(first.Signs, second.Signs));
            classes.Dots.AddPiece(block, Marks(first.Dots, second.Dots));
            if ((blockLow & ~blockSpaces) != 0) {
                break;
            }
        }
        return classes;
    }

    // Counting the spaces up to each byte gives the index of the token it
    // stands in, and the index the kind of token it must be part of. The
    // byte after each, read with it, tells whether a symbol stands alone,
    // whether a space is followed by a token and whether a sign begins its
    // number and is followed by a digit. The byte after the last block is
    // readable too: a line starts before the end of the data, so it lies
    // within the readable bytes behind it.
    template <class TShape, TMapDialect Dialect>
    static TLineLook LookAtLine(const char* bytes, std::uint8_t spacesBefore) {
        const uint8x16x2_t kinds = {
            {vld1q_u8(reinterpret_cast<const std::uint8_t*>(TShape::Kinds.data())),
             vld1q_u8(reinterpret_cast<const std::uint8_t*>(TShape::Kinds.data() + VectorSize))}};
        TLineLook look;
        uint8x16_t spacesSoFar = vdupq_n_u8(spacesBefore);
        for (std::size_t block = 0; block < Blocks; ++block) {
            const char* at = bytes + block * BlockSize;
            const TVectorLook first = LookAtVector<TShape, Dialect>(at, spacesSoFar, kinds);
            const TVectorLook second =
                LookAtVector<TShape, Dialect>(at + VectorSize, spacesSoFar, kinds);
            const std::uint32_t blockSpaces = Marks(first.Spaces, second.Spaces);
            const std::uint32_t blockLow = Marks(first.Low, second.Low);
            look.Spaces.AddPiece(block, blockSpaces);
            look.Low.AddPiece(block, blockLow);
            look.Good.AddPiece(block, Marks(first.Good, second.Good));
            look.NumberDigits.AddPiece(block, Marks(first.NumberDigits, second.NumberDigits));
            if constexpr (Dialect == TMapDialect::Modern) {
                look.NumberPoints.AddPiece(block, Marks(first.NumberPoints, second.NumberPoints));
            }
            look.Texture.AddPiece(block, Marks(first.Texture, second.Texture));
            if ((blockLow & ~blockSpaces) != 0) {
                break;
            }
        }
        return look;
    }
};

} // namespace

TByteClasses ClassifyInNeon(const char* bytes) {
    return TNeonBytes::Classify(bytes);
}

bool SeesPlaneLineInNeon(std::string_view data, TMapDialect dialect) {
    return line_wise_detail::SeesPlaneLine<TNeonBytes>(data, dialect);
}

bool ReadBrushBodyInNeon(const TLinesHeld& lines, TMapDialect dialect,
                         TLineWiseReader::TPlace& place, std::vector<TPlaneTexture>& textures) {
    return line_wise_detail::BrushBody<TNeonBytes>(lines, dialect, place, textures);
}

} // namespace kestrelx

#endif
