/*
 * Makes texture names by joining fixed stems with running numbers, without any random choice, so
 * equal calls give equal names in equal order. The set for maps is built once and shared, while
 * the listing names are built anew for each call, after their count is checked against what the
 * stems and the name field allow.
 */
#include "texture_names.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace kestrelx::bench {

namespace {

struct TTextureFamily {
    // Views a string literal, so it needs no owner.
    std::string_view Stem;
    // The last number, not an index: 6 gives "BRICK1_1" to "BRICK1_6". The families make 138
    // names, and the special ones bring the set to 158.
    int Variants;
};

// Wall, floor and ceiling families, numbered from 1 as the game's sets are.
constexpr TTextureFamily SurfaceFamilies[] = {
    {"BRICK1_", 6},  {"bricka2_", 4}, {"CITY2_", 8},    {"city4_", 6},  {"METAL1_", 6},
    {"metal2_", 8},  {"WOOD1_", 5},   {"wood_", 4},     {"TECH01_", 7}, {"tech04_", 5},
    {"WALL11_", 4},  {"floor01_", 5}, {"CEIL1_", 4},    {"rock3_", 8},  {"WIZMET1_", 8},
    {"wbrick1_", 5}, {"DOOR02_", 7},  {"light3_", 8},   {"COMP1_", 8},  {"plat_", 3},
    {"WIZ1_", 4},    {"sfloor4_", 8}, {"WINDOW02_", 3}, {"cop3_", 4},
};

constexpr std::string_view SpecialNames[] = {
    "*water0",  "*WATER1",  "*04water1", "*slime",  "*slime0", "*lava1",    "*teleport",
    "+0button", "+1button", "+0slime",   "+0light", "+1light", "+0basebtn", "+aBASEBTN",
    "sky1",     "sky4",     "SKY3",      "trigger", "clip",    "BLACK",
};

// Stems of the listing names; they differ from each other in more than case,
// and each ends in an underscore, so a stem and a number never read as
// another stem and number.
constexpr std::string_view ListingStems[] = {
    "brick_", "bricka_", "city_",  "cityb_",  "metal_",  "metalb_", "wood_",   "tech_",
    "wall_",  "floor_",  "ceil_",  "rock_",   "wizmet_", "wbrick_", "door_",   "light_",
    "comp_",  "plat_",   "wiz_",   "sfloor_", "window_", "cop_",    "*water_", "*slime_",
    "*lava_", "+0btn_",  "+1btn_", "+0lit_",  "sky_",    "grate_",
};
constexpr std::size_t ListingStemCount = std::size(ListingStems);
// Kept by hand: a longer stem in the table needs a higher figure here, or the longest names
// outgrow the field.
constexpr std::size_t LongestStem = 7;
constexpr std::size_t NameFieldCharacters = 15;
constexpr std::size_t ListingDigits = NameFieldCharacters - LongestStem;

std::string Capitalised(std::string_view text) {
    std::string result(text);
    // The character is taken as unsigned because toupper is undefined for negative values other
    // than EOF.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

std::vector<std::string> MakeMapTextureNames() {
    std::vector<std::string> names;
    for (const TTextureFamily& family : SurfaceFamilies) {
        for (int variant = 1; variant <= family.Variants; ++variant) {
            names.push_back(std::string(family.Stem) + std::to_string(variant));
        }
    }
    names.insert(names.end(), std::begin(SpecialNames), std::end(SpecialNames));
    return names;
}

} // namespace

const std::vector<std::string>& MapTextureNames() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> names = MakeMapTextureNames();
    return names;
}

std::size_t MaxListingTextureNames() {
    std::size_t limit = ListingStemCount;
    for (std::size_t digit = 0; digit < ListingDigits; ++digit) {
        // 30 stems with 8 digits each give 3,000,000,000 names.
        limit *= 10;
    }
    return limit;
}

std::vector<std::string> ListingTextureNames(std::size_t count) {
    // One name more would need the number 100000000, whose 9 digits after a stem of 7 make 16
    // characters.
    if (count > MaxListingTextureNames()) {
        throw std::length_error("too many listing names");
    }
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The remainder picks the stem and the quotient the number, so no pair comes twice: 0
        // gives "brick_0", 1 "BRICKA_0" and 30 "brick_1".
        const std::size_t stem = i % ListingStemCount;
        // Every other stem in capitals: the catalogue lowers them on entry.
        std::string name =
            stem % 2 == 0 ? std::string(ListingStems[stem]) : Capitalised(ListingStems[stem]);
        name += std::to_string(i / ListingStemCount);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace kestrelx::bench
