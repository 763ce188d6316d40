// The SSE2 kernel: 64 bytes as four 16-byte vectors, on every x86-64
// processor.
#include "reading/byte_classes.h"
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
#include <utility>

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

#include "reading/kernel_shared.h"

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
        TBytes64 bytes;
        const __m128i every = Every(byte);
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] = _mm_cmpeq_epi8(Vector[i], every);
        }
        return bytes;
    }
    std::uint64_t EqualBitmask(char byte) const { return Equal(byte).Movemask(); }
    // For a range of bytes below 0x7F, compared as signed bytes: the bytes
    // from 0x80 on are below it.
    TBytes64 InRange(char low, char high) const {
        TBytes64 bytes;
        const __m128i below = Every(static_cast<char>(low - 1));
        const __m128i above = Every(static_cast<char>(high + 1));
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] =
                _mm_and_si128(_mm_cmpgt_epi8(Vector[i], below), _mm_cmpgt_epi8(above, Vector[i]));
        }
        return bytes;
    }
    TBytes64 operator|(const TBytes64& other) const {
        TBytes64 bytes;
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] = _mm_or_si128(Vector[i], other.Vector[i]);
        }
        return bytes;
    }
    std::uint64_t Movemask() const {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < Vectors; ++i) {
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(Vector[i]))}
                    << (i * VectorBytes);
        }
        return bits;
    }

    [[gnu::always_inline]] static TBlockMasks Classify(const char* bytes, bool modern) {
        return MasksByCompares<TBytes64>(bytes, modern);
    }
    static void AddExpandedBits(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                                TTokenClass* sums) {
        AddExpandedBitsByTable(first, second, third, sums);
    }
    [[gnu::always_inline]] static unsigned Flatten(std::uint64_t bits, std::uint32_t base,
                                                   std::uint32_t* places) {
        return FlattenByTable<TBytes64>(bits, base, places, PlacesOfBits);
    }
    // Eight places of bytes widened to 32 bits in two vectors.
    static void WriteEightPlaces(const std::uint64_t* eight, std::uint32_t base,
                                 std::uint32_t* to) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i blockBase = _mm_set1_epi32(static_cast<int>(base));
        const __m128i places =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(eight)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_add_epi32(_mm_unpacklo_epi16(places, zero), blockBase));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4),
                         _mm_add_epi32(_mm_unpackhi_epi16(places, zero), blockBase));
    }
    // SSE2 comes with no instruction that counts bits.
    static unsigned BitCount(std::size_t byte) { return PlacesOfBits.Counts[byte]; }
};

#include "reading/token_kernel.h"

} // namespace sse2_kernel

std::size_t IndexBlocksInSse2(const char* window, std::size_t from, std::size_t limit,
                              TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return sse2_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx

#endif
