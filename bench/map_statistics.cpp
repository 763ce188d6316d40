// Prints what the plane lines of each map given are made of (see
// plane_statistics.h), so that a generated map and one saved by an editor can
// be compared; "-" reads standard input.
//
//   map_statistics MAPFILE...
#include "plane_statistics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t PieceSize = 1 << 20;

// Reads the whole file through the statistics; false when it cannot be read.
bool AddFile(std::FILE* file, kestrelx::bench::TPlaneStatistics& statistics) {
    std::vector<char> piece(PieceSize);
    std::size_t got = 0;
    while ((got = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
        statistics.Add(std::string_view(piece.data(), got));
    }
    statistics.Finish();
    return std::ferror(file) == 0;
}

bool PrintFile(const std::string& name) {
    const bool standardInput = name == "-";
    std::FILE* file = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "map_statistics: cannot open %s: %s\n", name.c_str(),
                     std::strerror(errno));
        return false;
    }
    kestrelx::bench::TPlaneStatistics statistics;
    const bool read = AddFile(file, statistics);
    if (!standardInput) {
        std::fclose(file);
    }
    if (!read) {
        std::fprintf(stderr, "map_statistics: cannot read %s\n", name.c_str());
        return false;
    }
    const std::string report = statistics.Report(standardInput ? "(standard input)" : name);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_statistics MAPFILE...\n");
        return 2;
    }
    bool allRead = true;
    for (int i = 1; i < argc; ++i) {
        allRead = PrintFile(argv[i]) && allRead;
    }
    return allRead ? 0 : 2;
}
