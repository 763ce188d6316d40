#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrelx::fuzzing {

TMemoryFile::TMemoryFile() : FDescriptor(memfd_create(std::string(OwnFileMark).c_str(), 0)) {
    Require(FDescriptor >= 0, "memfd_create failed");
    FName = "/proc/self/fd/" + std::to_string(FDescriptor);
}

TMemoryFile::~TMemoryFile() {
    close(FDescriptor);
}

void TMemoryFile::Assign(std::string_view bytes) const {
    Require(ftruncate(FDescriptor, 0) == 0, "ftruncate failed");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = pwrite(FDescriptor, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        Require(got > 0, "pwrite failed");
        written += static_cast<std::size_t>(got);
    }
}

bool ReservesALargeDirectory(std::string_view bytes) {
    constexpr std::size_t HeaderSize = 12;
    constexpr std::int64_t EntrySize = 32;
    constexpr std::int64_t LargeDirectory = std::int64_t{1} << 20;
    constexpr std::int64_t UnreservedDirectory = std::int64_t{1} << 31;
    if (bytes.size() < HeaderSize) {
        return false;
    }
    // Under /M a WAD3 file's directory is reserved as a WAD2 file's is.
    const std::string_view identification = bytes.substr(0, 4);
    if (identification != "WAD2" && identification != "WAD3") {
        return false;
    }
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        count |= std::uint32_t{static_cast<unsigned char>(bytes[4 + i])} << (8 * i);
    }
    const std::int64_t size = std::int64_t{static_cast<std::int32_t>(count)} * EntrySize;
    return size > LargeDirectory && size < UnreservedDirectory;
}

void Require(bool condition, std::string_view reason) {
    if (!condition) {
        std::fprintf(stderr, "FINDING: %.*s\n", static_cast<int>(reason.size()), reason.data());
        std::abort();
    }
}

int DescriptorsOn(std::string_view pathText) {
    int count = 0;
    std::error_code ignored;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored).string().find(pathText) !=
            std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace kestrelx::fuzzing
