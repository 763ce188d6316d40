#include "driver/map_paths.h"

#include "test_files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

// Shows a failed comparison entry by entry instead of as bytes.
void PrintTo(const TMapSource& source, std::ostream* out) {
    static constexpr const char* KindNames[] = {"File", "StandardInput", "EmptyInput",
                                                "CannotOpen"};
    *out << KindNames[static_cast<int>(source.Kind)] << " '" << source.Name << "' open '"
         << source.OpenName << "' reason '" << source.Reason << "'";
}

namespace {

namespace fs = std::filesystem;
using TKind = TMapSource::TKind;

TMapSource File(const std::string& name) {
    return {name, name, TKind::File, {}};
}

TMapSource Unopenable(const std::string& name, int error) {
    return {name, name, TKind::CannotOpen, std::strerror(error)};
}

TMapSource Input(TKind kind) {
    return {"<stdin>", "", kind, {}};
}

// Makes the files and folders in the temporary folder; a name that ends in
// "/" is a folder.
void Build(const testing::TTempFolder& temp, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (name.ends_with('/')) {
            fs::create_directories(temp.Path() / name);
        } else {
            fs::create_directories((temp.Path() / name).parent_path());
            temp.Write(name, "{\n}\n");
        }
    }
}

std::vector<TMapSource> Files(const std::string& prefix, std::initializer_list<const char*> names) {
    std::vector<TMapSource> files;
    for (const char* name : names) {
        files.push_back(File(prefix + name));
    }
    return files;
}

std::vector<TMapSource> Joined(std::initializer_list<std::vector<TMapSource>> parts) {
    std::vector<TMapSource> all;
    for (const std::vector<TMapSource>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(MapSources, WithoutPathsReadsStandardInput) {
    EXPECT_EQ(std::vector<TMapSource>{Input(TKind::StandardInput)}, MapSources({}));
}

// Standard input is read once, however often "-" is given; folders expand
// where they stand, each on its own; everything else is left to the opener.
TEST(MapSources, ParametersExpandInTheOrderGiven) {
    testing::TTempFolder temp;
    const std::string root = temp.Path().string();
    Build(temp, {"a/2.map", "a/1.map", "b/c.map", "empty/", "notes.txt"});
    const std::string missing = root + "/missing.map";
    const std::vector<std::string> paths = {"-",
                                            root + "/b",
                                            "",
                                            "-",
                                            root + "/a",
                                            root + "/notes.txt",
                                            root + "/empty",
                                            missing,
                                            root + "/notes.txt/x.map",
                                            "-",
                                            root + "/b"};
    const std::vector<TMapSource> expected = Joined({
        {Input(TKind::StandardInput)},
        Files(root, {"/b/c.map"}),
        {Unopenable("", ENOENT), Input(TKind::EmptyInput)},
        Files(root, {"/a/1.map", "/a/2.map", "/notes.txt", "/missing.map", "/notes.txt/x.map"}),
        {Input(TKind::EmptyInput)},
        Files(root, {"/b/c.map"}),
    });
    EXPECT_EQ(expected, MapSources(paths));
    EXPECT_FALSE(fs::exists(missing));
}

// A folder named like a map is searched, and only names that end in ".map"
// (in any case) are maps; the order is that of the bytes of the whole names,
// so a subfolder's maps stand between the maps beside it.
TEST(MapSources, FolderMapsAreAllTheMapsBelowInByteOrderOfTheirNames) {
    testing::TTempFolder temp;
    Build(temp, {"maps/b.map", "maps/A.MAP", "maps/a/z.map", "maps/a/deeper/y.Map", "maps/a.map",
                 "maps/x.map/inner.map", "maps/\xC3\xA9.map", "maps/readme.txt", "maps/map",
                 "maps/amap.txt", "maps/c.mapx", "maps/c.map.bak", "maps/.map", "maps/empty/",
                 "maps/a/deeper/deepest/"});
    const std::string maps = (temp.Path() / "maps").string();
    const std::vector<TMapSource> expected =
        Files(maps + "/", {".map", "A.MAP", "a.map", "a/deeper/y.Map", "a/z.map", "b.map",
                           "x.map/inner.map", "\xC3\xA9.map"});
    EXPECT_EQ(expected, MapSources({maps}));
}

// Restores the working folder that a test changes, so that relative
// parameters name the test's own files.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const fs::path& folder) : Previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~TWorkingFolder() {
        std::error_code ignored;
        fs::current_path(Previous, ignored);
    }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    fs::path Previous;
};

TEST(MapSources, FolderMapsAreNamedByTheFolderAsGiven) {
    testing::TTempFolder temp;
    Build(temp, {"maps/a.map", "maps/sub/b.map", "other/c.map"});
    const TWorkingFolder inTemp(temp.Path());
    struct Case {
        std::string Folder;
        std::vector<std::string> Names;
    };
    const std::vector<Case> cases = {
        {"maps", {"maps/a.map", "maps/sub/b.map"}},
        {"maps/", {"maps/a.map", "maps/sub/b.map"}},
        {"maps//", {"maps//a.map", "maps//sub/b.map"}},
        {"./maps/sub", {"./maps/sub/b.map"}},
        {"maps/../other", {"maps/../other/c.map"}},
        {".", {"./maps/a.map", "./maps/sub/b.map", "./other/c.map"}},
        {"./", {"./maps/a.map", "./maps/sub/b.map", "./other/c.map"}},
    };
    for (const Case& c : cases) {
        std::vector<TMapSource> expected;
        for (const std::string& name : c.Names) {
            expected.push_back(File(name));
        }
        EXPECT_EQ(expected, MapSources({c.Folder})) << c.Folder;
    }
}

