/*
 * Detects repeated keys, switching from a reused vector to a hash set when an entity has many.
 */
#include "lint/entity_keys.h"

namespace kestrelx {

void TEntityKeys::Clear() {
    Count = 0;
    if (!ManyKeys.empty()) {
        ManyKeys.clear();
    }
}

bool TEntityKeys::Remember(std::string_view key) {
    if (!ManyKeys.empty()) {
        return !ManyKeys.emplace(key).second;
    }
    for (std::size_t i = 0; i < Count; ++i) {
        if (Keys[i] == key) {
            return true;
        }
    }
    // The 17th distinct key moves the first 16 into the set; from then on the set being non-empty
    // marks this mode.
    if (Count == MostComparedOneByOne) {
        ManyKeys.insert(Keys.begin(), Keys.begin() + static_cast<std::ptrdiff_t>(Count));
        ManyKeys.emplace(key);
        return false;
    }
    if (Count == Keys.size()) {
        Keys.emplace_back(key);
    } else {
        Keys[Count].assign(key);
    }
    ++Count;
    return false;
}

} // namespace kestrelx
