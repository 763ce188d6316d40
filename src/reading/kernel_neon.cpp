// The NEON kernel: 64 bytes as four 16-byte vectors, on 64-bit ARM.
#include "reading/byte_classes.h"
#include "reading/kernel_dispatch.h"
#include "reading/places_of_bits.h"

#if KESTRELX_NEON_KERNEL_BUILT

#include <arm_neon.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kestrelx {

namespace neon_kernel {

#include "reading/kernel_shared.h"

// Serves both as a block of text and as the result of a compare, where each byte is 0xFF for a
// match and 0 otherwise; Movemask turns such a result into one bit for each byte.
struct TBytes64 {
    static constexpr std::size_t Vectors = 4;
    static constexpr std::size_t VectorBytes = 16;
    uint8x16_t Vector[Vectors];

    // Reads all 64 bytes, which must be readable; they need no alignment.
    static TBytes64 Load(const char* bytes) {
        TBytes64 block;
        for (std::size_t i = 0; i < Vectors; ++i) {
            block.Vector[i] =
                vld1q_u8(reinterpret_cast<const std::uint8_t*>(bytes) + i * VectorBytes);
        }
        return block;
    }
    TBytes64 Equal(char byte) const {
        TBytes64 bytes;
        const uint8x16_t every = vdupq_n_u8(static_cast<std::uint8_t>(byte));
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] = vceqq_u8(Vector[i], every);
        }
        return bytes;
    }
    std::uint64_t EqualBitmask(char byte) const { return Equal(byte).Movemask(); }
    // Both ends are included and the compares are unsigned, so '0' to '9' takes 0x30 to 0x39, and
    // bytes from 0x80 up lie above all of ASCII instead of below it.
    TBytes64 InRange(char low, char high) const {
        TBytes64 bytes;
        const uint8x16_t lows = vdupq_n_u8(static_cast<std::uint8_t>(low));
        const uint8x16_t highs = vdupq_n_u8(static_cast<std::uint8_t>(high));
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] = vandq_u8(vcgeq_u8(Vector[i], lows), vcleq_u8(Vector[i], highs));
        }
        return bytes;
    }
    TBytes64 operator|(const TBytes64& other) const {
        TBytes64 bytes;
        for (std::size_t i = 0; i < Vectors; ++i) {
            bytes.Vector[i] = vorrq_u8(Vector[i], other.Vector[i]);
        }
        return bytes;
    }
    // The top bit of each byte: each byte's own bit kept, then neighbouring
    // bytes added pairwise until the 64 bits stand in order in one word.
    std::uint64_t Movemask() const {
        // Byte i keeps only bit i % 8, so every byte has to be 0 or 0xFF, as the compares leave
        // it.
        static constexpr std::uint8_t Weights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                     1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t weights = vld1q_u8(Weights);
        const uint8x16_t first = vandq_u8(Vector[0], weights);
        const uint8x16_t second = vandq_u8(Vector[1], weights);
        const uint8x16_t third = vandq_u8(Vector[2], weights);
        const uint8x16_t fourth = vandq_u8(Vector[3], weights);
        // Eight neighbours hold different powers of two, so their sum is at most 255 and never
        // overflows. With bytes 0, 3 and 9 set, the weights 1, 8 and 2 add up to the bytes 9 and
        // 2, the mask 0x0209. The order of the operands keeps the vectors in the order of the
        // text.
        uint8x16_t sum = vpaddq_u8(vpaddq_u8(first, second), vpaddq_u8(third, fourth));
        // The third addition leaves the 64 bits in the lower half, and the same again in the upper
        // one, which is ignored.
        sum = vpaddq_u8(sum, sum);
        return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
    }

    [[gnu::always_inline]] static TBlockMasks Classify(const char* bytes, bool modern) {
        return MasksByCompares<TBytes64>(bytes, modern);
    }
    // This and Flatten use the shared helpers, as the portable kernel does, where the AVX-512
    // kernel has vector forms of its own.
    static void AddExpandedBits(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                                TTokenClass* sums) {
        AddExpandedBitsByTable(first, second, third, sums);
    }
    [[gnu::always_inline]] static unsigned Flatten(std::uint64_t bits, std::uint32_t base,
                                                   std::uint32_t* places) {
        return FlattenBitByBit(bits, base, places);
    }
};

#include "reading/token_kernel.h"

} // namespace neon_kernel

// The namespace keeps this TBytes64 and IndexBlocks apart from those of the same name in the other
// kernels.
std::size_t IndexBlocksInNeon(const char* window, std::size_t from, std::size_t limit,
                              TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return neon_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx

#endif
