// Writes the data of the benchmarks: a map of a given size with the WAD2 file
// it names, or a large WAD2 file for the listing.
//
//   generate_map map SIZE MAPFILE WADFILE [WADNAME] [--seed N] [--style modern]
//   generate_map wad COUNT WADFILE [--seed N] [--order ascending|descending]
//
// SIZE is in bytes, or with K, M or G for powers of 1024. WADNAME is the value
// of the map's "wad" key (WADFILE when not given): the checker opens it
// relative to its current folder. --style modern writes the map as today's
// editors save it (LF line ends, comments, Valve 220 texture axes, decimals);
// the default is the classic style. --order writes the WAD2 directory sorted
// rather than shuffled.
#include "bench_random.h"
#include "map_generator.h"
#include "texture_names.h"
#include "wad_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrelx::bench::TBenchRandom;
using kestrelx::bench::TMapStyle;

constexpr std::uint64_t DefaultSeed = 20240611;
constexpr std::string_view Usage =
    "usage: generate_map map SIZE MAPFILE WADFILE [WADNAME] [--seed N] [--style modern]\n"
    "       generate_map wad COUNT WADFILE [--seed N] [--order ascending|descending]\n";

std::uint64_t ParseCount(std::string_view text) {
    std::uint64_t multiplier = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            multiplier = 1ULL << 10;
            break;
        case 'M':
        case 'm':
            multiplier = 1ULL << 20;
            break;
        case 'G':
        case 'g':
            multiplier = 1ULL << 30;
            break;
        default:
            break;
        }
    }
    if (multiplier != 1) {
        text.remove_suffix(1);
    }
    std::size_t used = 0;
    const std::string digits(text);
    const unsigned long long value = digits.empty() ? 0 : std::stoull(digits, &used);
    if (digits.empty() || used != digits.size()) {
        throw std::invalid_argument("not a count: " + digits);
    }
    return value * multiplier;
}

class TOutputFile {
public:
    explicit TOutputFile(const std::string& name)
        : Name(name), File(std::fopen(name.c_str(), "wb")) {
        if (File == nullptr) {
            throw std::runtime_error("cannot create " + name);
        }
    }
    ~TOutputFile() {
        if (File != nullptr) {
            std::fclose(File);
        }
    }
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    void Write(std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), File) != bytes.size()) {
            throw std::runtime_error("cannot write " + Name);
        }
    }
    void Close() {
        std::FILE* file = File;
        File = nullptr;
        if (std::fclose(file) != 0) {
            throw std::runtime_error("cannot write " + Name);
        }
    }

private:
    std::string Name;
    std::FILE* File;
};

// The order of a WAD2 directory's names: shuffled, as a texture tool leaves
// it, or sorted, which builds a catalogue tree as deep as it has names.
enum class TWadOrder { Shuffled, Ascending, Descending };

TWadOrder ParseOrder(std::string_view text) {
    if (text == "ascending") {
        return TWadOrder::Ascending;
    }
    if (text == "descending") {
        return TWadOrder::Descending;
    }
    throw std::invalid_argument("not an order: " + std::string(text));
}

void WriteWad(const std::string& fileName, std::vector<std::string> names, std::uint64_t seed,
              TWadOrder order = TWadOrder::Shuffled) {
    TBenchRandom random(seed);
    random.Shuffle(names);
    // The catalogue lowers the names, which are lower case already, and
    // orders them by their bytes, as std::string does.
    if (order == TWadOrder::Ascending) {
        std::sort(names.begin(), names.end());
    } else if (order == TWadOrder::Descending) {
        std::sort(names.begin(), names.end(), std::greater<>());
    }
    TOutputFile file(fileName);
    file.Write(kestrelx::bench::WadImage(names));
    file.Close();
}

TMapStyle ParseStyle(std::string_view text) {
    if (text == "classic") {
        return TMapStyle::Classic;
    }
    if (text == "modern") {
        return TMapStyle::Modern;
    }
    throw std::invalid_argument("not a style: " + std::string(text));
}

void MakeMap(const std::vector<std::string_view>& arguments, std::uint64_t seed, TMapStyle style) {
    if (arguments.size() < 3 || arguments.size() > 4) {
        throw std::invalid_argument("map needs SIZE MAPFILE WADFILE [WADNAME]");
    }
    const std::uint64_t size = ParseCount(arguments[0]);
    const std::string mapName(arguments[1]);
    const std::string wadFile(arguments[2]);
    const std::string wadName(arguments.size() == 4 ? arguments[3] : arguments[2]);

    WriteWad(wadFile, kestrelx::bench::MapTextureNames(), seed);
    TOutputFile map(mapName);
    kestrelx::bench::TMapGenerator generator(seed, wadName, style);
    const std::uint64_t written =
        generator.Write(size, [&map](std::string_view piece) { map.Write(piece); });
    map.Close();
    std::printf("%s: %llu bytes, naming %s\n", mapName.c_str(),
                static_cast<unsigned long long>(written), wadName.c_str());
}

void MakeWad(const std::vector<std::string_view>& arguments, std::uint64_t seed, TWadOrder order) {
    if (arguments.size() != 2) {
        throw std::invalid_argument("wad needs COUNT WADFILE");
    }
    const std::uint64_t count = ParseCount(arguments[0]);
    if (count > kestrelx::bench::MaxListingTextureNames()) {
        throw std::invalid_argument(
            "at most " + std::to_string(kestrelx::bench::MaxListingTextureNames()) + " names");
    }
    const std::string wadFile(arguments[1]);
    WriteWad(wadFile, kestrelx::bench::ListingTextureNames(static_cast<std::size_t>(count)), seed,
             order);
    std::printf("%s: %llu names\n", wadFile.c_str(), static_cast<unsigned long long>(count));
}

} // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string_view> arguments;
        std::uint64_t seed = DefaultSeed;
        TMapStyle style = TMapStyle::Classic;
        TWadOrder order = TWadOrder::Shuffled;
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            if (argument == "--seed" && i + 1 < argc) {
                seed = ParseCount(argv[++i]);
            } else if (argument == "--style" && i + 1 < argc) {
                style = ParseStyle(argv[++i]);
            } else if (argument == "--order" && i + 1 < argc) {
                order = ParseOrder(argv[++i]);
            } else {
                arguments.push_back(argument);
            }
        }
        if (arguments.empty()) {
            throw std::invalid_argument("no mode given");
        }
        const std::string_view mode = arguments.front();
        arguments.erase(arguments.begin());
        if (mode == "map") {
            MakeMap(arguments, seed, style);
        } else if (mode == "wad") {
            MakeWad(arguments, seed, order);
        } else {
            throw std::invalid_argument("unknown mode");
        }
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "generate_map: %s\n%.*s", failure.what(),
                     static_cast<int>(Usage.size()), Usage.data());
        return 2;
    }
}
