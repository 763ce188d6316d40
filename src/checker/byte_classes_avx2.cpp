// The 32-byte way of classifying bytes: AVX2 vectors and the bit instructions
// that come with them (BMI, POPCNT). Taken where the processor has them,
// asked once at run time; built for x86-64 (see byte_classes.h). Besides the classes of the bytes
// it looks at a whole plane line at once, testing every byte against the kind of its token.
//
// Only the functions below that carry KESTRELX_AVX2 are built for these
// instructions, by a target attribute, and the reading of a brush is inlined
// into the one such function that the reader calls. The file is not built
// with -mavx2: inline functions and templates that every way shares (the
// line masks, the reading itself) would then be built for AVX2 here too, and
// the linker, keeping one copy of each, could hand this file's copy to the
// other ways on processors without AVX2.
#include "checker/byte_classes.h"

#if KESTRELX_AVX2_WAY_BUILT

#include "checker/line_wise_reading.h"

#include <immintrin.h>

#define KESTRELX_AVX2 __attribute__((target("avx2,bmi,popcnt")))

namespace kestrelx {

namespace {

constexpr char Space = ' ';
constexpr char HighestDigit = 9;
constexpr std::size_t VectorSize = 32;
constexpr std::size_t Vectors = LineWiseLookahead / VectorSize;

KESTRELX_AVX2 inline __m256i Is(__m256i v, char byte) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte));
}

// A byte is at most a space when the larger of it and a space is a space,
// and a digit when it is at most 9 above '0'.
KESTRELX_AVX2 inline __m256i IsLow(__m256i v) {
    const __m256i spaces = _mm256_set1_epi8(Space);
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, spaces), spaces);
}

KESTRELX_AVX2 inline __m256i IsDigit(__m256i v) {
    const __m256i fromZero = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(fromZero, _mm256_set1_epi8(HighestDigit)), fromZero);
}

KESTRELX_AVX2 inline __m256i IsSign(__m256i v) {
    return _mm256_or_si256(Is(v, '-'), Is(v, '+'));
}

// A vector's bytes of all bits set, one bit each.
KESTRELX_AVX2 inline std::uint32_t Marks(__m256i v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

KESTRELX_AVX2 inline __m256i Load(const char* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The count of spaces up to each byte of a vector, the spaces before it
// added, and the count up to its last byte in every byte, for the next.
KESTRELX_AVX2 inline __m256i SpacesUpTo(__m256i isSpace, __m256i& spacesBefore) {
    // Shuffle indices and lane choices: the last byte of each half; the first
    // half into the second with zeros below; the second half into both.
    constexpr char LastByteOfHalf = 15;
    constexpr int FirstHalfRaised = 0x08;
    constexpr int SecondHalfInBoth = 0x11;
    // Summed within each half, then the first half's sum added to the second's.
    __m256i index = _mm256_sub_epi8(_mm256_setzero_si256(), isSpace);
    index = _mm256_add_epi8(index, _mm256_slli_si256(index, 1));
    index = _mm256_add_epi8(index, _mm256_slli_si256(index, 2));
    index = _mm256_add_epi8(index, _mm256_slli_si256(index, 4));
    index = _mm256_add_epi8(index, _mm256_slli_si256(index, 8));
    const __m256i lastOfHalf = _mm256_set1_epi8(LastByteOfHalf);
    const __m256i firstHalfSum =
        _mm256_shuffle_epi8(_mm256_permute2x128_si256(index, index, FirstHalfRaised), lastOfHalf);
    index = _mm256_add_epi8(_mm256_add_epi8(index, firstHalfSum), spacesBefore);
    spacesBefore =
        _mm256_shuffle_epi8(_mm256_permute2x128_si256(index, index, SecondHalfInBoth), lastOfHalf);
    return index;
}

// The kind that each byte's token index asks for, looked up in the shape's
// table of 32 kinds, 16 at a time: a shuffle gives 0 for an index byte whose
// top bit is set, so the first 16 are looked up with the indices of 16 and
// more pushed over 127, the later 16 with 16 taken off.
template <class TShape> KESTRELX_AVX2 inline __m256i KindOf(__m256i index) {
    constexpr char TableSize = 16;
    constexpr char FirstTableOnly = static_cast<char>(0x80 - TableSize);
    // Each table in both halves of a vector, as the shuffle looks up within each half.
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(TShape::Kinds.data()));
    const __m128i later =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(TShape::Kinds.data() + TableSize));
    const __m256i firstKinds = _mm256_broadcastsi128_si256(first);
    const __m256i laterKinds = _mm256_broadcastsi128_si256(later);
    return _mm256_or_si256(
        _mm256_shuffle_epi8(firstKinds, _mm256_adds_epu8(index, _mm256_set1_epi8(FirstTableOnly))),
        _mm256_shuffle_epi8(laterKinds, _mm256_sub_epi8(index, _mm256_set1_epi8(TableSize))));
}

