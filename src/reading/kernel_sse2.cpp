// The SSE2 kernel: 64 bytes as four 16-byte vectors, on every x86-64
// processor.
#include "reading/kernel_dispatch.h"

#if KESTRELX_SSE2_KERNEL_BUILT

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrelx {

namespace sse2_kernel {

struct TBytes64 {
    static constexpr std::size_t Vectors = 4;
    static constexpr std::size_t VectorBytes = 16;
    __m128i Vector[Vectors];

    static TBytes64 Load(const char* bytes) {
        TBytes64 block;
        for (std::size_t i = 0; i < Vectors; ++i) {
            block.Vector[i] =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i * VectorBytes));
        }
        return block;
    }
    TBytes64 Equal(char byte) const {
        TBytes64 marks;
        const __m128i every = _mm_set1_epi8(byte);
        for (std::size_t i = 0; i < Vectors; ++i) {
            marks.Vector[i] = _mm_cmpeq_epi8(Vector[i], every);
        }
        return marks;
    }
    // A byte is within when the larger of it and the low end is the byte
    // and the smaller of it and the high end is the byte.
    TBytes64 InRange(char low, char high) const {
        TBytes64 marks;
        const __m128i lows = _mm_set1_epi8(low);
        const __m128i highs = _mm_set1_epi8(high);
        for (std::size_t i = 0; i < Vectors; ++i) {
            const __m128i v = Vector[i];
            marks.Vector[i] = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lows), v),
                                            _mm_cmpeq_epi8(_mm_min_epu8(v, highs), v));
        }
        return marks;
    }
    TBytes64 operator|(const TBytes64& other) const {
        TBytes64 marks;
        for (std::size_t i = 0; i < Vectors; ++i) {
            marks.Vector[i] = _mm_or_si128(Vector[i], other.Vector[i]);
        }
        return marks;
    }
    std::uint64_t Bits() const {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < Vectors; ++i) {
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(Vector[i]))}
                    << (i * VectorBytes);
        }
        return bits;
    }
};

#include "reading/token_kernel.h"

} // namespace sse2_kernel

std::size_t IndexBlocksInSse2(const char* window, std::size_t from, std::size_t limit,
                              TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return sse2_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx

#endif
