// A target that names no entity: a trigger or a button whose "target" (or
// "killtarget", "target2" and the like) names no "targetname" of the map
// does nothing in the game. The names are known only at the map's end.
#pragma once

#include "lint/lint_reporter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kestrelx {

class TTargetCheck {
public:
    explicit TTargetCheck(TLintReporter& reporter) : Reporter(reporter) {}

    void EntityBegin() { EntityTargetNames.clear(); }
    // A key, with its quotes: tells what its value is to the check. The keys
    // that the check reads begin with "t" or "k": the first letter passes
    // over most others without a comparison.
    void Key(std::string_view key) {
        const char first = key.size() > 1 ? key[1] : '\0';
        ValueKind = first == 't' || first == 'k' ? KindOfKey(key) : TValueKind::Other;
    }
    // The key's value, without its quotes, at the mark.
    void Value(std::string_view value, std::int64_t mark) {
        if (ValueKind != TValueKind::Other) {
            KeepValue(value, mark);
        }
    }
    // The entity's target names join the map's.
    void EntityEnd();
    void MapEnd();

private:
    enum class TValueKind : std::uint8_t { Target, TargetName, Other };

    struct TTarget {
        std::string Value;
        TKeptPlace Where;
    };

    static TValueKind KindOfKey(std::string_view key);
    void KeepValue(std::string_view value, std::int64_t mark);

    TLintReporter& Reporter;
    TValueKind ValueKind = TValueKind::Other;
    // Of the entity under way.
    std::vector<std::string> EntityTargetNames;
    // Of the map: the target names of the entities matched, and every
    // target value in the map's order.
    std::unordered_set<std::string> TargetNames;
    std::vector<TTarget> Targets;
};

} // namespace kestrelx
