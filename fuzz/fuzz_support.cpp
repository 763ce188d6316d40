/*
 * Puts input bytes into files, in memory or in a folder, and counts the descriptors open on them.
 * Both writers loop over pwrite at explicit offsets, so a short write resumes where it stopped and
 * the descriptor's own position stays put. A failed check goes through Require, which aborts the
 * process.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrelx::fuzzing {

// The mark becomes part of the link target under /proc/self/fd, so DescriptorsOn counts this file
// too.
TMemoryFile::TMemoryFile() : FDescriptor(memfd_create(std::string(OwnFileMark).c_str(), 0)) {
    Require(FDescriptor >= 0, "memfd_create failed");
    FName = "/proc/self/fd/" + std::to_string(FDescriptor);
}

TMemoryFile::~TMemoryFile() {
    close(FDescriptor);
}

void TMemoryFile::Assign(std::string_view bytes) const {
    // Emptied first, so a shorter text keeps no tail of the previous one.
    Require(ftruncate(FDescriptor, 0) == 0, "ftruncate failed");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = pwrite(FDescriptor, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        // Zero is refused as well, since the loop would never advance.
        Require(got > 0, "pwrite failed");
        written += static_cast<std::size_t>(got);
    }
}

void WriteFile(const std::string& path, std::string_view bytes) {
    if (bytes.empty()) {
        unlink(path.c_str());
    }
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    Require(descriptor >= 0, "cannot write a file of the run");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = pwrite(descriptor, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        Require(got > 0, "cannot write a file of the run");
        written += static_cast<std::size_t>(got);
    }
    // Writing 10 bytes over 25 leaves 15 old ones until this cut.
    Require(bytes.empty() || ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0,
            "cannot write a file of the run");
    close(descriptor);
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
        // A link that cannot be read yields an empty path, which matches no non-empty text.
        if (std::filesystem::read_symlink(entry.path(), ignored).string().find(pathText) !=
            std::string::npos) {
            ++count;
        }
    }
    return count;
}

} // namespace kestrelx::fuzzing
