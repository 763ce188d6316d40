// The maps that the path parameters of the tool command line name, in the
// order in which they are checked: each file as given, the maps found all the
// way down a folder, standard input for "-", and the paths that cannot be
// opened, each standing where its map would have stood.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

// The name of standard input in every rendering.
inline constexpr std::string_view StandardInputName = "<stdin>";

struct TMapSource {
    // As every rendering names the map: the parameter as given, the folder
    // as given, "/" and the path below it, or StandardInputName.
    std::string Name;
    // What to open: usually Name; empty for standard input.
    std::string OpenName;
    enum class TKind {
        File,
        StandardInput,
        // A "-" after the first: standard input is read once, so this is the
        // empty map.
        EmptyInput,
        CannotOpen,
    };
    TKind Kind = TKind::File;
    // For CannotOpen: the C library's text for the failure.
    std::string Reason;

    bool operator==(const TMapSource&) const = default;
};

// Expands the path parameters, first to last ("-" is standard input). With no
// paths at all the map is read from standard input. Never throws for what it
// finds on disk: a failure becomes a CannotOpen entry.
std::vector<TMapSource> MapSources(const std::vector<std::string>& paths);

} // namespace kestrelx
