/*
 * Claims a randomly named temporary folder on construction, writes files into it, and removes it
 * on destruction.
 */
#include "bench_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace kestrelx::bench {

TBenchFolder::TBenchFolder() {
    std::random_device entropy;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        Folder = base / ("kestrelx-bench-" + std::to_string(entropy()));
        // False means the name is already taken, so another is tried; other failures throw from
        // here.
        if (std::filesystem::create_directory(Folder)) {
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TBenchFolder::~TBenchFolder() {
    std::error_code ignored;
    // With an error code this reports failure without throwing, as a destructor must.
    std::filesystem::remove_all(Folder, ignored);
}

std::string TBenchFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path = Folder / name;
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the test below also catches late write failures.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path.string();
}

} // namespace kestrelx::bench
