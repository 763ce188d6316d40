// The AVX2 kernel: 64 bytes as two 32-byte vectors, and the bit instructions
// that come with them (BMI, POPCNT); taken where the processor has them,
// asked once at run time.
//
// Only the region below is built for these instructions. The file is not
// built with -mavx2: the inline functions of the library that the kernels
// share would then be built for AVX2 here too, and the linker, keeping one
// copy of each, could hand this file's copy to the other kernels on
// processors without AVX2.
#include "reading/byte_classes.h"
#include "reading/every_byte.h"
#include "reading/kernel_dispatch.h"
#include "reading/nibble_classes.h"
#include "reading/places_of_bits.h"

#if KESTRELX_AVX2_KERNEL_BUILT

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif

namespace kestrelx {

namespace avx2_kernel {

// Each byte value in every byte of a vector. The table is not const, so
// that the compiler takes each constant of the kernel from memory as an
// operand of the instruction that needs it: held in registers, the
// constants are more than there are registers, and it would build them
// anew for every block.
constinit std::array<TEveryByte<32>, 256> EveryByte = EveryByteTable<32>();

// The places of the bits of each byte of a mask, as EveryByte not const.
constinit TPlacesOfBits PlacesOfBits = PlacesOfBitsTable();

// The classes of each byte from its two halves (nibble_classes.h).
constexpr TNibbleTable<32> LowNibbles = LowNibbleTable<32>();
constexpr TNibbleTable<32> HighNibbles = HighNibbleTable<32>();

#include "reading/kernel_shared.h"

struct TBytes64 {
    static constexpr std::size_t VectorBytes = 32;

    static __m256i Every(char byte) {
        return _mm256_load_si256(
            reinterpret_cast<const __m256i*>(EveryByte[static_cast<unsigned char>(byte)].Bytes));
    }

    __m256i Low;
    __m256i High;

    static TBytes64 Load(const char* bytes) {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + VectorBytes))};
    }
    std::uint64_t EqualBitmask(char byte) const {
        const __m256i every = Every(byte);
        return Joined(_mm256_cmpeq_epi8(Low, every), _mm256_cmpeq_epi8(High, every));
    }
    // The masks of a block from the classes of its bytes by their halves
    // (nibble_classes.h), rather than a compare for each byte value.
    [[gnu::always_inline]] static TBlockMasks Classify(const char* bytes, bool modern) {
        constexpr unsigned BlankNibbleBits = NibbleBitsOf(BlankByte);
        constexpr unsigned NumberTextNibbleBits = NibbleBitsOf(NumberTextByte);
        const TBytes64 block = Load(bytes);
        const __m256i low = NibbleClasses(block.Low);
        const __m256i high = NibbleClasses(block.High);
        TBlockMasks masks;
        masks.Blank = ~Joined(NoneOf(low, BlankNibbleBits), NoneOf(high, BlankNibbleBits));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i nulLow = _mm256_cmpeq_epi8(block.Low, zero);
        const __m256i nulHigh = _mm256_cmpeq_epi8(block.High, zero);
        // The quote and slash bit moved to the top, with the NULs' top bits.
        constexpr int QuoteSlashShift = TopBit - SoleNibbleClassOf(QuoteSlashOrNulByte);
        masks.QuoteSlashOrNul =
            Joined(_mm256_or_si256(_mm256_slli_epi16(low, QuoteSlashShift), nulLow),
                   _mm256_or_si256(_mm256_slli_epi16(high, QuoteSlashShift), nulHigh));
        masks.Nul = masks.QuoteSlashOrNul != 0 ? Joined(nulLow, nulHigh) : 0;
        masks.CarriageReturn = ClassBits<SoleNibbleClassOf(CarriageReturnByte)>(low, high);
        masks.LineFeed = modern ? block.EqualBitmask('\n') : 0;
        masks.Digit = ClassBits<SoleNibbleClassOf(DigitByte)>(low, high);
        masks.Sign = ClassBits<SoleNibbleClassOf(SignByte)>(low, high);
        masks.Point = ClassBits<SoleNibbleClassOf(PointByte)>(low, high);
        masks.NumberText =
            ~Joined(NoneOf(low, NumberTextNibbleBits), NoneOf(high, NumberTextNibbleBits));
        return masks;
    }
    // Each place: the sum of the three nested masks' bits there, the first
    // holding the second and the second the third, in two bits: the low one
    // where one or three are set, the high one where the second is (and so
    // the first). Bits expanded to bytes are all ones, -1: the sum is the
    // high bit's 2 less the low bit's -1.
    static void AddExpandedBits(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                                TTokenClass* sums) {
        const TBytes64 low = ExpandBitsToBytes(first ^ second ^ third);
        const TBytes64 high = ExpandBitsToBytes(second);
        const __m256i two = Every(2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums),
                            _mm256_sub_epi8(_mm256_and_si256(high.Low, two), low.Low));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + VectorBytes),
                            _mm256_sub_epi8(_mm256_and_si256(high.High, two), low.High));
    }
    [[gnu::always_inline]] static unsigned Flatten(std::uint64_t bits, std::uint32_t base,
                                                   std::uint32_t* places) {
        return FlattenByTable<TBytes64>(bits, base, places, PlacesOfBits);
    }
    // Eight places of bytes widened to 32 bits in one vector.
    static void WriteEightPlaces(const std::uint64_t* eight, std::uint32_t base,
                                 std::uint32_t* to) {
        const __m256i places =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(eight)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_add_epi32(places, _mm256_set1_epi32(static_cast<int>(base))));
    }
    static unsigned BitCount(std::size_t byte) {
        return static_cast<unsigned>(std::popcount(byte));
    }

