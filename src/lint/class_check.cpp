/*
 * Looks up an entity's class name in the definitions and holds the kind found against whether the
 * entity has brushes, which gives at most one report per entity.
 */
#include "lint/class_check.h"

#include "lint/entity_definitions.h"

#include <optional>
#include <string_view>

namespace kestrelx {

namespace {

// Editors write empty groups and layers as func_group.
constexpr std::string_view GroupClass = "func_group";

} // namespace

// The reporter and the definitions are kept by reference, so both must outlive the check.
TClassCheck::TClassCheck(TLintReporter& reporter, const TEntityDefinitions& definitions,
                         bool undefinedClassOn, bool pointEntityOn, bool solidEntityOn)
    : Reporter(reporter), Definitions(definitions), UndefinedClassOn(undefinedClassOn),
      PointEntityOn(pointEntityOn), SolidEntityOn(solidEntityOn) {}

// An entity without a classname has a warning of its own already.
void TClassCheck::EntityEnd(const TLintedEntity& entity) {
    if (!entity.HasClassName) {
        return;
    }
    const std::string& className = entity.ClassName;
    const std::optional<TClassKind> kind = Definitions.KindOf(className);
    // An undefined class ends here even when its rule is off, as it has no kind to compare with
    // the brushes.
    if (!kind) {
        if (UndefinedClassOn) {
            Reporter.Report(TDiagnosticKind::UndefinedClass, className, entity.Where);
        }
    } else if (*kind == TClassKind::Point) {
        if (entity.HasBrushes && PointEntityOn) {
            Reporter.Report(TDiagnosticKind::PointEntityBrushes, className, entity.Where);
        }
    } else if (!entity.HasBrushes && className != GroupClass && SolidEntityOn) {
        // Every kind but Point is treated as solid here; a func_group without brushes goes
        // unreported even where the definitions make it solid.
        Reporter.Report(TDiagnosticKind::SolidEntityEmpty, className, entity.Where);
    }
}

} // namespace kestrelx
