/*
 * Links each diagnostic kind to the rule id that names it in logs and on the command line, and
 * marks off the checks beyond the grammar. Nothing here holds state. LintRuleOf finds a kind by
 * comparing RuleId over LintKinds, so the two directions cannot disagree. IsLintRule keeps its own
 * list of kinds, so a new check has to be entered in RuleId, IsLintRule and LintKinds alike.
 */
#include "diagnostics/diagnostic.h"

namespace kestrelx {

// The views point at string literals, so a caller may keep them. The SARIF log's table of rules
// repeats these texts and has to change with them.
std::string_view RuleId(TDiagnosticKind kind) {
    switch (kind) {
    case TDiagnosticKind::Syntax:
        return "syntax";
    case TDiagnosticKind::NoClassname:
        return "no-classname";
    case TDiagnosticKind::TextureNotFound:
        return "texture-not-found";
    // Two kinds share this id, as do CannotOpen and CannotRead below, so an id does not always
    // lead back to one kind.
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::WadAdded:
        return "wad-not-found";
    case TDiagnosticKind::NotAWad:
        return "not-a-wad";
    case TDiagnosticKind::WadBroken:
        return "wad-broken";
    case TDiagnosticKind::MapContinues:
        return "map-continues";
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
        return "cannot-open";
    case TDiagnosticKind::Recovery:
        return "recovery";
    case TDiagnosticKind::FirstEntity:
        return "first-entity";
    case TDiagnosticKind::SecondWorldspawn:
        return "second-worldspawn";
    case TDiagnosticKind::RepeatedKey:
        return "repeated-key";
    case TDiagnosticKind::MissingTarget:
        return "missing-target";
    case TDiagnosticKind::PointsInLine:
        return "points-in-line";
    case TDiagnosticKind::RepeatedPlane:
        return "repeated-plane";
    case TDiagnosticKind::LongTextureName:
        return "long-texture-name";
    case TDiagnosticKind::UndefinedClass:
        return "undefined-class";
    case TDiagnosticKind::PointEntityBrushes:
        return "point-entity-brushes";
    case TDiagnosticKind::SolidEntityEmpty:
        return "solid-entity-empty";
    }
    // Reached only by a value that no case names.
    return "syntax";
}

bool IsLintRule(TDiagnosticKind kind) {
    switch (kind) {
    case TDiagnosticKind::Syntax:
    case TDiagnosticKind::NoClassname:
    case TDiagnosticKind::TextureNotFound:
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::WadAdded:
    case TDiagnosticKind::NotAWad:
    case TDiagnosticKind::WadBroken:
    case TDiagnosticKind::MapContinues:
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
    case TDiagnosticKind::Recovery:
        return false;
    case TDiagnosticKind::FirstEntity:
    case TDiagnosticKind::SecondWorldspawn:
    case TDiagnosticKind::RepeatedKey:
    case TDiagnosticKind::MissingTarget:
    case TDiagnosticKind::PointsInLine:
    case TDiagnosticKind::RepeatedPlane:
    case TDiagnosticKind::LongTextureName:
    case TDiagnosticKind::UndefinedClass:
    case TDiagnosticKind::PointEntityBrushes:
    case TDiagnosticKind::SolidEntityEmpty:
        return true;
    }
    return false;
}

// Ids of the grammar's and the catalogue's kinds give no result: "repeated-key" yields
// RepeatedKey, while "syntax" yields nothing. The comparison is exact, case included.
std::optional<TDiagnosticKind> LintRuleOf(std::string_view ruleId) {
    for (const TDiagnosticKind kind : LintKinds) {
        if (RuleId(kind) == ruleId) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace kestrelx
