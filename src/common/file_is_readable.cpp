#include "common/file_is_readable.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrelx {

bool FileIsReadable(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    const std::string path(name);
    // A directory opens for reading on some systems but holds no text to check.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    return std::fclose(file) == 0;
}

} // namespace kestrelx
