/*
 * Ranks the kernels that can run here by the order in which they are pushed, and takes the entry
 * function of the last one as the choice for the reading.
 */
#include "reading/kernel_dispatch.h"

namespace kestrelx {

std::vector<TTokenKernel> TokenKernels() {
    std::vector<TTokenKernel> kernels = {TTokenKernel::Portable};
    if constexpr (KESTRELX_SSE2_KERNEL_BUILT != 0) {
        // No question to the processor here: the macro is set only where the compiler already
        // targets SSE2.
        kernels.push_back(TTokenKernel::Sse2);
    }
    if constexpr (KESTRELX_AVX2_KERNEL_BUILT != 0) {
        if (ProcessorRunsAvx2()) {
            kernels.push_back(TTokenKernel::Avx2);
        }
    }
    if constexpr (KESTRELX_AVX512_KERNEL_BUILT != 0) {
        if (ProcessorRunsAvx512()) {
            kernels.push_back(TTokenKernel::Avx512);
        }
    }
    if constexpr (KESTRELX_NEON_KERNEL_BUILT != 0) {
        kernels.push_back(TTokenKernel::Neon);
    }
    return kernels;
}

// Does not ask the processor, so a vector kernel should come from TokenKernels; one that is not
// built gives the portable entry.
TIndexBlocks IndexBlocksOf(TTokenKernel kernel) {
    switch (kernel) {
    case TTokenKernel::Sse2:
        return KESTRELX_SSE2_KERNEL_BUILT != 0 ? IndexBlocksInSse2 : IndexBlocksPortably;
    case TTokenKernel::Avx2:
        return KESTRELX_AVX2_KERNEL_BUILT != 0 ? IndexBlocksInAvx2 : IndexBlocksPortably;
    case TTokenKernel::Avx512:
        return KESTRELX_AVX512_KERNEL_BUILT != 0 ? IndexBlocksInAvx512 : IndexBlocksPortably;
    case TTokenKernel::Neon:
        return KESTRELX_NEON_KERNEL_BUILT != 0 ? IndexBlocksInNeon : IndexBlocksPortably;
    case TTokenKernel::Portable:
        break;
    }
    return IndexBlocksPortably;
}

TIndexBlocks ChosenIndexBlocks() {
    // back() always has an element, since Portable is listed unconditionally.
    static const TIndexBlocks quickest = IndexBlocksOf(TokenKernels().back());
    return quickest;
}

} // namespace kestrelx
