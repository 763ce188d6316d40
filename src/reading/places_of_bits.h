// For each byte of a mask of 64 bits and each value of it: the places of its
// set bits in the block, lowest first, one in each byte of a word, and how
// many they are. The vector kernels (kernel_sse2.cpp, kernel_avx2.cpp) widen
// a byte's places to 32 bits and write them all, keeping as many as the byte
// has bits, rather than one place at a time.
#pragma once

#include <array>
#include <cstdint>

namespace kestrelx {

struct TPlacesOfBits {
    std::array<std::array<std::uint64_t, 256>, 8> Places;
    std::array<std::uint8_t, 256> Counts;
};

constexpr TPlacesOfBits PlacesOfBitsTable() {
    TPlacesOfBits table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned found = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (((value >> bit) & 1U) != 0) {
                for (unsigned byte = 0; byte < 8; ++byte) {
                    table.Places[byte][value] |= std::uint64_t{8 * byte + bit} << (8 * found);
                }
                ++found;
            }
        }
        table.Counts[value] = static_cast<std::uint8_t>(found);
    }
    return table;
}

} // namespace kestrelx
