// The texture names of the benchmark data: the set that a generated map draws
// from (and its WAD2 file holds), and the many distinct names of the large
// WAD2 file that the listing is timed on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrelx::bench {

// About 150 names in the style of the game's own texture sets: capitals and
// small letters, liquids that begin with "*", switchable textures with "+",
// sky and tool textures.
const std::vector<std::string>& MapTextureNames();

// count names that stay distinct when A to Z are lowered, none longer than
// the 15 characters a WAD2 name field holds before its zero byte, in a
// regular (not shuffled) order.
std::vector<std::string> ListingTextureNames(std::size_t count);

// The most names ListingTextureNames can make.
std::size_t MaxListingTextureNames();

} // namespace kestrelx::bench
