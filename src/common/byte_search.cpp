#include "common/byte_search.h"

#if defined(__SSE2__) || defined(_M_X64)

#include <emmintrin.h>

#include <bit>

namespace kestrelx {

namespace {

constexpr std::size_t VectorBytes = 16;
constexpr std::size_t BlockBytes = 4 * VectorBytes;

__m128i LoadVector(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The bytes of a vector that equal the wanted byte, as a movemask.
unsigned Matches(const char* at, __m128i wanted) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(LoadVector(at), wanted)));
}

// Whether a block holds the wanted byte: the compares of its four vectors,
// joined, give one movemask to test.
bool BlockHolds(const char* at, __m128i wanted) {
    const __m128i first = _mm_or_si128(_mm_cmpeq_epi8(LoadVector(at), wanted),
                                       _mm_cmpeq_epi8(LoadVector(at + VectorBytes), wanted));
    const __m128i second = _mm_or_si128(_mm_cmpeq_epi8(LoadVector(at + 2 * VectorBytes), wanted),
                                        _mm_cmpeq_epi8(LoadVector(at + 3 * VectorBytes), wanted));
    return _mm_movemask_epi8(_mm_or_si128(first, second)) != 0;
}

} // namespace

// Whole blocks up to the one that holds the byte, then whole vectors up to
// the one that holds it, then the last few bytes one by one.
const char* FindByte(const char* bytes, std::size_t count, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    std::size_t at = 0;
    while (at + BlockBytes <= count && !BlockHolds(bytes + at, wanted)) {
        at += BlockBytes;
    }
    for (; at + VectorBytes <= count; at += VectorBytes) {
        if (const unsigned found = Matches(bytes + at, wanted); found != 0) {
            return bytes + at + std::countr_zero(found);
        }
    }
    for (; at < count; ++at) {
        if (bytes[at] == byte) {
            return bytes + at;
        }
    }
    return nullptr;
}

} // namespace kestrelx

#else

namespace kestrelx {

const char* FindByte(const char* bytes, std::size_t count, char byte) {
    for (std::size_t at = 0; at < count; ++at) {
        if (bytes[at] == byte) {
            return bytes + at;
        }
    }
    return nullptr;
}

} // namespace kestrelx

#endif
