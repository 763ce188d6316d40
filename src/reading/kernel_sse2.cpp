// The SSE2 kernel: 64 bytes as four 16-byte vectors, on every x86-64
// processor.
#include "reading/every_byte.h"
#include "reading/kernel_dispatch.h"
#include "reading/places_of_bits.h"

#if KESTRELX_SSE2_KERNEL_BUILT

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrelx {

namespace sse2_kernel {

// Each byte value in every byte of a vector. The table is not const, so
// that the compiler takes each constant of the kernel from memory as an
// operand of the instruction that needs it: held in registers, the
// constants are more than there are registers, and it would build them
// anew for every block.
constinit std::array<TEveryByte<16>, 256> EveryByte = EveryByteTable<16>();

// The places of the bits of each byte of a mask, and their counts (SSE2
// comes with no instruction that counts bits), as EveryByte not const.
constinit TPlacesOfBits PlacesOfBits = PlacesOfBitsTable();

struct TBytes64 {
    static constexpr std::size_t Vectors = 4;
    static constexpr std::size_t VectorBytes = 16;
    __m128i Vector[Vectors];

    static __m128i Every(char byte) {
        return _mm_load_si128(
            reinterpret_cast<const __m128i*>(EveryByte[static_cast<unsigned char>(byte)].Bytes));
    }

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
        const __m128i every = Every(byte);
        for (std::size_t i = 0; i < Vectors; ++i) {
            marks.Vector[i] = _mm_cmpeq_epi8(Vector[i], every);
        }
        return marks;
    }
    // For a range of bytes below 0x7F, compared as signed bytes: the bytes
    // from 0x80 on are below it.
    TBytes64 InRange(char low, char high) const {
        TBytes64 marks;
        const __m128i below = Every(static_cast<char>(low - 1));
        const __m128i above = Every(static_cast<char>(high + 1));
        for (std::size_t i = 0; i < Vectors; ++i) {
            marks.Vector[i] =
                _mm_and_si128(_mm_cmpgt_epi8(Vector[i], below), _mm_cmpgt_epi8(above, Vector[i]));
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
    // The places of the marks, eight bits of the mask at a time: the places
    // of a byte's bits in the block from the table, widened to 32 bits in two
    // vectors and moved on to the block's place, all eight written and as
    // many kept as the byte has bits.
    static unsigned WriteBounds(std::uint64_t marks, std::uint32_t base, std::uint32_t* bounds) {
        constexpr unsigned ByteBits = 8;
        const __m128i blockBase = _mm_set1_epi32(static_cast<int>(base));
        const __m128i zero = _mm_setzero_si128();
        std::uint32_t* written = bounds;
        for (std::size_t byte = 0; byte < ByteBits; ++byte) {
            // A full-width index, which the compiler folds into the load's
            // address with the row's offset.
            const std::size_t bits = (marks >> (ByteBits * byte)) & 0xFFU;
            const __m128i places = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&PlacesOfBits.Places[byte][bits])),
                zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(written),
                             _mm_add_epi32(_mm_unpacklo_epi16(places, zero), blockBase));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(written + 4),
                             _mm_add_epi32(_mm_unpackhi_epi16(places, zero), blockBase));
            written += PlacesOfBits.Counts[bits];
        }
        return static_cast<unsigned>(written - bounds);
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
