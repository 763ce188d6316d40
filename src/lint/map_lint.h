// The checks beyond the grammar: faults that pass the grammar and still break
// a compile or a game (a target that names no entity, a key given twice, a
// plane without a normal, a texture name too long for a WAD or BSP file, a
// class that the game does not define or that has the wrong kind).
//
// The checker of a tool run calls a TMapLint at the moments of the map that
// the checks need, with the token that the moment names and its mark (its
// place in the map, TLexicalAnalyser::Mark). The lint keeps what the checks
// share of the entity under way and hands each moment on to the checks that
// are on and need it. Each check, or family of checks that share their data,
// is a class of its own and a member here, called directly: a check that is
// off costs a predictable branch at its moments, and the moments of a plane
// are built into the checker's loop over the planes.
#pragma once

#include "diagnostics/diagnostic.h"
#include "lexer/lexical_analyser.h"
#include "lint/brush_planes.h"
#include "lint/class_check.h"
#include "lint/lint_reporter.h"
#include "lint/linted_entity.h"
#include "lint/plane_check.h"
#include "lint/repeated_key_check.h"
#include "lint/target_check.h"
#include "lint/texture_name_check.h"
#include "lint/worldspawn_check.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

class TDiagnosticSink;
class TEntityDefinitions;

struct TLintSettings {
    // The checks turned off, by their kinds.
    std::vector<TDiagnosticKind> Disabled;
    // The classes of the game, when definitions were given; the class rules
    // run only with them.
    const TEntityDefinitions* Definitions = nullptr;
};

class TMapLint final {
public:
    TMapLint(TLexicalAnalyser& lexer, TDiagnosticSink& sink, const TLintSettings& settings);
    ~TMapLint();
    TMapLint(const TMapLint&) = delete;
    TMapLint& operator=(const TMapLint&) = delete;

    // An entity's "{", with its place and the line that the sink wants of it.
    void EntityBegin(const TDiagnosticPlace& place, const std::string& excerpt);
    // The entity's "}" has been matched.
    void EntityEnd();
    // A key, then its value.
    void KeyRead(std::string_view key, std::int64_t mark) {
        ValueIsClassName = key == ClassnameKey;
        if (TargetRuleOn) {
            Targets.Key(key);
        }
        if (KeyRuleOn) {
            RepeatedKeys.Key(key, mark);
        }
    }
    void ValueRead(std::string_view token, std::int64_t mark) {
        const std::string_view value = Unquoted(token);
        if (ValueIsClassName) {
            Entity.ClassName.assign(value);
            Entity.HasClassName = true;
        }
        if (TargetRuleOn) {
            Targets.Value(value, mark);
        }
    }
    // The "{" of a brush.
    void BrushBegin() {
        Entity.HasBrushes = true;
        if (TextureRuleOn) {
            TextureNames.BrushBegin();
        }
        if (PlaneRulesOn) {
            Planes.BrushBegin();
        }
    }
    void BrushComplete() {
        if (PlaneRulesOn) {
            Planes.BrushComplete();
        }
    }
    // The check of the brush stopped at an error, before it is written.
    void BrushBroken() {
        if (TextureRuleOn) {
            TextureNames.BrushBroken();
        }
    }
    // A plane's first "(", at the mark: returns where the plane's points are
    // stored as they are read.
    [[gnu::always_inline]] TBrushPlanes::TPoints& PlaneBegin(std::int64_t mark) {
        if (PlaneRulesOn) [[likely]] {
            return Planes.PlaneBegin(mark);
        }
        return UnjudgedPoints;
    }
    // The plane's texture.
    void TextureRead(std::string_view texture, std::int64_t mark) {
        if (TextureRuleOn) {
            TextureNames.Texture(texture, mark);
        }
    }
    // The token after the plane's second flag begins Quake 2's surface
    // numbers.
    void SurfaceNumbersBegin() { TextureNames.SurfaceNumbersBegin(); }
    void PlaneComplete() {
        if (TextureRuleOn) {
            TextureNames.PlaneComplete();
        }
    }
    // After the last entity.
    void MapEnd();

private:
    static constexpr std::string_view ClassnameKey = "\"classname\"";

    // Whether each rule is on, by its kind's place in LintKinds.
    using TRulesOn = std::array<bool, std::size(LintKinds)>;

    static TRulesOn RulesOn(const TLintSettings& settings);
    bool IsOn(TDiagnosticKind kind) const;

    // Set first: the checks are made with it.
    const TRulesOn On;
    TLintReporter Reporter;
    TLintedEntity Entity;
    // The value read next is the entity's class.
    bool ValueIsClassName = false;

    bool WorldspawnRulesOn;
    bool KeyRuleOn;
    bool TargetRuleOn;
    bool PlaneRulesOn;
    bool TextureRuleOn;
    TWorldspawnCheck Worldspawn;
    TRepeatedKeyCheck RepeatedKeys;
    TTargetCheck Targets;
    TPlaneCheck Planes;
    TTextureNameCheck TextureNames;
    // Made only where definitions were given.
    std::optional<TClassCheck> Classes;
    // Where the points go when no plane rule is on.
    TBrushPlanes::TPoints UnjudgedPoints{};
};

} // namespace kestrelx
