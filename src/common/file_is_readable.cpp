#include "common/file_is_readable.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrelx {

namespace {

// A directory opens for reading on some systems but holds no text to check.
// Opening a FIFO waits for a writer, which may never come, and a socket is no
// file at all: the run must not hang on a name it was given.
bool CanHoldText(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::file_type type = std::filesystem::status(path, ignored).type();
    return type != std::filesystem::file_type::directory &&
           type != std::filesystem::file_type::fifo && type != std::filesystem::file_type::socket;
}

} // namespace

bool FileIsReadable(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    const std::string path(name);
    if (!CanHoldText(path)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    return std::fclose(file) == 0;
}

} // namespace kestrelx
