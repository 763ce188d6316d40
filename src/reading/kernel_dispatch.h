// The kernels of stage 1, one for each instruction set, behind one fixed
// signature, and the one choice among them: made once, at the first use, by
// what the processor has. The reading takes it unless it is given another
// (TLexicalAnalyser), as the tests and the benchmarks give each kernel in
// turn to compare them.
//
//   kernel_portable.cpp  64-bit words, on every processor
//   kernel_sse2.cpp      16-byte vectors, on x86-64
//   kernel_avx2.cpp      32-byte vectors, on the x86-64 processors that have them
//   kernel_avx512.cpp    64-byte vectors and masks, on the x86-64 processors
//                        that have them
//   kernel_neon.cpp      16-byte NEON vectors, on 64-bit ARM
//
// Another instruction set is another such file over token_kernel.h, one more
// TTokenKernel and one more entry in IndexBlocksOf and TokenKernels.
#pragma once

#include "common/map_dialect.h"
#include "reading/token_index.h"

#include <cstddef>
#include <vector>

namespace kestrelx {

enum class TTokenKernel { Portable, Sse2, Avx2, Avx512, Neon };

// The bytes that a kernel reads at once.
inline constexpr std::size_t KernelBlockBytes = 64;

// Stage 1 over window[from, limit): see IndexBlocks in token_kernel.h.
using TIndexBlocks = std::size_t (*)(const char* window, std::size_t from, std::size_t limit,
                                     TMapDialect dialect, TScanState& state, TTokenIndex& index);

// The kernels that this program holds and this processor runs, from the
// plainest to the quickest.
std::vector<TTokenKernel> TokenKernels();
TIndexBlocks IndexBlocksOf(TTokenKernel kernel);
// The quickest kernel of those, which the reading takes unless given another.
TIndexBlocks ChosenIndexBlocks();

// Which kernels are built for this processor family and compiler. The AVX2
// and AVX-512 kernels need a compiler that builds a region of a file for an
// instruction set alone; on Windows such a compiler does not align its stack
// for 32-byte or 64-byte vectors, and the Windows build has its assembler
// turn every aligned vector move into an unaligned one
// (cmake/mingw-w64-x86_64.cmake).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTRELX_AVX2_KERNEL_BUILT 1
#define KESTRELX_AVX512_KERNEL_BUILT 1
#else
#define KESTRELX_AVX2_KERNEL_BUILT 0
#define KESTRELX_AVX512_KERNEL_BUILT 0
#endif
#if defined(__SSE2__) || defined(_M_X64)
#define KESTRELX_SSE2_KERNEL_BUILT 1
#else
#define KESTRELX_SSE2_KERNEL_BUILT 0
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#define KESTRELX_NEON_KERNEL_BUILT 1
#else
#define KESTRELX_NEON_KERNEL_BUILT 0
#endif

// The entries of the kernel files.
std::size_t IndexBlocksPortably(const char*, std::size_t, std::size_t, TMapDialect, TScanState&,
                                TTokenIndex&);
std::size_t IndexBlocksInSse2(const char*, std::size_t, std::size_t, TMapDialect, TScanState&,
                              TTokenIndex&);
std::size_t IndexBlocksInAvx2(const char*, std::size_t, std::size_t, TMapDialect, TScanState&,
                              TTokenIndex&);
bool ProcessorRunsAvx2();
std::size_t IndexBlocksInAvx512(const char*, std::size_t, std::size_t, TMapDialect, TScanState&,
                                TTokenIndex&);
bool ProcessorRunsAvx512();
std::size_t IndexBlocksInNeon(const char*, std::size_t, std::size_t, TMapDialect, TScanState&,
                              TTokenIndex&);

} // namespace kestrelx
