// The lexer, and the whole check without textures, over a generated map: how
// many bytes a second get through.
#include "kernel_name.h"
#include "map_generator.h"
#include "test_files.h"

#include "checker/map_syntax_checker.h"
#include "common/line_writer.h"
#include "diagnostics/classic_rendering.h"
#include "lexer/lexical_analyser.h"
#include "reading/kernel_dispatch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using kestrelx::TLexicalAnalyser;

constexpr std::uint64_t MapSeed = 7;
constexpr std::uint64_t MapSize = 16 << 20;

const std::string& BenchMap() {
    static const std::string text =
        kestrelx::bench::TMapGenerator(MapSeed, "bench.wad").Text(MapSize);
    return text;
}

std::int64_t CountTokens(TLexicalAnalyser& lexer) {
    std::int64_t tokens = 0;
    for (kestrelx::TTokenCursor cursor = lexer.FirstToken(); !lexer.Token(cursor).empty();
         lexer.NextToken(cursor)) {
        ++tokens;
    }
    return tokens;
}

void ReportThroughput(benchmark::State& state, std::size_t bytes, std::int64_t tokens) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_LexerOverText(benchmark::State& state) {
    const std::string& map = BenchMap();
    std::int64_t tokens = 0;
    for (auto _ : state) {
        TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, map);
        tokens = CountTokens(lexer);
        benchmark::DoNotOptimize(tokens);
    }
    ReportThroughput(state, map.size(), tokens);
}
BENCHMARK(BM_LexerOverText)->Unit(benchmark::kMillisecond);

// The same text as a file, read in the lexer's own blocks (from the page
// cache after the first round).
void BM_LexerOverFile(benchmark::State& state) {
    const std::string& map = BenchMap();
    const kestrelx::testing::TTempFolder folder;
    const std::string fileName = folder.Write("bench.map", map);
    std::int64_t tokens = 0;
    for (auto _ : state) {
        TLexicalAnalyser lexer(fileName, kestrelx::TMapDialect::Classic);
        tokens = CountTokens(lexer);
        benchmark::DoNotOptimize(tokens);
    }
    ReportThroughput(state, map.size(), tokens);
}
BENCHMARK(BM_LexerOverFile)->Unit(benchmark::kMillisecond);

// The grammar on top of the lexer, as /T runs it, with the kernel of stage 1
// given. The copy of the text into the lexer's window, as large as the map,
// is no part of the check: it is made outside the timing.
void CheckWithoutTextures(benchmark::State& state, kestrelx::TIndexBlocks indexBlocks) {
    const std::string& map = BenchMap();
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<TLexicalAnalyser> lexer;
        lexer.emplace(TLexicalAnalyser::FromText{}, map, kestrelx::TMapDialect::Classic,
                      indexBlocks);
        state.ResumeTiming();
        kestrelx::TLineWriter output;
        kestrelx::TClassicRendering rendering(output);
        kestrelx::TMapSyntaxChecker checker(*lexer, nullptr, rendering);
        checker.Check();
        if (checker.Errors != 0 || checker.Warnings != 0) {
            state.SkipWithError("the generated map does not check clean");
            break;
        }
        benchmark::DoNotOptimize(checker.Planes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(map.size()));
}

void BM_CheckWithoutTextures(benchmark::State& state) {
    CheckWithoutTextures(state, kestrelx::ChosenIndexBlocks());
}
BENCHMARK(BM_CheckWithoutTextures)->Unit(benchmark::kMillisecond);

// The same with each kernel of stage 1 that this processor runs, from the
// plainest to the quickest (the argument is its place in TokenKernels): the
// SSE2 kernel as processors without AVX2 take it.
void BM_CheckWithoutTexturesInKernel(benchmark::State& state) {
    const std::vector<kestrelx::TTokenKernel> kernels = kestrelx::TokenKernels();
    const auto kernel = static_cast<std::size_t>(state.range(0));
    if (kernel >= kernels.size()) {
        state.SkipWithError("the processor runs no such kernel");
        return;
    }
    state.SetLabel(kestrelx::bench::KernelName(kernels[kernel]));
    CheckWithoutTextures(state, kestrelx::IndexBlocksOf(kernels[kernel]));
}
BENCHMARK(BM_CheckWithoutTexturesInKernel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
