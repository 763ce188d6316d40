// The name of a kernel of stage 1, as the benchmarks print it.
#pragma once

#include "reading/kernel_dispatch.h"

namespace kestrelx::bench {

inline const char* KernelName(TTokenKernel kernel) {
    switch (kernel) {
    case TTokenKernel::Portable:
        return "portable";
    case TTokenKernel::Sse2:
        return "SSE2";
    case TTokenKernel::Avx2:
        return "AVX2";
    case TTokenKernel::Avx512:
        return "AVX-512";
    case TTokenKernel::Neon:
        return "NEON";
    }
    return "?";
}

} // namespace kestrelx::bench
