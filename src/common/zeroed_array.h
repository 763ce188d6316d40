// Arrays taken zeroed from the allocator, which has fresh pages zeroed by the
// system rather than writing every element of a large array before its
// first use: the reading's window and the classes of its places.
#pragma once

#include "common/failures.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace kestrelx {

struct TFreeZeroed {
    void operator()(void* block) const { std::free(block); }
};

template <typename T> using TZeroedArray = std::unique_ptr<T[], TFreeZeroed>;

// An array of count elements whose bytes are all zero; EOutOfMemory when the
// allocator has no room for it.
template <typename T> TZeroedArray<T> ZeroedArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    TZeroedArray<T> array(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (!array) {
        throw EOutOfMemory();
    }
    return array;
}

} // namespace kestrelx
