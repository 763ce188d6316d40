// What the line-wise reading asks of a way of classifying bytes, one way for
// each instruction set, each in a file of its own:
//
//   byte_classes_plain.cpp  byte by byte, on every processor
//   byte_classes_sse2.cpp   16-byte vectors, on x86-64
//   byte_classes_avx2.cpp   32-byte vectors and the bit instructions, on the
//                           x86-64 processors that have them
//   byte_classes_neon.cpp   16-byte NEON vectors, on 64-bit ARM
//
// A way is a struct of static functions, which line_wise_reading.h reads
// plane lines with:
//
//   static constexpr bool CountsBits         the processor counts the bits
//                                            of a word in one instruction
//   static constexpr bool LooksAtWholeLines  the way has LookAtLine
//   static TByteClasses Classify(const char* line)
//   template <class TShape, TLineWiseReader::TMapDialect Dialect>
//   static TLineLook LookAtLine(const char* bytes, std::uint8_t spacesBefore)
//                                            the look at a block of a line,
//                                            which holds the given count of
//                                            spaces before the block
//
// Each way's file builds the reading of a brush over its own classification,
// and the reader (line_wise_reader.cpp) chooses one way, once, by what the
// processor has. Another instruction set is another such file, one more
// value of TLineWiseReader::TWay and one more test in
// TLineWiseReader::WaysAvailable.
#pragma once

#include "common/line_masks.h"

#include <cstddef>

namespace kestrelx {

// The bytes of a line that are classified at once, and the bytes behind its
// data that must be readable: a line is classified in blocks of this size,
// from its start, before its end is known. A plane line that is longer is
// classified in two such blocks.
inline constexpr std::size_t LineWiseLookahead = 128;

// The places of the spaces, of all bytes up to the space, of the digits, of
// the signs and of the decimal points among the LineWiseLookahead bytes from a line's start. A way
// may leave the bytes unmarked from the first 32-byte block on that follows
// the first byte below the space that is not a space, where a line ends.
struct TByteClasses {
    TLineBits Spaces;
    TLineBits Low;
    TLineBits Digits;
    TLineBits Signs;
    TLineBits Dots;
};

// What a way that looks at whole plane lines at once finds of a block of a
// line, each byte tested against the kind that the index of its token asks
// for (see TPlaneLineShape): the spaces, all bytes up to the space, the bytes
// that are as their token wants them, the digits of the numbers, the
// decimal points of the numbers (marked in modern maps only) and the bytes
// of the texture with the space before it. Its bytes are marked as far as
// Classify marks them.
struct TLineLook {
    TLineBits Spaces;
    TLineBits Low;
    TLineBits Good;
    TLineBits NumberDigits;
    TLineBits NumberPoints;
    TLineBits Texture;
};

// Which ways are built for this processor family and compiler. The 32-byte
// way needs a compiler that builds one function for an instruction set
// alone. On Windows such a compiler does not align its stack for 32-byte
// vectors, so that a vector spilled there may stand unaligned; the Windows
// build has its assembler turn every aligned vector move into an unaligned
// one (cmake/mingw-w64-x86_64.cmake), which takes any address.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTRELX_AVX2_WAY_BUILT 1
#else
#define KESTRELX_AVX2_WAY_BUILT 0
#endif
#if defined(__SSE2__) || defined(_M_X64)
#define KESTRELX_SSE2_WAY_BUILT 1
#else
#define KESTRELX_SSE2_WAY_BUILT 0
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#define KESTRELX_NEON_WAY_BUILT 1
#else
#define KESTRELX_NEON_WAY_BUILT 0
#endif
inline constexpr bool Avx2WayBuilt = KESTRELX_AVX2_WAY_BUILT != 0;
inline constexpr bool Sse2WayBuilt = KESTRELX_SSE2_WAY_BUILT != 0;
inline constexpr bool NeonWayBuilt = KESTRELX_NEON_WAY_BUILT != 0;

} // namespace kestrelx
