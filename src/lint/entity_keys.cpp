/*
 * Finds repeated keys by comparing against the stored texts, and moves to a hash set once an
 * entity has more distinct keys than the arrays hold.
 */
#include "lint/entity_keys.h"

namespace kestrelx {

void TEntityKeys::Clear() {
    Count = 0;
    Texts.clear();
    if (!ManyKeys.empty()) {
        ManyKeys.clear();
    }
}

// The lengths are compared first: most keys of an entity differ in length.
bool TEntityKeys::Remember(std::string_view key) {
    // A set that is not empty marks the entity as past the arrays, which are then no longer
    // consulted.
    if (!ManyKeys.empty()) {
        return !ManyKeys.emplace(key).second;
    }
    for (std::size_t i = 0; i < Count; ++i) {
        if (Lengths[i] == key.size() && KeyAt(i) == key) {
            return true;
        }
    }
    if (Count == MostComparedOneByOne) {
        for (std::size_t i = 0; i < Count; ++i) {
            ManyKeys.emplace(KeyAt(i));
        }
        ManyKeys.emplace(key);
        return false;
    }
    Texts.append(key);
    Ends[Count] = Texts.size();
    Lengths[Count] = key.size();
    ++Count;
    return false;
}

} // namespace kestrelx
