// Bytes tested many at a time: eight in a 64-bit word, and the marks of the
// bytes of a line of up to 128 bytes, one bit each. The lexer, the integer
// test and the line-wise reading of brushes share these, so that each trick
// is written, and explained, once.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace kestrelx {

// --- Eight bytes in a word -------------------------------------------------

// A byte value in every byte of a word, and the top bit of every byte.
inline constexpr std::uint64_t Ones = 0x0101010101010101;
inline constexpr std::uint64_t HighBits = Ones * 0x80;
inline constexpr std::size_t WordBits = 64;
inline constexpr std::size_t WordBytes = 8;

// The eight bytes at a place, the first byte lowest on a little-endian
// processor.
inline std::uint64_t WordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The top bit of every byte of the word that is below the value (at most
// 128), found by one subtraction. The borrow out of a marked byte may mark
// bytes above it falsely, but the lowest mark is always a true one.
inline constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint64_t value) {
    return (word - Ones * value) & ~word & HighBits;
}

// The same for the zero bytes of the word, and so, after an exclusive or with
// a byte in every place, for the bytes equal to it.
inline constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return BytesBelow(word, 1);
}

// The index of the byte of the lowest marked top bit; the word must not be 0.
inline constexpr std::size_t FirstMarkedByte(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// --- The search for a byte ------------------------------------------------

namespace line_masks_detail {

#if defined(__SSE2__) || defined(_M_X64)
inline constexpr std::size_t SearchStep = 16;
// The bytes of the step at a place that equal either byte, one bit each.
inline std::uint64_t EitherByteMarks(const char* at, char first, char second) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint64_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(first)),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(second)))));
}
inline std::size_t FirstMark(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks));
}
#elif defined(__ARM_NEON) && defined(__aarch64__)
inline constexpr std::size_t SearchStep = 16;
// Four bits for each byte: the comparison narrowed to half its width.
inline std::uint64_t EitherByteMarks(const char* at, char first, char second) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(at));
    const uint8x16_t equal =
        vorrq_u8(vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(first))),
                 vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(second))));
    constexpr int HalfByte = 4;
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(equal), HalfByte)),
                         0);
}
inline std::size_t FirstMark(std::uint64_t marks) {
    constexpr std::size_t BitsPerByte = 4;
    return static_cast<std::size_t>(std::countr_zero(marks)) / BitsPerByte;
}
#else
inline constexpr std::size_t SearchStep = WordBytes;
inline std::uint64_t EitherByteMarks(const char* at, char first, char second) {
    const std::uint64_t word = WordAt(at);
    const std::uint64_t marks = ZeroBytes(word ^ (Ones * static_cast<unsigned char>(first))) |
                                ZeroBytes(word ^ (Ones * static_cast<unsigned char>(second)));
    if constexpr (std::endian::native == std::endian::little) {
        return marks;
    }
    // Elsewhere the borrow may run towards the first byte: a byte at a time.
    std::uint64_t inOrder = 0;
    for (std::size_t byte = 0; byte < WordBytes; ++byte) {
        const bool equal = at[byte] == first || at[byte] == second;
        inOrder |= std::uint64_t{equal} << (byte * 8 + 7);
    }
    return inOrder;
}
inline std::size_t FirstMark(std::uint64_t marks) {
    return FirstMarkedByte(marks);
}
#endif

} // namespace line_masks_detail

// The bytes after the end of a search that it may read, which must be
// readable.
inline constexpr std::size_t SearchOverrun = line_masks_detail::SearchStep - 1;

// The first byte in bytes[from, end) that equals either byte given (the same
// one twice to look for one), or end; a vector at a time, with no call into
// the runtime library, whose search is a byte loop on some platforms.
inline std::size_t FindEitherByte(const char* bytes, std::size_t from, std::size_t end, char first,
                                  char second) {
    for (std::size_t at = from; at < end; at += line_masks_detail::SearchStep) {
        const std::uint64_t marks = line_masks_detail::EitherByteMarks(bytes + at, first, second);
        if (marks != 0) {
            const std::size_t found = at + line_masks_detail::FirstMark(marks);
            return found < end ? found : end;
        }
    }
    return end;
}

