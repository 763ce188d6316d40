// The portable kernel: the masks of 64 bytes from a table of the classes of
// each byte value (token_kernel.h), and the NULs, where a block may hold
// one, by word operations on eight 64-bit words that carry nothing from one
// byte into the next. Taken where no vector kernel is built or the
// processor runs none; the tests compare the vector kernels with it.
#include "reading/kernel_dispatch.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
std::uint64_t GatheredTopBits(std::uint64_t marks) {
    constexpr std::uint64_t Gather = 0x0102040810204080;
    constexpr unsigned ToFirstByte = 56;
    constexpr unsigned TopBit = 7;
    return ((marks >> TopBit) * Gather) >> ToFirstByte;
}

} // namespace

// The bytes, or the marks of the bytes (the top bit of each marked byte).
struct TBytes64 {
    // Word operations cost more than a table of the classes of each byte
    // value, which makes the masks of a block.
    static constexpr bool ClassifiesByTable = true;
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
    TBytes64 Equal(char byte) const {
        TBytes64 marks;
        const std::uint64_t every = Ones * static_cast<unsigned char>(byte);
        for (std::size_t i = 0; i < Words; ++i) {
            marks.Word[i] = ZeroBytes(Word[i] ^ every);
        }
        return marks;
    }
    std::uint64_t Bits() const {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < Words; ++i) {
            bits |= GatheredTopBits(Word[i]) << (i * Words);
        }
        return bits;
    }
};

#include "reading/token_kernel.h"

} // namespace portable_kernel

std::size_t IndexBlocksPortably(const char* window, std::size_t from, std::size_t limit,
                                TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return portable_kernel::IndexBlocks(window, from, limit, dialect, state, index);
}

} // namespace kestrelx
