// The keys of one entity, to tell a key that the entity gives twice. Most
// entities have a few keys, which are compared one by one: their texts stand
// one after the other in one string that keeps its room from entity to
// entity, so that a map of many entities costs no allocation per key; an
// entity of many keys is held in a hash set.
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

    std::string_view KeyAt(std::size_t key) const {
        return std::string_view(Texts).substr(Ends[key] - Lengths[key], Lengths[key]);
    }

    // The entity's keys, while there are no more than MostComparedOneByOne:
    // the texts of the first Count, one after the other, with the end and
    // the length of each; beyond that they are all in ManyKeys.
    std::string Texts;
    std::size_t Ends[MostComparedOneByOne] = {};
    std::size_t Lengths[MostComparedOneByOne] = {};
    std::size_t Count = 0;
    std::unordered_set<std::string> ManyKeys;
};

} // namespace kestrelx
