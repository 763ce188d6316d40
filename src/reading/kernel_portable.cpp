// The portable kernel: the masks of 64 bytes from the table of the classes
// of each byte value (byte_classes.h), and the NULs, where a block may hold
// one, by word operations on eight 64-bit words that carry nothing from one
// byte into the next. Taken where no vector kernel is built or the
// processor runs none; the tests compare the vector kernels with it.
#include "reading/byte_classes.h"
#include "reading/kernel_dispatch.h"
#include "reading/places_of_bits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kestrelx {

namespace portable_kernel {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101;
constexpr std::uint64_t HighBits = Ones * 0x80;
constexpr std::uint64_t LowBits = Ones * 0x7F;
constexpr std::size_t Words = 8;

// The top bit of each byte of the word that is zero: adding to the low seven
// bits of a byte carries into its top bit alone.
std::uint64_t ZeroBytes(std::uint64_t word) {
    return ~(((word & LowBits) + LowBits) | word) & HighBits;
}

// The top bits of the bytes of a word gathered into its first byte, the
// first byte's lowest: a multiplication moves each to its place.
std::uint64_t GatheredTopBits(std::uint64_t word) {
    constexpr std::uint64_t Gather = 0x0102040810204080;
    constexpr unsigned ToFirstByte = 56;
    constexpr unsigned TopBit = 7;
    return ((word >> TopBit) * Gather) >> ToFirstByte;
}

// For the byte at each place of a word of eight bytes, and each byte value:
// each class of the value in a byte of its own, as the bit of the place.
constexpr std::size_t WordBytes = 8;
constexpr auto ClassesAtPlace = [] {
    std::array<std::array<std::uint64_t, 256>, WordBytes> table{};
    for (unsigned place = 0; place < WordBytes; ++place) {
        for (unsigned value = 0; value < 256; ++value) {
            const unsigned classes = ByteClasses[value];
            for (unsigned bit = 0; bit < WordBytes; ++bit) {
                table[place][value] |= std::uint64_t{(classes >> bit) & 1U}
                                       << (WordBytes * bit + place);
            }
        }
    }
    return table;
}();
static_assert(ByteClassCount == WordBytes, "a word of each class of the eight bytes");

// Transposes the eight words as a matrix of eight by eight bytes, by
// swapping ever smaller blocks of it.
[[gnu::always_inline]] inline void TransposeBytes(std::array<std::uint64_t, WordBytes>& words) {
    constexpr std::uint64_t Low32 = 0x00000000FFFFFFFF;
    constexpr std::uint64_t Low16 = 0x0000FFFF0000FFFF;
    constexpr std::uint64_t Low8 = 0x00FF00FF00FF00FF;
    for (unsigned i = 0; i < 4; ++i) {
        const std::uint64_t a = words[i];
        const std::uint64_t b = words[i + 4];
        words[i] = (a & Low32) | (b << 32U);
        words[i + 4] = (a >> 32U) | (b & ~Low32);
    }
    for (const unsigned i : {0U, 1U, 4U, 5U}) {
        const std::uint64_t a = words[i];
        const std::uint64_t b = words[i + 2];
        words[i] = (a & Low16) | ((b << 16U) & ~Low16);
        words[i + 2] = ((a >> 16U) & Low16) | (b & ~Low16);
    }
    for (const unsigned i : {0U, 2U, 4U, 6U}) {
        const std::uint64_t a = words[i];
        const std::uint64_t b = words[i + 1];
        words[i] = (a & Low8) | ((b << 8U) & ~Low8);
        words[i + 1] = ((a >> 8U) & Low8) | (b & ~Low8);
    }
}

} // namespace

#include "reading/kernel_shared.h"

// The bytes as eight words, the first byte lowest in each.
struct TBytes64 {
    std::uint64_t Word[Words];

    static TBytes64 Load(const char* bytes) {
        TBytes64 block;
        // The first byte lowest on every processor; on a little-endian one
        // the compiler makes one load of each word.
        for (std::size_t i = 0; i < Words; ++i) {
            std::uint64_t word = 0;
            for (std::size_t byte = 0; byte < sizeof word; ++byte) {
                word |= std::uint64_t{static_cast<unsigned char>(bytes[i * sizeof word + byte])}
                        << (byte * Words);
            }
            block.Word[i] = word;
        }
        return block;
    }
    std::uint64_t EqualBitmask(char byte) const {
        const std::uint64_t every = Ones * static_cast<unsigned char>(byte);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < Words; ++i) {
            bits |= GatheredTopBits(ZeroBytes(Word[i] ^ every)) << (i * Words);
        }
        return bits;
    }
    // Word operations cost more than the table: each word of eight bytes
    // gathers the classes of its bytes, a byte for each class; transposed,
    // the words are the masks.
    [[gnu::always_inline]] static TBlockMasks Classify(const char* bytes, bool modern) {
        std::array<std::uint64_t, WordBytes> words{};
        for (unsigned word = 0; word < WordBytes; ++word) {
            std::uint64_t classes = 0;
            for (unsigned place = 0; place < WordBytes; ++place) {
                classes |=
                    ClassesAtPlace[place]
                                  [static_cast<unsigned char>(bytes[WordBytes * word + place])];
            }
            words[word] = classes;
        }
        TransposeBytes(words);
        TBlockMasks masks;
        masks.Blank = words[BlankByte];
        masks.QuoteSlashOrNul = words[QuoteSlashOrNulByte];
        masks.Nul = masks.QuoteSlashOrNul != 0 ? Load(bytes).EqualBitmask('\0') : 0;
        masks.CarriageReturn = words[CarriageReturnByte];
        masks.LineFeed = modern ? words[LineFeedByte] : 0;
        masks.Digit = words[DigitByte];
        masks.Sign = words[SignByte];
        masks.Point = words[PointByte];
        masks.NumberText = words[NumberTextByte];
        return masks;
    }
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

} // namespace portable_kernel

std::size_t IndexBlocksPortably(const char* window, std::size_t from, std::size_t limit,
                                TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return portable_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx
