// The AVX-512 kernel: 64 bytes as one vector, each compare or test of it a
// mask of 64 bits at once, and the places of a mask's bits gathered by one
// compress of the block's 64 places as bytes. Taken where the processor has
// AVX-512 with byte operations (BW) and the bit instructions (BMI, POPCNT),
// asked once at run time; and only on processors that also have VBMI2 (Ice
// Lake, Zen 4 and later), which run 512-bit vectors without lowering their
// clock much, unlike the first processors with AVX-512.
//
// Only the region below is built for these instructions, as in the AVX2
// kernel, and for the same reason.
#include "reading/byte_classes.h"
#include "reading/every_byte.h"
#include "reading/kernel_dispatch.h"
#include "reading/nibble_classes.h"
#include "reading/places_of_bits.h"

#if KESTRELX_AVX512_KERNEL_BUILT

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(                                                                      \
    __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")
#endif

namespace kestrelx {

namespace avx512_kernel {

// Each byte value in every byte of a vector, not const, as in the AVX2
// kernel: the compiler then takes each constant from memory as an operand of
// the instruction that needs it, where it would build it anew in every block
// with a move and a broadcast.
constinit std::array<TEveryByte<64>, 256> EveryByte = EveryByteTable<64>();

// The classes of each byte from its two halves (nibble_classes.h).
constexpr TNibbleTable<64> LowNibbles = LowNibbleTable<64>();
constexpr TNibbleTable<64> HighNibbles = HighNibbleTable<64>();

// The 64 places of a block, 0 to 63, one in each byte, that the compress
// of a mask's bits starts from.
struct alignas(64) TBlockPlaces {
    unsigned char Bytes[64];
};
constexpr TBlockPlaces BlockPlaces = [] {
    TBlockPlaces places{};
    for (unsigned place = 0; place < 64; ++place) {
        places.Bytes[place] = static_cast<unsigned char>(place);
    }
    return places;
}();

#include "reading/kernel_shared.h"

struct TBytes64 {
    __m512i Bytes;

    static TBytes64 Load(const char* bytes) { return {_mm512_loadu_si512(bytes)}; }
    std::uint64_t EqualBitmask(char byte) const {
        return _cvtmask64_u64(_mm512_cmpeq_epi8_mask(Bytes, Every(byte)));
    }
    // The masks of a block from the classes of its bytes by their halves
    // (nibble_classes.h): a test of the classes for each mask.
    [[gnu::always_inline]] static TBlockMasks Classify(const char* bytes, bool modern) {
        const __m512i block = InRegister(_mm512_loadu_si512(bytes));
        const __m512i lowTable = _mm512_load_si512(LowNibbles.Bytes);
        const __m512i highTable = _mm512_load_si512(HighNibbles.Bytes);
        const __m512i highHalves = _mm512_and_si512(_mm512_srli_epi16(block, 4), Every(0x0F));
        const __m512i classes = _mm512_and_si512(_mm512_shuffle_epi8(lowTable, block),
                                                 _mm512_shuffle_epi8(highTable, highHalves));
        const std::uint64_t nul = _cvtmask64_u64(_mm512_testn_epi8_mask(block, block));
        TBlockMasks masks;
        masks.Blank = Test(classes, NibbleBitsOf(BlankByte));
        masks.QuoteSlashOrNul = Test(classes, NibbleBitsOf(QuoteSlashOrNulByte)) | nul;
        masks.Nul = nul;
        masks.CarriageReturn = Test(classes, NibbleBitsOf(CarriageReturnByte));
        masks.LineFeed = modern ? _cvtmask64_u64(_mm512_cmpeq_epi8_mask(block, Every('\n'))) : 0;
        masks.Digit = Test(classes, NibbleBitsOf(DigitByte));
        masks.Sign = Test(classes, NibbleBitsOf(SignByte));
        masks.Point = Test(classes, NibbleBitsOf(PointByte));
        masks.NumberText = Test(classes, NibbleBitsOf(NumberTextByte));
        return masks;
    }
    // Each place: the sum of the three nested masks' bits there, the first
    // holding the second and the second the third: 1 where one or three are
    // set, and 2 more where the second is.
    static void AddExpandedBits(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                                TTokenClass* sums) {
        const std::uint64_t odd = first ^ second ^ third;
        const __m512i ones = _mm512_maskz_mov_epi8(_cvtu64_mask64(odd), Every(1));
        const __m512i added = _mm512_mask_add_epi8(ones, _cvtu64_mask64(second), ones, Every(2));
        _mm512_storeu_si512(sums, added);
    }
    // The 64 places of the block as bytes, those of the set bits compressed
    // to the front in one (VBMI2), then widened to 32 bits and moved on to
    // the block's place sixteen at a time, all sixteen written. A block of a
    // map holds about 30 token bounds, more than 32 in one block of nine, and
    // more than 48 almost never: three writes without a test, which would go
    // either way as if at random, and no loop over the bits.
    [[gnu::always_inline]] static unsigned Flatten(std::uint64_t bits, std::uint32_t base,
                                                   std::uint32_t* places) {
        constexpr unsigned PartPlaces = 16;
        const __m512i compressed =
            _mm512_maskz_compress_epi8(_cvtu64_mask64(bits), _mm512_load_si512(BlockPlaces.Bytes));
        const __m512i blockBase = _mm512_set1_epi32(static_cast<int>(base));
        const auto count = static_cast<unsigned>(std::popcount(bits));
        _mm512_storeu_si512(places, Quarter<0>(compressed, blockBase));
        _mm512_storeu_si512(places + PartPlaces, Quarter<1>(compressed, blockBase));
        _mm512_storeu_si512(places + 2 * PartPlaces, Quarter<2>(compressed, blockBase));
        if (count > 3 * PartPlaces) [[unlikely]] {
            _mm512_storeu_si512(places + 3 * PartPlaces, Quarter<3>(compressed, blockBase));
        }
        return count;
    }

private:
    static __m512i Every(char byte) {
        return _mm512_load_si512(EveryByte[static_cast<unsigned char>(byte)].Bytes);
    }
    // A vector held in a register from here on: GCC would otherwise store
    // the block to the stack and take each of its uses from there.
    static __m512i InRegister(__m512i bytes) {
        asm("" : "+v"(bytes));
        return bytes;
    }
    // Sixteen places of the block, from a quarter of the bytes given, moved
    // on by the block's place. The masked forms, with every lane set, keep
    // the compiler from warning of the unset lanes of the plain ones.
    template <int Part> static __m512i Quarter(__m512i places, __m512i blockBase) {
        constexpr __mmask8 AllQuarters = 0xF;
        constexpr __mmask16 AllPlaces = 0xFFFF;
        return _mm512_add_epi32(
            _mm512_maskz_cvtepu8_epi32(AllPlaces,
                                       _mm512_maskz_extracti32x4_epi32(AllQuarters, places, Part)),
            blockBase);
    }
    // The bytes of any of the classes given.
    static std::uint64_t Test(__m512i classes, unsigned bits) {
        return _cvtmask64_u64(_mm512_test_epi8_mask(classes, Every(static_cast<char>(bits))));
    }
};

#include "reading/token_kernel.h"

} // namespace avx512_kernel

std::size_t IndexBlocksInAvx512(const char* window, std::size_t from, std::size_t limit,
                                TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return avx512_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace kestrelx {

bool ProcessorRunsAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

} // namespace kestrelx

#else

namespace kestrelx {

bool ProcessorRunsAvx512() {
    return false;
}

} // namespace kestrelx

#endif
