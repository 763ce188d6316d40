// The search path of a tool run: which folders it looks in, in which order,
// and that each name is asked of the file system once, whatever the number
// of maps and jobs that ask for it.
#include "catalogue/wad_search_path.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrelx {
namespace {

using TFolders = std::vector<std::string>;

TEST(WadSearchPath, LooksInEachFolderOnlyWhereItFirstStands) {
    const struct {
        TFolders Given;
        TFolders Searched;
    } cases[] = {
        {{"a", "b", "a"}, {"a", "b"}},
        {{"b", "a", "b"}, {"b", "a"}},
        {{"", "a", ""}, {"a"}},
        {{"a", "a/", "a//", "./a", "a/.", "a/./", ".//a//./"}, {"a"}},
        {{"x/a/", "b", "x//a", "x/./a", "./x/a/."}, {"x/a/", "b"}},
        {{"/", "/.", "/./"}, {"/"}},
        {{".", "./", "./."}, {"."}},
        {{"/x", "x"}, {"/x", "x"}},
        // Through a symbolic link "a/.." is not the folder that holds "a".
        {{"a/../b", "b", "a/.."}, {"a/../b", "b", "a/.."}},
        // The case of letters counts wherever the system ignores it.
        {{"a", "A"}, {"a", "A"}},
        // Here "\" separates nothing: "a\" puts "a\" before the file's name,
        // in the current folder, and "x/a\" in the folder "x".
        {{"a\\", "a", "./a\\", "x/a\\", "x//a\\"}, {"a\\", "a", "x/a\\"}},
    };
    for (const auto& [given, searched] : cases) {
        SCOPED_TRACE(::testing::PrintToString(given));
        EXPECT_EQ(searched, TWadSearchPath(given).Folders());
    }
}

// Answers as the file system would for the names given as readable, and
// counts every name it is asked about, from any thread.
class TRecordedLookup {
public:
    explicit TRecordedLookup(std::set<std::string> readable) : Readable(std::move(readable)) {}

    TWadSearchPath::TLookup Lookup() {
        return [this](std::string_view name) {
            const std::lock_guard<std::mutex> guard(Lock);
            ++Asked[std::string(name)];
            return Readable.count(std::string(name)) > 0;
        };
    }
    std::map<std::string, int> AskedNames() {
        const std::lock_guard<std::mutex> guard(Lock);
        return Asked;
    }

private:
    std::set<std::string> Readable;
    std::mutex Lock;
    std::map<std::string, int> Asked;
};

// The first folder that holds the name wins, as the search goes in the order
// given; no folder is asked about a name twice, though many maps on many
// jobs ask for it.
TEST(WadSearchPath, AsksEachFolderAboutEachNameOnceInARunOfManyJobs) {
    TRecordedLookup files({"two/x.wad", "three/x.wad", "three/y.wad"});
    const TWadSearchPath path({"one", "two", "./one", "three", "two/", "one"}, files.Lookup());
    constexpr std::size_t Jobs = 8;
    constexpr int Maps = 50;
    std::vector<std::map<std::string, std::string>> found(Jobs);
    std::vector<std::thread> jobs;
    for (std::size_t job = 0; job < Jobs; ++job) {
        jobs.emplace_back([&path, &found, job] {
            for (int map = 0; map < Maps; ++map) {
                for (const char* name : {"x.wad", "y.wad", "z.wad", ""}) {
                    found[job][name] = path.Find(name);
                }
            }
        });
    }
    for (std::thread& job : jobs) {
        job.join();
    }
    const std::map<std::string, std::string> expected = {
        {"x.wad", "two/x.wad"}, {"y.wad", "three/y.wad"}, {"z.wad", ""}, {"", ""}};
    for (const std::map<std::string, std::string>& answers : found) {
        EXPECT_EQ(expected, answers);
    }
    const std::map<std::string, int> asked = {
        {"one/x.wad", 1},   {"two/x.wad", 1}, {"one/y.wad", 1}, {"two/y.wad", 1},
        {"three/y.wad", 1}, {"one/z.wad", 1}, {"two/z.wad", 1}, {"three/z.wad", 1}};
    EXPECT_EQ(asked, files.AskedNames());
}

// In a run the file system answers: a folder ending in a separator gets no
// second one, and a folder of the name is no file.
TEST(WadSearchPath, FindsReadableFilesInTheFoldersOnDisk) {
    const testing::TTempFolder folder;
    folder.Write("b/x.wad", "WAD2");
    folder.Write("c/y.wad", "WAD2");
    std::filesystem::create_directories(folder.Path() / "a" / "y.wad");
    const std::string root = folder.Path().string() + "/";
    const TWadSearchPath path({root + "a", root + "b/", root + "c"});
    EXPECT_EQ(root + "b/x.wad", path.Find("x.wad"));
    EXPECT_EQ(root + "c/y.wad", path.Find("y.wad"));
    EXPECT_EQ("", path.Find("z.wad"));
}

} // namespace
} // namespace kestrelx
