// The map's first entity is its world, and it has one: a first entity that
// is not worldspawn, or a worldspawn after it, leaves a compiler without the
// world or with two.
#pragma once

#include "lint/lint_reporter.h"
#include "lint/linted_entity.h"

namespace kestrelx {

class TWorldspawnCheck {
public:
    // Each rule runs when it is on.
    TWorldspawnCheck(TLintReporter& reporter, bool firstEntityOn, bool secondWorldspawnOn);

    void EntityEnd(const TLintedEntity& entity);

private:
    TLintReporter& Reporter;
    bool FirstEntityOn;
    bool SecondWorldspawnOn;
};

} // namespace kestrelx
