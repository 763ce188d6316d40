// What the checks beyond the grammar know of the entity under way, kept once
// by the lint and read by the checks that judge an entity at its end.
#pragma once

#include "lint/lint_reporter.h"

#include <cstdint>
#include <string>

namespace kestrelx {

struct TLintedEntity {
    // The entity's number in the map, from 1.
    std::int64_t Number = 0;
    // Its "{", where its warnings stand.
    TKeptPlace Where;
    // The value of its last "classname" key, when HasClassName.
    std::string ClassName;
    bool HasClassName = false;
    bool HasBrushes = false;
};

} // namespace kestrelx
