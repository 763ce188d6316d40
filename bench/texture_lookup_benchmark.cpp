// The texture catalogue: lookups of a map's texture names against its WAD2
// file, lookups in a catalogue of many names, and loading and listing a large
// WAD2 file as /C does.
#include "bench_random.h"
#include "test_files.h"
#include "texture_names.h"
#include "wad_image.h"

#include "catalogue/wad_entry_checker.h"
#include "common/line_writer.h"
#include "diagnostics/classic_rendering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kestrelx::TClassicRendering;
using kestrelx::TLineWriter;
using kestrelx::TWadEntryChecker;
using kestrelx::bench::TBenchRandom;

constexpr std::uint64_t Seed = 11;
constexpr std::size_t LookupsPerRound = 4096;
constexpr std::size_t LargeCatalogueNames = 100000;

std::string Lowered(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return name;
}

// A WAD2 file of these names in shuffled order, and the names to look up,
// lowered as the checker passes them, in a random order of use.
struct TCatalogueData {
    kestrelx::testing::TTempFolder Folder;
    std::string WadFile;
    std::vector<std::string> Lookups;

    explicit TCatalogueData(std::vector<std::string> names) {
        TBenchRandom random(Seed);
        for (std::size_t i = 0; i < LookupsPerRound; ++i) {
            Lookups.push_back(Lowered(random.Pick(names)));
        }
        random.Shuffle(names);
        WadFile = Folder.Write("bench.wad", kestrelx::bench::WadImage(names));
    }
};

void RunLookups(benchmark::State& state, const TCatalogueData& data) {
    TLineWriter output;
    TClassicRendering catalogueRendering(output);
    TWadEntryChecker catalogue(true, catalogueRendering);
    catalogue.AddWadFile(data.WadFile);
    std::int64_t known = 0;
    for (auto _ : state) {
        for (const std::string& name : data.Lookups) {
            known += catalogue.IsTextureKnown(name) ? 1 : 0;
        }
    }
    const auto lookups =
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(LookupsPerRound);
    state.SetItemsProcessed(lookups);
    // 1 when every lookup finds its name, as it must for names of the file.
    state.counters["known"] =
        lookups == 0 ? 0.0 : static_cast<double>(known) / static_cast<double>(lookups);
}

void BM_TextureLookupMapNames(benchmark::State& state) {
    static const TCatalogueData data(kestrelx::bench::MapTextureNames());
    RunLookups(state, data);
}
BENCHMARK(BM_TextureLookupMapNames);

void BM_TextureLookupLargeCatalogue(benchmark::State& state) {
    static const TCatalogueData data(kestrelx::bench::ListingTextureNames(LargeCatalogueNames));
    RunLookups(state, data);
}
BENCHMARK(BM_TextureLookupLargeCatalogue);

void BM_LoadAndListLargeWad(benchmark::State& state) {
    static const TCatalogueData data(kestrelx::bench::ListingTextureNames(LargeCatalogueNames));
    std::size_t listed = 0;
    for (auto _ : state) {
        TLineWriter output;
        TClassicRendering catalogueRendering(output);
        TWadEntryChecker catalogue(true, catalogueRendering);
        catalogue.AddWadFile(data.WadFile);
        const std::string listing = catalogue.ListTextures();
        listed = static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\n'));
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(LargeCatalogueNames));
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_LoadAndListLargeWad)->Unit(benchmark::kMillisecond);

} // namespace
