// The bytes of a WAD2 texture file: the header, one small mip texture per
// name, then the directory, as the game's tools lay such a file out.
#pragma once

#include <string>
#include <vector>

namespace kestrelx::bench {

// The directory lists the names in the order given; each name has at most 16
// characters.
std::string WadImage(const std::vector<std::string>& names);

} // namespace kestrelx::bench