// The bytes of a vector that are as a number wants them, by the byte after
// each: a digit followed by no sign, and a sign followed by a digit, so that
// a sign stands only at the start of a number. In modern maps a decimal
// point followed by a digit too, and a sign followed by a point; a point
// followed by anything else, as in "1.", is left to the reading of the
// token.
struct TNumberBytes {
    __m256i Good;
    __m256i Digits;
    __m256i Points;
};

template <TMapDialect Dialect>
KESTRELX_AVX2 inline TNumberBytes NumberBytesOf(__m256i v, __m256i after) {
    const __m256i isDigit = IsDigit(v);
    const __m256i isSign = IsSign(v);
    const __m256i digitAfter = IsDigit(after);
    const __m256i good = _mm256_or_si256(_mm256_andnot_si256(IsSign(after), isDigit),
                                         _mm256_and_si256(isSign, digitAfter));
    if constexpr (Dialect == TMapDialect::Modern) {
        const __m256i isPoint = Is(v, '.');
        const __m256i pointGood = _mm256_and_si256(isPoint, digitAfter);
        const __m256i signBeforePoint = _mm256_and_si256(isSign, Is(after, '.'));
        return {_mm256_or_si256(good, _mm256_or_si256(pointGood, signBeforePoint)), isDigit,
                isPoint};
    } else {
        return {good, isDigit, _mm256_setzero_si256()};
    }
}

struct TAvx2Bytes {
    static constexpr bool CountsBits = true;
    static constexpr bool LooksAtWholeLines = true;

    // The same classes as in 16-byte vectors, one 32-byte block to a vector.
    KESTRELX_AVX2 static TByteClasses Classify(const char* bytes) {
        TByteClasses classes{};
        for (std::size_t vector = 0; vector < Vectors; ++vector) {
            const __m256i v = Load(bytes + vector * VectorSize);
            const std::uint32_t vectorSpaces = Marks(Is(v, Space));
            const std::uint32_t vectorLow = Marks(IsLow(v));
            classes.Spaces.AddPiece(vector, vectorSpaces);
            classes.Low.AddPiece(vector, vectorLow);
            classes.Digits.AddPiece(vector, Marks(IsDigit(v)));
            classes.Signs.AddPiece(vector, Marks(IsSign(v)));
            classes.Dots.AddPiece(vector, Marks(Is(v, '.')));
            if ((vectorLow & ~vectorSpaces) != 0) {
                break;
            }
        }
        return classes;
    }

