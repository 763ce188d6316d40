#include "driver/map_paths.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace kestrelx {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view StandardInputParameter = "-";
constexpr std::string_view MapSuffix = ".map";
// Names found in a folder use this after the folder on every platform, so
// that a log reads the same wherever it was made.
constexpr char FolderSeparator = '/';

// The C library's text for the failure, as the renderings show it after
// "cannot open: ".
std::string ReasonText(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        return std::generic_category().message(condition.value());
    }
    return error.message();
}

TMapSource CannotOpen(const std::string& name, const std::error_code& error) {
    return {name, name, TMapSource::TKind::CannotOpen, ReasonText(error)};
}

TMapSource MapFile(const std::string& name) {
    return {name, name, TMapSource::TKind::File, {}};
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool NameEndsInMap(std::string_view fileName) {
    if (fileName.size() < MapSuffix.size()) {
        return false;
    }
    const std::string_view end = fileName.substr(fileName.size() - MapSuffix.size());
    return std::equal(end.begin(), end.end(), MapSuffix.begin(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

bool EndsInSeparator(std::string_view folder) {
    return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

std::string JoinedName(const std::string& folder, std::string_view child) {
    std::string name = folder;
    if (!EndsInSeparator(folder)) {
        name += FolderSeparator;
    }
    name += child;
    return name;
}

// A name that this platform's paths cannot hold (on Windows, bytes that do not
// convert to its wide names) gives no path; the opener reports it instead.
std::optional<fs::path> PathOf(const std::string& name) {
    try {
        return fs::path(name);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::optional<std::string> FileNameOf(const fs::path& path) {
    try {
        return path.filename().string();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

bool IsFolder(const std::string& name) {
    const std::optional<fs::path> path = PathOf(name);
    std::error_code ignored;
    return path && fs::is_directory(fs::status(*path, ignored));
}

// An entry's own status, not following a link. A regular file, most of a
// folder's entries, is told by the type that the listing gives (where the
// system gives one, as most do) without a look at the file; a link, a folder
// or any other entry gets the look.
fs::file_status OwnStatus(const fs::directory_entry& entry, std::error_code& error) {
    if (!entry.is_symlink(error) && !error && entry.is_regular_file(error) && !error) {
        return fs::file_status(fs::file_type::regular);
    }
    return entry.symlink_status(error);
}

// One name listed in a folder. Links to folders are not followed, so that a
// link back up cannot loop, but a link to a file is a map. In a folder that
// can be listed but not entered a name is all there is: each map there is a
// path that cannot be opened, for the reason that its kind could not be read.
void AddListedName(const std::string& folder, const fs::directory_entry& entry,
                   std::vector<TMapSource>& found, std::vector<std::string>& pending) {
    const fs::path& path = entry.path();
    const std::optional<std::string> fileName = FileNameOf(path);
    if (!fileName) {
        return;
    }
    std::string name = JoinedName(folder, *fileName);
    std::error_code error;
    const fs::file_status own = OwnStatus(entry, error);
    if (error) {
        if (NameEndsInMap(*fileName)) {
            found.push_back(CannotOpen(name, error));
        }
        return;
    }
    if (fs::is_directory(own)) {
        pending.push_back(std::move(name));
        return;
    }
    if (!NameEndsInMap(*fileName)) {
        return;
    }
    const fs::file_status target = fs::is_symlink(own) ? fs::status(path, error) : own;
    if (fs::is_directory(target)) {
        return;
    }
    // A FIFO would hold the run until a writer came, and a socket or a
    // device holds no map: found in a folder, they are maps that cannot be
    // opened. Named as parameters, they are opened as given.
    if (fs::is_fifo(target) || fs::is_socket(target) || fs::is_block_file(target) ||
        fs::is_character_file(target)) {
        found.push_back(
            CannotOpen(name, std::make_error_code(std::errc::no_such_device_or_address)));
        return;
    }
    found.push_back(MapFile(name));
}

// Lists one folder, adding its maps to found and its subfolders to pending; a
// folder that cannot be read (or whose listing fails midway) is itself a path
// that cannot be opened.
void ListFolder(const std::string& folder, std::vector<TMapSource>& found,
                std::vector<std::string>& pending) {
    const std::optional<fs::path> path = PathOf(folder);
    if (!path) {
        found.push_back(CannotOpen(folder, std::make_error_code(std::errc::illegal_byte_sequence)));
        return;
    }
    std::error_code error;
    fs::directory_iterator entries(*path, error);
    while (!error && entries != fs::directory_iterator()) {
        AddListedName(folder, *entries, found, pending);
        entries.increment(error);
    }
    if (error) {
        found.push_back(CannotOpen(folder, error));
    }
}

// The maps of one folder parameter, in byte order of their names over the
// whole folder, whatever order the system lists them in.
void AddFolderMaps(const std::string& folder, std::vector<TMapSource>& sources) {
    std::vector<TMapSource> found;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string next = std::move(pending.back());
        pending.pop_back();
        ListFolder(next, found, pending);
    }
    std::sort(found.begin(), found.end(),
              [](const TMapSource& a, const TMapSource& b) { return a.Name < b.Name; });
    sources.insert(sources.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
}

TMapSource StandardInput(bool alreadyRead) {
    return {std::string(StandardInputName),
            {},
            alreadyRead ? TMapSource::TKind::EmptyInput : TMapSource::TKind::StandardInput,
            {}};
}

// The empty name opens nothing anywhere, but not every system says why in the
// same words: it is the name of no file.
TMapSource EmptyName() {
    return {{}, {}, TMapSource::TKind::CannotOpen, std::generic_category().message(ENOENT)};
}

} // namespace

std::vector<TMapSource> MapSources(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return {StandardInput(false)};
    }
    std::vector<TMapSource> sources;
    bool standardInputRead = false;
    for (const std::string& path : paths) {
        if (path == StandardInputParameter) {
            sources.push_back(StandardInput(std::exchange(standardInputRead, true)));
        } else if (path.empty()) {
            sources.push_back(EmptyName());
        } else if (IsFolder(path)) {
            AddFolderMaps(path, sources);
        } else {
            sources.push_back(MapFile(path));
        }
    }
    return sources;
}

} // namespace kestrelx
