// A folder of its own under the system's temporary folder, for the files a
// micro-benchmark reads; it goes away with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrelx::bench {

class TBenchFolder {
public:
    TBenchFolder();
    ~TBenchFolder();
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;

    // Writes a file of exactly these bytes and returns its path.
    std::string Write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path Folder;
};

} // namespace kestrelx::bench
