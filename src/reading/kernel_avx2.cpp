// The AVX2 kernel: 64 bytes as two 32-byte vectors, and the bit instructions
// that come with them (BMI, POPCNT); taken where the processor has them,
// asked once at run time.
//
// Only the region below is built for these instructions. The file is not
// built with -mavx2: the inline functions of the library that the kernels
// share would then be built for AVX2 here too, and the linker, keeping one
// copy of each, could hand this file's copy to the other kernels on
// processors without AVX2.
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
    TBytes64 Equal(char byte) const {
        const __m256i every = Every(byte);
        return {_mm256_cmpeq_epi8(Low, every), _mm256_cmpeq_epi8(High, every)};
    }
    // For a range of bytes below 0x7F, compared as signed bytes: the bytes
    // from 0x80 on are below it.
    TBytes64 InRange(char low, char high) const {
        const __m256i below = Every(static_cast<char>(low - 1));
        const __m256i above = Every(static_cast<char>(high + 1));
        return {_mm256_and_si256(_mm256_cmpgt_epi8(Low, below), _mm256_cmpgt_epi8(above, Low)),
                _mm256_and_si256(_mm256_cmpgt_epi8(High, below), _mm256_cmpgt_epi8(above, High))};
    }
    TBytes64 operator|(const TBytes64& other) const {
        return {_mm256_or_si256(Low, other.Low), _mm256_or_si256(High, other.High)};
    }
    // All ones in each byte whose bit of the mask is set, from one copy of
    // the mask in every 64 bits: byte i of a vector takes byte i / 8 of the
    // mask, then its bit i % 8; each 16-byte lane sees the eight bytes of
    // the mask.
    static TBytes64 Spread(std::uint64_t marks) {
        const __m256i lowPlaces =
            _mm256_setr_epi64x(0, 0x0101010101010101, 0x0202020202020202, 0x0303030303030303);
        const __m256i highPlaces = _mm256_setr_epi64x(0x0404040404040404, 0x0505050505050505,
                                                      0x0606060606060606, 0x0707070707070707);
        const __m256i bitOfPlace = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
        const __m256i copies = _mm256_set1_epi64x(static_cast<long long>(marks));
        return {
            _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(copies, lowPlaces), bitOfPlace),
                              bitOfPlace),
            _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(copies, highPlaces), bitOfPlace),
                              bitOfPlace)};
    }
    // Each place: how many of the three nested masks mark it, in two bits:
    // the low one where one or three do, the high one where the second does
    // (and so the first). Equal bytes are all ones, -1: the count is the
    // high bit's 2 less the low bit's -1.
    static void CountMarks(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                           TTokenClass* counts) {
        const TBytes64 low = Spread(first ^ second ^ third);
        const TBytes64 high = Spread(second);
        const __m256i two = Every(2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts),
                            _mm256_sub_epi8(_mm256_and_si256(high.Low, two), low.Low));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts + VectorBytes),
                            _mm256_sub_epi8(_mm256_and_si256(high.High, two), low.High));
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
    // The top bit of each byte once the class's bit is moved there.
    template <TNibbleClassBit Bit> static std::uint32_t ClassBits(__m256i classes) {
        constexpr int TopBit = 7;
        if constexpr (Bit == TopBit) {
            return static_cast<std::uint32_t>(_mm256_movemask_epi8(classes));
        } else {
            return static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_slli_epi16(classes, TopBit - Bit)));
        }
    }
    // The bytes of none of the classes given.
    static std::uint32_t NoneOf(__m256i classes, unsigned bits) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_and_si256(classes, Every(static_cast<char>(bits))), _mm256_setzero_si256())));
    }
    static std::uint64_t Joined(std::uint32_t low, std::uint32_t high) {
        return std::uint64_t{low} | std::uint64_t{high} << VectorBytes;
    }
    // The masks of a block (TBlockMasks of token_kernel.h) from the classes of
    // its bytes by their halves, rather than a compare for each byte value.
    template <typename TMasks> static void Classify(const char* bytes, bool modern, TMasks& masks) {
        const TBytes64 block = Load(bytes);
        const __m256i low = NibbleClasses(block.Low);
        const __m256i high = NibbleClasses(block.High);
        masks.Blank = ~Joined(NoneOf(low, BlankNibbleBits), NoneOf(high, BlankNibbleBits));
        const __m256i zero = _mm256_setzero_si256();
        const TBytes64 nul = {_mm256_cmpeq_epi8(block.Low, zero),
                              _mm256_cmpeq_epi8(block.High, zero)};
        // The quote and slash bit moved to the top, with the NULs' top bits.
        constexpr int QuoteSlashShift = 7 - QuoteSlashNibbles;
        masks.QuoteSlashOrNul =
            Joined(static_cast<std::uint32_t>(_mm256_movemask_epi8(
                       _mm256_or_si256(_mm256_slli_epi16(low, QuoteSlashShift), nul.Low))),
                   static_cast<std::uint32_t>(_mm256_movemask_epi8(
                       _mm256_or_si256(_mm256_slli_epi16(high, QuoteSlashShift), nul.High))));
        masks.Nul = masks.QuoteSlashOrNul != 0 ? nul.Bits() : 0;
        masks.CarriageReturn =
            Joined(ClassBits<CarriageReturnNibbles>(low), ClassBits<CarriageReturnNibbles>(high));
        masks.LineFeed = modern ? block.Equal('\n').Bits() : 0;
        masks.Digit = Joined(ClassBits<DigitNibbles>(low), ClassBits<DigitNibbles>(high));
        masks.Sign = Joined(ClassBits<SignNibbles>(low), ClassBits<SignNibbles>(high));
        masks.Point = Joined(ClassBits<PointNibbles>(low), ClassBits<PointNibbles>(high));
        masks.NumberByte = ~Joined(NoneOf(low, NumberNibbleBits), NoneOf(high, NumberNibbleBits));
    }
    // The places of the marks, eight bits of the mask at a time: the places
    // of a byte's bits in the block from the table, widened to 32 bits and
    // moved on to the block's place, all eight written and as many kept as
    // the byte has bits. No branch and no loop over the marks.
    static unsigned WriteBounds(std::uint64_t marks, std::uint32_t base, std::uint32_t* bounds) {
        constexpr unsigned ByteBits = 8;
        const __m256i blockBase = _mm256_set1_epi32(static_cast<int>(base));
        std::uint32_t* written = bounds;
        for (std::size_t byte = 0; byte < ByteBits; ++byte) {
            // A full-width index, which the compiler folds into the load's
            // address with the row's offset.
            const std::size_t bits = (marks >> (ByteBits * byte)) & 0xFFU;
            const __m256i places = _mm256_cvtepu8_epi32(_mm_loadl_epi64(
                reinterpret_cast<const __m128i*>(&PlacesOfBits.Places[byte][bits])));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(written),
                                _mm256_add_epi32(places, blockBase));
            written += std::popcount(bits);
        }
        return static_cast<unsigned>(written - bounds);
    }
    std::uint64_t Bits() const {
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(Low))} |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(High))} << VectorBytes;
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
