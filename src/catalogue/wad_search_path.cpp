// The search path of a tool run. Folders are told apart by their text
// alone, so that building the path asks the system nothing and a folder
// that does not exist yet is one folder like any other.
#include "catalogue/wad_search_path.h"

#include "common/file_is_readable.h"

#include <cstddef>
#include <unordered_set>
#include <utility>

namespace kestrelx {

namespace {

// A file is looked for in a folder by the folder's text, a "/" when it does
// not already end in a separator of either kind, and the file's name.
constexpr std::string_view LookupSeparators = "/\\";
constexpr char AddedSeparator = '/';

// The separators that the system reads in a name.
#ifdef _WIN32
constexpr std::string_view SystemSeparators = "/\\";
#else
constexpr std::string_view SystemSeparators = "/";
#endif

constexpr std::string_view CurrentFolder = ".";
// Ends each part of a key: no name that the system reads holds it, so no
// two lists of parts make the same key.
constexpr char KeyPartEnd = '\0';

bool IsSystemSeparator(char c) {
    return SystemSeparators.find(c) != std::string_view::npos;
}

// The text that precedes a file's name when it is looked for in the folder.
std::string LookupPrefixOf(std::string_view folder) {
    std::string prefix(folder);
    if (LookupSeparators.find(prefix.back()) == std::string_view::npos) {
        prefix.push_back(AddedSeparator);
    }
    return prefix;
}

// Two folders are one when a file's name is looked up behind the same text
// once it is read as the system reads it: the separators it begins with (a
// root, or on Windows a share) as written, then its folders without the
// empty ones and ".", then what stands after its last separator, which is
// empty unless "\" separates nothing here and the folder ends in one.
std::string FolderKeyOf(std::string_view folder) {
    const std::string prefix = LookupPrefixOf(folder);
    std::size_t start = 0;
    while (start < prefix.size() && IsSystemSeparator(prefix[start])) {
        ++start;
    }
    std::string key = prefix.substr(0, start);
    key.push_back(KeyPartEnd);
    for (std::size_t end = start; end < prefix.size(); start = ++end) {
        while (end < prefix.size() && !IsSystemSeparator(prefix[end])) {
            ++end;
        }
        const std::string_view part = std::string_view(prefix).substr(start, end - start);
        if (end == prefix.size()) {
            key.append(part);
        } else if (!part.empty() && part != CurrentFolder) {
            key.append(part);
            key.push_back(KeyPartEnd);
        }
    }
    return key;
}

} // namespace

TWadSearchPath::TWadSearchPath(const std::vector<std::string>& folders)
    : TWadSearchPath(folders, FileIsReadable) {}

TWadSearchPath::TWadSearchPath(const std::vector<std::string>& folders, TLookup lookup)
    : Lookup(std::move(lookup)) {
    std::unordered_set<std::string> keys;
    for (const std::string& folder : folders) {
        if (!folder.empty() && keys.insert(FolderKeyOf(folder)).second) {
            SearchedFolders.push_back(folder);
        }
    }
}

TWadSearchPath::~TWadSearchPath() = default;

std::string TWadSearchPath::Find(std::string_view fileName) const {
    if (fileName.empty()) {
        return {};
    }
    TAnswer& answer = AnswerFor(fileName);
    // A search that fails (memory exhausted) leaves the name to be looked for
    // again by whoever asks next.
    std::call_once(answer.Found, [&] { answer.Name = Search(fileName); });
    return answer.Name;
}

// The answers stay where they are made as the table grows, so a job looks
// for a name without holding the lock, and the other jobs wait only for the
// names they ask for too.
TWadSearchPath::TAnswer& TWadSearchPath::AnswerFor(std::string_view fileName) const {
    const std::lock_guard<std::mutex> guard(AnswersLock);
    return Answers.try_emplace(std::string(fileName)).first->second;
}

std::string TWadSearchPath::Search(std::string_view fileName) const {
    for (const std::string& folder : SearchedFolders) {
        std::string name = LookupPrefixOf(folder);
        name.append(fileName);
        if (Lookup(name)) {
            return name;
        }
    }
    return {};
}

} // namespace kestrelx
