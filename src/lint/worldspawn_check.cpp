/*
 * Judges each entity as it ends, by its number and class name: the first is reported unless it is
 * worldspawn, a later one if it is.
 */
#include "lint/worldspawn_check.h"

#include <string>
#include <string_view>

namespace kestrelx {

namespace {

constexpr std::string_view WorldspawnClass = "worldspawn";

} // namespace

TWorldspawnCheck::TWorldspawnCheck(TLintReporter& reporter, bool firstEntityOn,
                                   bool secondWorldspawnOn)
    : Reporter(reporter), FirstEntityOn(firstEntityOn), SecondWorldspawnOn(secondWorldspawnOn) {}

void TWorldspawnCheck::EntityEnd(const TLintedEntity& entity) {
    // Without a class name, entity 1 is reported too.
    const bool worldspawn = entity.HasClassName && entity.ClassName == WorldspawnClass;
    if (entity.Number == 1 && !worldspawn && FirstEntityOn) {
        Reporter.Report(TDiagnosticKind::FirstEntity, entity.Where);
    }
    // If entities 2 and 3 are both worldspawn, each is reported, with its own number.
    if (entity.Number > 1 && worldspawn && SecondWorldspawnOn) {
        Reporter.Report(TDiagnosticKind::SecondWorldspawn, std::to_string(entity.Number),
                        entity.Where);
    }
}

} // namespace kestrelx
