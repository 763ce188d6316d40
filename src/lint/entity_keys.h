// The keys of one entity, to tell a key that the entity gives twice. Most
// entities have a few keys, which are compared one by one, in strings that
// keep their room from entity to entity, so that a map of many entities
// costs no allocation per key; an entity of many keys is held in a hash set.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestrelx {

class TEntityKeys {
public:
    // Forgets the keys, to begin the next entity.
    void Clear();
    // Whether the key, byte for byte, is one remembered already; remembers it.
    bool Remember(std::string_view key);

private:
    static constexpr std::size_t MostComparedOneByOne = 16;

    // The entity's keys are the first Count, while there are no more than
    // MostComparedOneByOne; beyond that they are all in ManyKeys.
    std::vector<std::string> Keys;
    std::size_t Count = 0;
    std::unordered_set<std::string> ManyKeys;
};

} // namespace kestrelx