// The first byte in bytes[from, end) that equals the byte given, or end, for
// a long search that mostly finds nothing, such as the one for the end of
// file in a whole block: four steps are tested at once while they lie
// before the end, and the rest step by step.
inline std::size_t FindByteFar(const char* bytes, std::size_t from, std::size_t end, char byte) {
    using line_masks_detail::EitherByteMarks;
    using line_masks_detail::SearchStep;
    constexpr std::size_t Stride = 4 * SearchStep;
    std::size_t at = from;
    while (at + Stride <= end &&
           (EitherByteMarks(bytes + at, byte, byte) |
            EitherByteMarks(bytes + at + SearchStep, byte, byte) |
            EitherByteMarks(bytes + at + 2 * SearchStep, byte, byte) |
            EitherByteMarks(bytes + at + 3 * SearchStep, byte, byte)) == 0) {
        at += Stride;
    }
    return FindEitherByte(bytes, at, end, byte, byte);
}

// --- The bytes of a line, one bit each -------------------------------------

// The marks of up to 128 bytes: bit i % 64 of word i / 64 stands for byte i.
struct TLineBits {
    std::uint64_t Low = 0;
    std::uint64_t High = 0;

    static constexpr std::size_t Size = 2 * WordBits;

    // The bytes before the given place, which is below 128.
    static TLineBits Below(std::size_t place);
    static TLineBits Between(std::size_t from, std::size_t to) { return Below(to) & ~Below(from); }
    // Each byte's mark moved to the byte after it, or to a byte before it.
    TLineBits Later() const { return {Low << 1, (High << 1) | (Low >> (WordBits - 1))}; }
    TLineBits Earlier(unsigned by) const {
        return {(Low >> by) | (High << (WordBits - by)), High >> by};
    }
    bool Empty() const { return (Low | High) == 0; }
    // The place of the first marked byte, of which there must be one.
    std::size_t First() const {
        return Low != 0 ? static_cast<std::size_t>(std::countr_zero(Low))
                        : WordBits + static_cast<std::size_t>(std::countr_zero(High));
    }
    // The place of the first marked byte, or false when none is.
    bool FindFirst(std::size_t& place) const {
        if (Low != 0) {
            place = static_cast<std::size_t>(std::countr_zero(Low));
        } else if (High != 0) {
            place = WordBits + static_cast<std::size_t>(std::countr_zero(High));
        } else {
            return false;
        }
        return true;
    }
    // The marks but the first.
    TLineBits WithoutFirst() const {
        return Low != 0 ? TLineBits{Low & (Low - 1), High} : TLineBits{0, High & (High - 1)};
    }
    std::size_t Count() const {
        return static_cast<std::size_t>(std::popcount(Low) + std::popcount(High));
    }
    TLineBits operator&(TLineBits other) const { return {Low & other.Low, High & other.High}; }
    TLineBits operator|(TLineBits other) const { return {Low | other.Low, High | other.High}; }
    TLineBits operator^(TLineBits other) const { return {Low ^ other.Low, High ^ other.High}; }
    TLineBits operator~() const { return {~Low, ~High}; }
    // The marks of one 32-bit piece of the line, the piece-th of four.
    void AddPiece(std::size_t piece, std::uint32_t marks) {
        constexpr std::size_t PieceBits = 32;
        const auto shift = static_cast<unsigned>((piece * PieceBits) % WordBits);
        if (piece * PieceBits < WordBits) {
            Low |= std::uint64_t{marks} << shift;
        } else {
            High |= std::uint64_t{marks} << shift;
        }
    }
};

namespace line_masks_detail {

// Looked up rather than shifted: a line needs many such masks, each of which
// would take a variable shift and a choice of word.
inline constexpr std::array<TLineBits, TLineBits::Size> BitsBelow = [] {
    std::array<TLineBits, TLineBits::Size> table{};
    for (std::size_t place = 0; place < TLineBits::Size; ++place) {
        const std::uint64_t bitsBelow = (std::uint64_t{1} << (place % WordBits)) - 1;
        table[place] =
            place < WordBits ? TLineBits{bitsBelow, 0} : TLineBits{~std::uint64_t{0}, bitsBelow};
    }
    return table;
}();

} // namespace line_masks_detail

inline TLineBits TLineBits::Below(std::size_t place) {
    return line_masks_detail::BitsBelow[place];
}

// Whether any ten marked bytes stand in a row: runs of two, four, eight, then
// ten marks or more.
inline bool HasTenInARow(TLineBits marks) {
    TLineBits run = marks & marks.Earlier(1);
    run = run & run.Earlier(2);
    run = run & run.Earlier(4);
    run = run & run.Earlier(2);
    return !run.Empty();
}

} // namespace kestrelx
