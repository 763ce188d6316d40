// The folders in which a tool run looks for a WAD file by its own name when
// the search beside the map has not found it (the -W folders, then those of
// KESTRELX_WAD_PATH), and the answers found in them: one search path for the
// whole run, shared by its jobs.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrelx {

class TWadSearchPath {
public:
    // Whether the file of a name can be read. The file system answers in a
    // run; a test gives its own to see which names are asked for.
    using TLookup = std::function<bool(std::string_view name)>;

    // The folders in the order given. An empty one names no folder; a folder
    // that stands again, written the same way or another (see Folders), is
    // looked in only where it stands first: it cannot hold a file that it did
    // not hold there.
    explicit TWadSearchPath(const std::vector<std::string>& folders);
    TWadSearchPath(const std::vector<std::string>& folders, TLookup lookup);
    ~TWadSearchPath();
    TWadSearchPath(const TWadSearchPath&) = delete;
    TWadSearchPath& operator=(const TWadSearchPath&) = delete;

    // The folders looked in, in order, each as it was written where it first
    // stands. Two texts are one folder when they are the same once repeated
    // separators, separators at the end and "." components are taken out
    // (on Windows "\" separates as "/" does, and the case of letters counts:
    // the comparison is of the text alone). ".." is kept: through a symbolic
    // link, "a/.." is not the folder that holds "a".
    const std::vector<std::string>& Folders() const { return SearchedFolders; }

    // The file of this name (a path's last component) in the first folder
    // that holds it, as the folder's text and the name, or empty when none
    // does; empty for an empty name too. Each name is looked for once in a run: the answer is kept
    // for every later map and every job, which may ask at the same time.
    std::string Find(std::string_view fileName) const;

private:
    struct TAnswer {
        std::once_flag Found;
        std::string Name;
    };

    std::string Search(std::string_view fileName) const;
    TAnswer& AnswerFor(std::string_view fileName) const;

    std::vector<std::string> SearchedFolders;
    TLookup Lookup;
    // Grows by one answer for each name asked for, and no more.
    mutable std::mutex AnswersLock;
    mutable std::unordered_map<std::string, TAnswer> Answers;
};

} // namespace kestrelx
