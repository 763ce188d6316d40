/*
 * Overwrites the name's slot with its key; names without a key change nothing.
 */
#include "checker/texture_memo.h"

namespace kestrelx {

void TTextureMemo::Keep(std::string_view name) {
    TKey key;
    if (MakeKey(name, key)) {
        Slots[SlotOf(key)] = key;
    }
}

} // namespace kestrelx
