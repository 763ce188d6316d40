#include "common/file_is_readable.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrelx {
namespace {

TEST(FileIsReadable, AcceptsOnlyFilesThatOpenForReading) {
    testing::TTempFolder folder;
    const std::string file = folder.Write("map.map", "{}");
    const std::string empty = folder.Write("empty.map", "");
    std::filesystem::create_directory(folder.Path() / "folder");
    EXPECT_TRUE(FileIsReadable(file));
    EXPECT_TRUE(FileIsReadable(empty));
    EXPECT_FALSE(FileIsReadable(""));
    EXPECT_FALSE(FileIsReadable((folder.Path() / "absent.map").string()));
    EXPECT_FALSE(FileIsReadable((folder.Path() / "folder").string()));
    EXPECT_FALSE(FileIsReadable(folder.Path().string() + "/"));
}

TEST(FileIsReadable, CreatesNothing) {
    testing::TTempFolder folder;
    EXPECT_FALSE(FileIsReadable((folder.Path() / "absent.map").string()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

} // namespace
} // namespace kestrelx
