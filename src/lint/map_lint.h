// The checks beyond the grammar: faults that pass the grammar and still break
// a compile or a game (a target that names no entity, a key given twice, a
// plane without a normal, a texture name too long for a WAD or BSP file, a
// class that the game does not define or that has the wrong kind).
//
// The checker of a tool run calls a TMapLint at the moments of the map that
// the checks need, with the token that the moment names and its mark (its
// place in the map, TLexicalAnalyser::Mark); the lint keeps what it needs of
// the map and reports its warnings to the sink of the map, each at the place
// of its token. Places are computed only for what may be reported: a
// plane's mark is turned into a line and a column only when the plane is
// reported, or when the reading is about to forget the bytes of the marks
// kept.
#pragma once

#include "diagnostics/diagnostic.h"
#include "lexer/lexical_analyser.h"
#include "lint/brush_planes.h"
#include "lint/entity_keys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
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

class TMapLint final : private TLexicalAnalyser::TMarkKeeper {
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
    void KeyRead(std::string_view key, std::int64_t mark);
    void ValueRead(std::string_view value, std::int64_t mark);
    // The "{" of a brush.
    void BrushBegin();
    void BrushComplete();
    // The check of the brush stopped at an error, before it is written.
    void BrushBroken();
    // A plane's first "(", at the mark: returns where the plane's points are
    // stored as they are read.
    [[gnu::always_inline]] TBrushPlanes::TPoints& PlaneBegin(std::int64_t mark) {
        if (!PlaneRules) {
            return UnjudgedPoints;
        }
        PlaneMarks.push_back(mark);
        if (LinesWanted) {
            KeepPlaneLine(mark);
        }
        return Planes.AddPlane(PlaneMarks.size() - 1);
    }
    // The plane's texture.
    void TextureRead(std::string_view texture, std::int64_t mark) {
        if (TextureRule && texture.size() > LongestWadTexture) {
            KeepLongTexture(texture, mark);
        }
    }
    // The token after the plane's second flag begins Quake 2's surface
    // numbers.
    void SurfaceNumbersBegin() { SurfaceNumbers = true; }
    void PlaneComplete() {
        if (TexturePending) {
            JudgeTexture();
        }
    }
    // After the last entity.
    void MapEnd();

    // The longest texture name of a WAD or BSP file, whose 16 bytes hold its
    // end too, and of a Quake 2 plane, which names a texture by its path in
    // 32 bytes.
    static constexpr std::size_t LongestWadTexture = 15;
    static constexpr std::size_t LongestPathTexture = 31;

private:
    enum class TKeyKind : std::uint8_t { ClassName, Target, TargetName, Other };

    struct TKeptPlace {
        TDiagnosticPlace Place;
        std::string Excerpt;
    };
    struct TTarget {
        std::string Value;
        TKeptPlace Where;
    };

    bool IsOn(TDiagnosticKind kind) const;
    static TKeyKind KindOfKey(std::string_view key);
    void ResolveMarks() override;
    void KeepPlaneLine(std::int64_t mark);
    void KeepLongTexture(std::string_view texture, std::int64_t mark);
    void JudgeTexture();
    void JudgeEntityClass();
    void JudgeDefinedClass(const std::string& className);
    TKeptPlace PlaceAt(std::int64_t mark);
    TKeptPlace PlaneStartPlace(std::size_t plane);
    void Report(TDiagnosticKind kind, std::string message, const TKeptPlace& where);

    TLexicalAnalyser& Lexer;
    TDiagnosticSink& Sink;
    const TEntityDefinitions* Definitions;
    // Indexed by the kinds' order in LintKinds.
    bool On[std::size(LintKinds)] = {};
    bool PlaneRules;
    bool TextureRule;
    bool KeyRule;
    bool TargetRule;
    bool LinesWanted;

    // Of the entity under way.
    std::int64_t EntityNumber = 0;
    TKeptPlace EntityWhere;
    // The value of the last "classname" key, when HasClassName.
    std::string ClassName;
    bool HasClassName = false;
    bool HasBrushes = false;
    TKeyKind LastKey = TKeyKind::Other;
    TEntityKeys Keys;
    std::vector<std::string> EntityTargetNames;

    // Of the map: the target names of the entities matched, and every
    // target value in the map's order.
    std::unordered_set<std::string> TargetNames;
    std::vector<TTarget> Targets;

    // Of the brush and the plane under way.
    TBrushPlanes Planes;
    // Where the points go when no plane rule is on.
    TBrushPlanes::TPoints UnjudgedPoints{};
    // The marks of the planes' first "(", and the starts of the first of
    // them, resolved when the reading was about to forget their bytes.
    std::vector<std::int64_t> PlaneMarks;
    std::vector<TLexicalAnalyser::TTokenStart> PlaneStarts;
    // The column in characters of each plane's "(", kept where the sink
    // counts columns so.
    std::vector<std::int64_t> PlaneCodePointColumns;
    std::vector<TPlaneFinding> Findings;
    bool TexturePending = false;
    bool SurfaceNumbers = false;
    std::string Texture;
    TKeptPlace TextureWhere;
};

} // namespace kestrelx
