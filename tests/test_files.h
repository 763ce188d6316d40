// Files that tests build in a temporary folder of their own and remove again.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrelx::testing {

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // Writes a file of exactly these bytes, in folders made for it as
    // needed, and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Folder;
};

} // namespace kestrelx::testing