private:
    static constexpr int TopBit = 7;

    // All ones in each byte whose bit of the mask is set, from one copy of
    // the mask in every 64 bits: byte i of a vector takes byte i / 8 of the
    // mask, then its bit i % 8; each 16-byte lane sees the eight bytes of
    // the mask.
    static TBytes64 ExpandBitsToBytes(std::uint64_t bits) {
        const __m256i lowPlaces =
            _mm256_setr_epi64x(0, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303);
        const __m256i highPlaces = _mm256_setr_epi64x(0x0404040404040404, 0x0505050505050505,
                                                      0x0606060606060606, 0x0707070707070707);
        const __m256i bitOfPlace = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
        const __m256i copies = _mm256_set1_epi64x(static_cast<long long>(bits));
        return {
            _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(copies, lowPlaces), bitOfPlace),
                              bitOfPlace),
            _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(copies, highPlaces), bitOfPlace),
                              bitOfPlace)};
    }
    // The classes of each byte of a 32-byte vector.
    static __m256i NibbleClasses(__m256i bytes) {
        const __m256i lowTable =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(LowNibbles.Bytes));
        const __m256i highTable =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(HighNibbles.Bytes));
        const __m256i highHalves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), Every(0x0F));
        return _mm256_and_si256(_mm256_shuffle_epi8(lowTable, bytes),
                                _mm256_shuffle_epi8(highTable, highHalves));
    }
    // The bits of a class of the 64 bytes, once the class's bit is moved to
    // the top of each byte.
    template <TNibbleClassBit Bit> static std::uint64_t ClassBits(__m256i low, __m256i high) {
        if constexpr (Bit == TopBit) {
            return Joined(low, high);
        } else {
            return Joined(_mm256_slli_epi16(low, TopBit - Bit),
                          _mm256_slli_epi16(high, TopBit - Bit));
        }
    }
    // The top bits of the bytes of none of the classes given.
    static __m256i NoneOf(__m256i classes, unsigned bits) {
        return _mm256_cmpeq_epi8(_mm256_and_si256(classes, Every(static_cast<char>(bits))),
                                 _mm256_setzero_si256());
    }
    // The top bits of two vectors, the first lowest: their movemask.
    static std::uint64_t Joined(__m256i low, __m256i high) {
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << VectorBytes;
    }
};

#include "reading/token_kernel.h"

} // namespace avx2_kernel

std::size_t IndexBlocksInAvx2(const char* window, std::size_t from, std::size_t limit,
                              TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return avx2_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace kestrelx {

bool ProcessorRunsAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

} // namespace kestrelx

#else

namespace kestrelx {

bool ProcessorRunsAvx2() {
    return false;
}

} // namespace kestrelx

#endif
