// Each byte value in every byte of a vector of the given width: the
// constants of a vector kernel (kernel_sse2.cpp, kernel_avx2.cpp), each row
// loaded where an instruction needs it.
#pragma once

#include <array>
#include <cstddef>

namespace kestrelx {

template <std::size_t VectorBytes> struct alignas(VectorBytes) TEveryByte {
    unsigned char Bytes[VectorBytes];
};

template <std::size_t VectorBytes>
constexpr std::array<TEveryByte<VectorBytes>, 256> EveryByteTable() {
    std::array<TEveryByte<VectorBytes>, 256> every{};
    for (std::size_t value = 0; value < every.size(); ++value) {
        for (unsigned char& byte : every[value].Bytes) {
            byte = static_cast<unsigned char>(value);
        }
    }
    return every;
}

} // namespace kestrelx