#ifndef _WIN32
// Where "\" is no separator it may end a folder's name, and is not doubled
// either: the name is written the same wherever the map list was made.
TEST(MapSources, FolderEndingInABackslashGetsNoSeparator) {
    testing::TTempFolder temp;
    Build(temp, {"back\\/a.map"});
    const std::string folder = (temp.Path() / "back\\").string();
    EXPECT_EQ(std::vector<TMapSource>{File(folder + "a.map")}, MapSources({folder}));
}
#endif

// A link to a file is a map; a link to a folder below the parameter is not
// followed (nor checked when named like a map), and a link given as the
// parameter is searched; a link to nothing is left to the opener.
TEST(MapSources, LinksToFilesAreMapsAndLinksToFoldersAreNotFollowed) {
    testing::TTempFolder temp;
    Build(temp, {"outside/o.map", "target.txt", "maps/a.map"});
    const fs::path maps = temp.Path() / "maps";
    std::error_code error;
    fs::create_symlink("../target.txt", maps / "file-link.map", error);
    if (error) {
        GTEST_SKIP() << "links cannot be made here: " << error.message();
    }
    fs::create_directory_symlink("../outside", maps / "folder-link", error);
    fs::create_directory_symlink("../outside", maps / "folder-link.map", error);
    fs::create_directory_symlink("..", maps / "up", error);
    fs::create_symlink("nowhere.map", maps / "dangling.map", error);
    fs::create_directory_symlink("maps", temp.Path() / "maps-link", error);
    ASSERT_FALSE(error) << error.message();

    const std::string root = temp.Path().string();
    EXPECT_EQ(Files(root + "/maps/", {"a.map", "dangling.map", "file-link.map"}),
              MapSources({maps.string()}));
    EXPECT_EQ(Files(root + "/maps-link/", {"a.map", "dangling.map", "file-link.map"}),
              MapSources({root + "/maps-link"}));
}

// Root opens every folder whatever its mode, and Windows has no such modes.
bool FolderModesAreEnforced() {
#ifdef _WIN32
    return false;
#else
    return geteuid() != 0;
#endif
}

// Sets a folder's mode for the life of the guard and gives its owner every
// permission back, so that the temporary folder can be removed.
class TFolderMode {
public:
    TFolderMode(fs::path folder, fs::perms mode) : Folder(std::move(folder)) {
        fs::permissions(Folder, mode);
    }
    ~TFolderMode() {
        std::error_code ignored;
        fs::permissions(Folder, fs::perms::owner_all, ignored);
    }
    TFolderMode(const TFolderMode&) = delete;
    TFolderMode& operator=(const TFolderMode&) = delete;

private:
    fs::path Folder;
};

TEST(MapSources, FoldersThatCannotBeReadStandAmongTheMaps) {
    if (!FolderModesAreEnforced()) {
        GTEST_SKIP() << "folder modes are not enforced for this user";
    }
    testing::TTempFolder temp;
    Build(temp, {"maps/a.map", "maps/locked/x.map", "maps/z.map", "shut/y.map"});
    const std::string maps = (temp.Path() / "maps").string();
    const std::string shut = (temp.Path() / "shut").string() + "/";
    const TFolderMode locked(maps + "/locked", fs::perms::none);
    const TFolderMode shutMode(shut, fs::perms::none);
    const std::vector<TMapSource> expected = {File(maps + "/a.map"),
                                              Unopenable(maps + "/locked", EACCES),
                                              File(maps + "/z.map"), Unopenable(shut, EACCES)};
    EXPECT_EQ(expected, MapSources({maps, shut}));
}

// A folder that may be listed but not entered shows its names and nothing
// else: not even whether a name is a file or a folder.
TEST(MapSources, MapsInAFolderThatCannotBeEnteredCannotBeOpened) {
    if (!FolderModesAreEnforced()) {
        GTEST_SKIP() << "folder modes are not enforced for this user";
    }
    testing::TTempFolder temp;
    Build(temp, {"maps/a.map", "maps/listed/b.MAP", "maps/listed/notes.txt",
                 "maps/listed/sub/c.map", "maps/listed/x.map/d.map"});
    const std::string maps = (temp.Path() / "maps").string();
    const TFolderMode listed(maps + "/listed", fs::perms::owner_read);
    const std::vector<TMapSource> expected = {File(maps + "/a.map"),
                                              Unopenable(maps + "/listed/b.MAP", EACCES),
                                              Unopenable(maps + "/listed/x.map", EACCES)};
    EXPECT_EQ(expected, MapSources({maps}));
}

#ifndef _WIN32
// A FIFO found in a folder would hold the run until a writer came.
TEST(MapSources, FifosFoundInAFolderCannotBeOpened) {
    testing::TTempFolder temp;
    Build(temp, {"maps/a.map"});
    const std::string maps = (temp.Path() / "maps").string();
    ASSERT_EQ(0, ::mkfifo((maps + "/pipe.map").c_str(), 0600));
    const std::vector<TMapSource> expected = {File(maps + "/a.map"),
                                              Unopenable(maps + "/pipe.map", ENXIO)};
    EXPECT_EQ(expected, MapSources({maps}));
}
#endif

} // namespace
} // namespace kestrelx
