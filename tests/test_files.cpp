/*
 * Each object owns a fresh folder under the system's temporary directory and deletes it with its
 * contents on destruction, so paths from Write must not outlive it.
 */
#include "test_files.h"

#include <atomic>
#include <chrono>
#include <fstream>

namespace kestrelx::testing {

TTempFolder::TTempFolder() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter keeps names apart when two objects in one process read the same clock value.
    Folder = std::filesystem::temp_directory_path() /
             ("kestrelx-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Folder);
}

TTempFolder::~TTempFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

std::string TTempFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path = Folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

} // namespace kestrelx::testing
