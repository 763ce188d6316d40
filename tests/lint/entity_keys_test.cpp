#include "lint/entity_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrelx {
namespace {

std::string KeyNumbered(int number) {
    std::string key = "k";
    key.append(std::to_string(number));
    return key;
}

// The keys "k0", "k1", ... up to count, then the keys given.
std::vector<bool> RepeatsAfterDistinctKeys(TEntityKeys& keys, int count,
                                           const std::vector<std::string>& then) {
    keys.Clear();
    for (int i = 0; i < count; ++i) {
        EXPECT_FALSE(keys.Remember(KeyNumbered(i)));
    }
    std::vector<bool> repeats;
    for (const std::string& key : then) {
        repeats.push_back(keys.Remember(key));
    }
    return repeats;
}

// Few keys are compared one by one, many are held in a set: both tell the
// same repeats, before and after the switch, and forget them at Clear.
TEST(EntityKeys, TellRepeatsOfFewKeysAndOfMany) {
    TEntityKeys keys;
    for (const int count : {1, 3, 15, 16, 17, 40}) {
        const std::vector<bool> expected = {true, false, true, false, true};
        EXPECT_EQ(expected, RepeatsAfterDistinctKeys(keys, count, {"k0", "K0", "K0", "x", "x"}))
            << count << " keys";
        EXPECT_EQ(std::vector<bool>{true},
                  RepeatsAfterDistinctKeys(keys, count, {KeyNumbered(count - 1)}))
            << count << " keys";
    }
    keys.Clear();
    EXPECT_FALSE(keys.Remember("k0"));
    EXPECT_FALSE(keys.Remember(""));
    EXPECT_TRUE(keys.Remember(""));
}

} // namespace
} // namespace kestrelx
