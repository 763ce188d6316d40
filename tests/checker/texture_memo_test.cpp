/*
 * Exercises a memo of texture names through Keep and Holds alone: names of 1 to 16 bytes must
 * match byte for byte, while longer or empty ones are never held. The last test overfills the
 * memo, where forgetting a name is allowed but claiming one that was not kept is a failure.
 */
#include "checker/texture_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrelx {
namespace {

using namespace std::string_literals;

TEST(TextureMemo, HoldsExactlyTheNamesKept) {
    TTextureMemo memo;
    // The s suffix keeps the NUL inside "a\0b", and "sixteen_letters_" is exactly the longest
    // length that is held.
    const std::string kept[] = {"city4_1", "+0slip", "*04water1", "sixteen_letters_", "a\0b"s};
    for (const std::string& name : kept) {
        memo.Keep(name);
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(memo.Holds(name)) << name;
    }
    // Names that share bytes with a kept one, differ in case or length, or
    // would fill more than a slot holds.
    const std::string others[] = {"CITY4_1", "city4_", "city4_1 ",          "city4_1\0"s,
                                  "a",       "a\0"s,   "sixteen_letters_!", ""};
    for (const std::string& name : others) {
        EXPECT_FALSE(memo.Holds(name)) << name;
    }
    // Keeping a name of 17 bytes or none must be harmless and leave it unheld.
    memo.Keep("sixteen_letters_!");
    memo.Keep("");
    EXPECT_FALSE(memo.Holds("sixteen_letters_!"));
    EXPECT_FALSE(memo.Holds(""));
}

TEST(TextureMemo, TellsANameFromEveryNameOneByteAway) {
    for (std::size_t length = 1; length <= 16; ++length) {
        TTextureMemo memo;
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>('a' + i);
        }
        memo.Keep(name);
        ASSERT_TRUE(memo.Holds(name));
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = name;
            // The name uses only 'a' to 'p', so '_' differs at every position.
            changed[at] = '_';
            EXPECT_FALSE(memo.Holds(changed)) << changed;
        }
    }
}

TEST(TextureMemo, HoldsEachNameJustKeptAndAShareOfManyInAFixedTable) {
    TTextureMemo memo;
    int held = 0;
    for (int i = 0; i < 5000; ++i) {
        memo.Keep("tex" + std::to_string(i));
        // Asked at once, because a later name may push this one out.
        EXPECT_TRUE(memo.Holds("tex" + std::to_string(i)));
    }
    for (int i = 0; i < 5000; ++i) {
        held += memo.Holds("tex" + std::to_string(i)) ? 1 : 0;
        EXPECT_FALSE(memo.Holds("TEX" + std::to_string(i)));
    }
    // A fixed table: it cannot hold them all, but holds a good share.
    EXPECT_LT(held, 5000);
    EXPECT_GT(held, 500);
}

} // namespace
} // namespace kestrelx
