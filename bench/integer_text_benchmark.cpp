// The integer-text test that every coordinate and texture offset of a map
// passes through.
#include "lexer/number_rule.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

using kestrelx::IsIntegerText;

// Numbers as a map holds them: grid coordinates, the one-unit steps of the
// plane points, offsets and rotations.
const std::vector<std::string_view> MapNumbers = {
    "0",    "-64", "128", "1", "-1024", "2048", "-63",   "17", "90",   "270",
    "3584", "-16", "0",   "0", "32",    "-8",   "-3583", "65", "1920", "0",
};

// The texts around the edges of the rule: flags, limits, hexadecimal forms,
// leading spaces, words.
const std::vector<std::string_view> EdgeTexts = {
    "1.000000",
    "-1.000000",
    "BRICK1_1",
    "2147483647",
    "-2147483647",
    "2147483648",
    "-2147483648",
    "$FFFFFFFF",
    "$100000000",
    "$7f",
    "   42",
    "+",
    "-",
    "$",
    "",
    "(",
    "00000000000000000007",
};

void RunOver(benchmark::State& state, const std::vector<std::string_view>& texts) {
    for (auto _ : state) {
        for (const std::string_view text : texts) {
            benchmark::DoNotOptimize(IsIntegerText(text));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(texts.size()));
}

void BM_IntegerTextMapNumbers(benchmark::State& state) {
    RunOver(state, MapNumbers);
}
BENCHMARK(BM_IntegerTextMapNumbers);

void BM_IntegerTextEdges(benchmark::State& state) {
    RunOver(state, EdgeTexts);
}
BENCHMARK(BM_IntegerTextEdges);

} // namespace