    // Counting the spaces up to each byte gives the index of the token it
    // stands in, and the index the kind of token it must be part of, so that
    // no token's place is sought one by one. The byte after each, read with
    // it, tells whether a symbol stands alone, whether a space is followed by
    // a token and whether a sign begins its number and is followed by a digit.
    template <class TShape, TMapDialect Dialect>
    KESTRELX_AVX2 static TLineLook LookAtLine(const char* bytes, std::uint8_t spacesBefore) {
        // Each class a local of its own, which the compiler keeps in registers.
        TLineBits spaces;
        TLineBits low;
        TLineBits good;
        TLineBits numberDigits;
        TLineBits numberPoints;
        TLineBits texture;
        __m256i spacesSoFar = _mm256_set1_epi8(static_cast<char>(spacesBefore));
#pragma GCC unroll 4
        for (std::size_t vector = 0; vector < Vectors; ++vector) {
            // The byte after the last block is readable too: a line starts
            // before the end of the data, so it lies within the readable
            // bytes behind it.
            const char* at = bytes + vector * VectorSize;
            const __m256i v = Load(at);
            const __m256i after = Load(at + 1);
            const __m256i isSpace = Is(v, Space);
            const __m256i index = SpacesUpTo(isSpace, spacesSoFar);
            // A space takes the index of the token after it, and must be
            // followed by one.
            const __m256i kind = KindOf<TShape>(index);
            const __m256i goodSpace = _mm256_andnot_si256(IsLow(after), isSpace);
            const __m256i goodSymbol =
                _mm256_and_si256(_mm256_cmpeq_epi8(v, kind), Is(after, Space));
            const __m256i quoteOrSlash = _mm256_or_si256(Is(v, '"'), Is(v, '/'));
            const __m256i goodPlain = _mm256_andnot_si256(_mm256_or_si256(isSpace, quoteOrSlash),
                                                          Is(kind, TShape::PlainKind));
            const __m256i isNumber = Is(kind, TShape::NumberKind);
            const TNumberBytes number = NumberBytesOf<Dialect>(v, after);
            const __m256i isGood = _mm256_or_si256(
                _mm256_or_si256(goodSpace, goodSymbol),
                _mm256_or_si256(goodPlain, _mm256_and_si256(isNumber, number.Good)));
            const std::uint32_t vectorSpaces = Marks(isSpace);
            const std::uint32_t vectorLow = Marks(IsLow(v));
            spaces.AddPiece(vector, vectorSpaces);
            low.AddPiece(vector, vectorLow);
            good.AddPiece(vector, Marks(isGood));
            numberDigits.AddPiece(vector, Marks(_mm256_and_si256(isNumber, number.Digits)));
            if constexpr (Dialect == TMapDialect::Modern) {
                numberPoints.AddPiece(vector, Marks(_mm256_and_si256(isNumber, number.Points)));
            }
            // The texture's bytes, and the space before it.
            const __m256i textureIndex = _mm256_set1_epi8(static_cast<char>(TShape::TextureToken));
            texture.AddPiece(vector, Marks(_mm256_cmpeq_epi8(index, textureIndex)));
            if ((vectorLow & ~vectorSpaces) != 0) {
                break;
            }
        }
        return {spaces, low, good, numberDigits, numberPoints, texture};
    }
};

} // namespace

bool ProcessorRunsAvx2Way() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("popcnt") != 0;
}

KESTRELX_AVX2 TByteClasses ClassifyInAvx2(const char* bytes) {
    return TAvx2Bytes::Classify(bytes);
}

KESTRELX_AVX2 bool SeesPlaneLineInAvx2(std::string_view data, TMapDialect dialect) {
    return line_wise_detail::SeesPlaneLine<TAvx2Bytes>(data, dialect);
}

namespace {

// The reading of each dialect is a function of its own: inlined together,
// the looks at both shapes of plane lines would make one frame that a
// sanitized build, which gives every local its own guarded place, could not
// hold within a small stack; and a classic map needs only its own.
template <TMapDialect Dialect>
[[gnu::noinline]] KESTRELX_AVX2 bool
ReadBrushBodyOfDialectInAvx2(const TLinesHeld& lines, TLineWiseReader::TPlace& place,
                             std::vector<TPlaneTexture>& textures) {
    return line_wise_detail::BrushBodyOfDialect<Dialect, TAvx2Bytes>(lines, place, textures);
}

} // namespace

KESTRELX_AVX2 bool ReadBrushBodyInAvx2(const TLinesHeld& lines, TMapDialect dialect,
                                       TLineWiseReader::TPlace& place,
                                       std::vector<TPlaneTexture>& textures) {
    return dialect == TMapDialect::Modern
               ? ReadBrushBodyOfDialectInAvx2<TMapDialect::Modern>(lines, place, textures)
               : ReadBrushBodyOfDialectInAvx2<TMapDialect::Classic>(lines, place, textures);
}

} // namespace kestrelx

#endif
