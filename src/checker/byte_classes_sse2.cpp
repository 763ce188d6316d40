// The 16-byte way of classifying bytes: SSE2 vectors, which every x86-64
// processor has. Taken on x86-64 where the 32-byte way is not built or the
// processor cannot run it. Built only for x86-64.
#include "checker/byte_classes.h"

#if KESTRELX_SSE2_WAY_BUILT

#include "checker/line_wise_reading.h"

#include <emmintrin.h>

namespace kestrelx {

namespace {

constexpr char Space = ' ';
// A byte is a digit when it is at most this far above '0'.
constexpr char HighestDigit = 9;

// A byte is at most a space when the larger of it and a space is a space,
// and a digit when it is at most 9 above '0'.
inline __m128i IsLow(__m128i v) {
    const __m128i spaces = _mm_set1_epi8(Space);
    return _mm_cmpeq_epi8(_mm_max_epu8(v, spaces), spaces);
}

inline __m128i IsDigit(__m128i v) {
    const __m128i fromZero = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(HighestDigit)), fromZero);
}

inline __m128i IsSign(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
}

// The marks of two vectors as one 32-bit mask.
inline std::uint32_t Marks(__m128i first, __m128i second) {
    constexpr unsigned VectorSize = 16;
    return static_cast<std::uint32_t>(_mm_movemask_epi8(first)) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(second)) << VectorSize;
}

struct TSse2Bytes {
    static constexpr bool CountsBits = false;
    static constexpr bool LooksAtWholeLines = false;

    // Two vectors at a time, up to the pair in which the line ends.
    [[gnu::always_inline]] static TByteClasses Classify(const char* bytes) {
        constexpr std::size_t VectorSize = 16;
        constexpr std::size_t PairSize = 2 * VectorSize;
        TByteClasses classes{};
        for (std::size_t pair = 0; pair < LineWiseLookahead / PairSize; ++pair) {
            const char* at = bytes + pair * PairSize;
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i second =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + VectorSize));
            const __m128i spaces = _mm_set1_epi8(Space);
            const std::uint32_t pairSpaces =
                Marks(_mm_cmpeq_epi8(first, spaces), _mm_cmpeq_epi8(second, spaces));
            const std::uint32_t pairLow = Marks(IsLow(first), IsLow(second));
            classes.Spaces.AddPiece(pair, pairSpaces);
            classes.Low.AddPiece(pair, pairLow);
            classes.Digits.AddPiece(pair, Marks(IsDigit(first), IsDigit(second)));
            classes.Signs.AddPiece(pair, Marks(IsSign(first), IsSign(second)));
            const __m128i dots = _mm_set1_epi8('.');
            classes.Dots.AddPiece(pair,
                                  Marks(_mm_cmpeq_epi8(first, dots), _mm_cmpeq_epi8(second, dots)));
            // Nothing after the end of the line is looked at.
            if ((pairLow & ~pairSpaces) != 0) {
                break;
            }
        }
        return classes;
    }
};

} // namespace

TByteClasses ClassifyInSse2(const char* bytes) {
    return TSse2Bytes::Classify(bytes);
}

bool ReadBrushBodyInSse2(const TLinesHeld& lines, TMapDialect dialect,
                         TLineWiseReader::TPlace& place, std::vector<TPlaneTexture>& textures) {
    return line_wise_detail::BrushBody<TSse2Bytes>(lines, dialect, place, textures);
}

} // namespace kestrelx

#endif
