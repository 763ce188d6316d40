/*
 * Decides once, from the settings, which rules run, builds the checks accordingly and passes the
 * start and end of entities and of the map to them. The state of the current entity is reset in
 * EntityBegin, filled as keys and brushes are read, and judged in EntityEnd.
 */
#include "lint/map_lint.h"

#include <algorithm>
#include <iterator>

namespace kestrelx {

namespace {

// A kind outside LintKinds gives the length of the list, one past its last index.
std::size_t RuleIndex(TDiagnosticKind kind) {
    return static_cast<std::size_t>(std::find(std::begin(LintKinds), std::end(LintKinds), kind) -
                                    std::begin(LintKinds));
}

} // namespace

TMapLint::TMapLint(TLexicalAnalyser& lexer, TDiagnosticSink& sink, const TLintSettings& settings)
    : On(RulesOn(settings)), Reporter(lexer, sink),
      WorldspawnRulesOn(IsOn(TDiagnosticKind::FirstEntity) ||
                        IsOn(TDiagnosticKind::SecondWorldspawn)),
      KeyRuleOn(IsOn(TDiagnosticKind::RepeatedKey)),
      TargetRuleOn(IsOn(TDiagnosticKind::MissingTarget)),
      PlaneRulesOn(IsOn(TDiagnosticKind::PointsInLine) || IsOn(TDiagnosticKind::RepeatedPlane)),
      TextureRuleOn(IsOn(TDiagnosticKind::LongTextureName)),
      Worldspawn(Reporter, IsOn(TDiagnosticKind::FirstEntity),
                 IsOn(TDiagnosticKind::SecondWorldspawn)),
      RepeatedKeys(Reporter), Targets(Reporter),
      Planes(Reporter, IsOn(TDiagnosticKind::PointsInLine), IsOn(TDiagnosticKind::RepeatedPlane)),
      TextureNames(Reporter) {
    if (settings.Definitions != nullptr) {
        Classes.emplace(Reporter, *settings.Definitions, IsOn(TDiagnosticKind::UndefinedClass),
                        IsOn(TDiagnosticKind::PointEntityBrushes),
                        IsOn(TDiagnosticKind::SolidEntityEmpty));
    }
    if (PlaneRulesOn) {
        // The lexer is handed the address of a member, which is why the destructor takes it back
        // and the lint cannot be copied.
        lexer.KeepMarksWith(&Planes);
    }
}

TMapLint::~TMapLint() {
    if (PlaneRulesOn) {
        Reporter.Lexer().KeepMarksWith(nullptr);
    }
}

TMapLint::TRulesOn TMapLint::RulesOn(const TLintSettings& settings) {
    TRulesOn on;
    on.fill(true);
    for (const TDiagnosticKind kind : settings.Disabled) {
        const std::size_t rule = RuleIndex(kind);
        // A disabled kind that is no lint rule is passed over here.
        if (rule < on.size()) {
            on[rule] = false;
        }
    }
    return on;
}

bool TMapLint::IsOn(TDiagnosticKind kind) const {
    // The kind must be in LintKinds, as the index is not checked.
    return On[RuleIndex(kind)];
}

void TMapLint::EntityBegin(const TDiagnosticPlace& place, const std::string& excerpt) {
    ++Entity.Number;
    Entity.Where.Place = place;
    Entity.Where.Excerpt.assign(excerpt);
    // ClassName keeps its old text, so it may be read only while HasClassName is set.
    Entity.HasClassName = false;
    Entity.HasBrushes = false;
    ValueIsClassName = false;
    if (KeyRuleOn) {
        RepeatedKeys.EntityBegin();
    }
    if (TargetRuleOn) {
        Targets.EntityBegin();
    }
}

// The rules of the entity, in the order their ids are listed.
void TMapLint::EntityEnd() {
    if (TargetRuleOn) {
        Targets.EntityEnd();
    }
    if (WorldspawnRulesOn) {
        Worldspawn.EntityEnd(Entity);
    }
    if (Classes) {
        Classes->EntityEnd(Entity);
    }
}

// Only the target rule has work left here, as a target may name an entity that comes later in the
// map.
void TMapLint::MapEnd() {
    if (TargetRuleOn) {
        Targets.MapEnd();
    }
}

} // namespace kestrelx
