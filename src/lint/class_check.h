// The rules of an entity's class, by the game's definitions: a class that
// the game does not define, a point class with brushes, a solid class
// without them. They run only where definitions were given.
#pragma once

#include "lint/lint_reporter.h"
#include "lint/linted_entity.h"

namespace kestrelx {

class TEntityDefinitions;

class TClassCheck {
public:
    // Each rule runs when it is on.
    TClassCheck(TLintReporter& reporter, const TEntityDefinitions& definitions,
                bool undefinedClassOn, bool pointEntityOn, bool solidEntityOn);

    void EntityEnd(const TLintedEntity& entity);

private:
    TLintReporter& Reporter;
    const TEntityDefinitions& Definitions;
    bool UndefinedClassOn;
    bool PointEntityOn;
    bool SolidEntityOn;
};

} // namespace kestrelx
