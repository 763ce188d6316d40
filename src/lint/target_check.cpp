/*
 * Collects target names and target values as entities are read, and compares them at the map's
 * end, because a target may name a later entity. A key decides how the value after it is kept.
 * Names join the map's set only at EntityEnd, so the next EntityBegin drops those of an entity
 * that never got there.
 */
#include "lint/target_check.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kestrelx {

namespace {

constexpr std::string_view TargetNameKey = "\"targetname\"";
// The keys whose values name the targetname of another entity.
constexpr std::string_view TargetKeys[] = {"\"target\"", "\"target2\"", "\"target3\"",
                                           "\"target4\"", "\"killtarget\""};

} // namespace

TTargetCheck::TValueKind TTargetCheck::KindOfKey(std::string_view key) {
    if (key == TargetNameKey) {
        return TValueKind::TargetName;
    }
    return std::find(std::begin(TargetKeys), std::end(TargetKeys), key) != std::end(TargetKeys)
               ? TValueKind::Target
               : TValueKind::Other;
}

// An empty target is skipped here, so MapEnd never reports it.
void TTargetCheck::KeepValue(std::string_view value, std::int64_t mark) {
    if (ValueKind == TValueKind::TargetName) {
        EntityTargetNames.emplace_back(value);
    } else if (ValueKind == TValueKind::Target && !value.empty()) {
        Targets.push_back({std::string(value), Reporter.PlaceAt(mark)});
    }
}

void TTargetCheck::EntityEnd() {
    for (std::string& name : EntityTargetNames) {
        TargetNames.insert(std::move(name));
    }
    EntityTargetNames.clear();
}

void TTargetCheck::MapEnd() {
    // Two entities with the same missing target give two reports.
    for (const TTarget& target : Targets) {
        if (!TargetNames.contains(target.Value)) {
            Reporter.Report(TDiagnosticKind::MissingTarget, target.Value, target.Where);
        }
    }
    Targets.clear();
}

} // namespace kestrelx
