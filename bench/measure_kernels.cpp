// Times the whole check without textures (/T) of a map held in memory, once
// with each kernel of stage 1 that this processor runs, in alternating
// turns, so that a change of the machine's load falls on every kernel alike.
//
//   measure_kernels MAPFILE [TURNS] [classic|modern]
//
// Prints a line for each kernel, "NAME LEAST_SECONDS MEDIAN_SECONDS", from
// the plainest kernel to the quickest. The copy of the map into the lexer's
// window is made outside the timing, as the reading of a file is no part of
// a kernel's work. A map that does not check clean ends the run with 1.
#include "kernel_name.h"

#include "checker/map_syntax_checker.h"
#include "common/line_writer.h"
#include "diagnostics/classic_rendering.h"
#include "lexer/lexical_analyser.h"
#include "reading/kernel_dispatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int DefaultTurns = 15;

std::optional<std::string> ReadWholeFile(const char* fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One check of the map with the kernel given: its seconds, or a negative
// figure when the map does not check clean.
double TimeOneCheck(const std::string& map, kestrelx::TTokenKernel kernel,
                    kestrelx::TMapDialect dialect) {
    kestrelx::TLexicalAnalyser lexer(kestrelx::TLexicalAnalyser::FromText{}, map, dialect,
                                     kestrelx::IndexBlocksOf(kernel));
    kestrelx::TLineWriter output;
    kestrelx::TClassicRendering rendering(output);
    kestrelx::TCheckSettings settings;
    settings.Dialect = dialect;
    kestrelx::TMapSyntaxChecker checker(lexer, nullptr, rendering, settings);
    const auto begin = std::chrono::steady_clock::now();
    checker.Check();
    const auto end = std::chrono::steady_clock::now();
    if (checker.Errors != 0 || checker.Warnings != 0) {
        return -1;
    }
    return std::chrono::duration<double>(end - begin).count();
}

double Median(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    const std::size_t middle = seconds.size() / 2;
    return seconds.size() % 2 != 0 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: measure_kernels MAPFILE [TURNS] [classic|modern]\n", stderr);
        return 2;
    }
    const int turns = argc > 2 ? std::atoi(argv[2]) : DefaultTurns;
    const bool modern = argc > 3 && std::string_view(argv[3]) == "modern";
    const kestrelx::TMapDialect dialect =
        modern ? kestrelx::TMapDialect::Modern : kestrelx::TMapDialect::Classic;
    const std::optional<std::string> map = ReadWholeFile(argv[1]);
    if (!map || turns < 1) {
        std::fprintf(stderr, "measure_kernels: cannot read %s, or no turns\n", argv[1]);
        return 2;
    }
    const std::vector<kestrelx::TTokenKernel> kernels = kestrelx::TokenKernels();
    std::vector<std::vector<double>> seconds(kernels.size());
    for (int turn = 0; turn < turns; ++turn) {
        for (std::size_t kernel = 0; kernel < kernels.size(); ++kernel) {
            const double taken = TimeOneCheck(*map, kernels[kernel], dialect);
            if (taken < 0) {
                std::fprintf(stderr, "measure_kernels: %s does not check clean\n", argv[1]);
                return 1;
            }
            seconds[kernel].push_back(taken);
        }
    }
    for (std::size_t kernel = 0; kernel < kernels.size(); ++kernel) {
        std::printf("%s %.6f %.6f\n", kestrelx::bench::KernelName(kernels[kernel]),
                    *std::min_element(seconds[kernel].begin(), seconds[kernel].end()),
                    Median(seconds[kernel]));
    }
    return 0;
}
