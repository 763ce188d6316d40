#include "lint/map_lint.h"

#include "diagnostics/diagnostic_sink.h"
#include "lexer/quoted_text.h"
#include "lint/entity_definitions.h"

#include <algorithm>

namespace kestrelx {

namespace {

constexpr std::string_view FirstEntityText = MessageOf(TDiagnosticKind::FirstEntity);
constexpr std::string_view SecondWorldspawnText = MessageOf(TDiagnosticKind::SecondWorldspawn);
constexpr std::string_view RepeatedKeyText = MessageOf(TDiagnosticKind::RepeatedKey);
constexpr std::string_view MissingTargetText = MessageOf(TDiagnosticKind::MissingTarget);
constexpr std::string_view PointsInLineText = MessageOf(TDiagnosticKind::PointsInLine);
constexpr std::string_view RepeatedPlaneText = MessageOf(TDiagnosticKind::RepeatedPlane);
constexpr std::string_view LongTextureText = MessageOf(TDiagnosticKind::LongTextureName);
constexpr std::string_view UndefinedClassText = MessageOf(TDiagnosticKind::UndefinedClass);
constexpr std::string_view PointEntityText = MessageOf(TDiagnosticKind::PointEntityBrushes);
constexpr std::string_view SolidEntityText = MessageOf(TDiagnosticKind::SolidEntityEmpty);
constexpr std::string_view QuotedTextEnd = QuotedMessageEnd;

constexpr std::string_view WorldspawnClass = "worldspawn";
// Editors write empty groups and layers as func_group.
constexpr std::string_view GroupClass = "func_group";
constexpr std::string_view ClassnameKey = "\"classname\"";
constexpr std::string_view TargetNameKey = "\"targetname\"";
// The keys whose values name the targetname of another entity.
constexpr std::string_view TargetKeys[] = {"\"target\"", "\"target2\"", "\"target3\"",
                                           "\"target4\"", "\"killtarget\""};

std::string Quoted(std::string_view prefix, std::string_view text) {
    std::string message(prefix);
    message.append(text);
    message.append(QuotedTextEnd);
    return message;
}

std::size_t RuleIndex(TDiagnosticKind kind) {
    return static_cast<std::size_t>(std::find(std::begin(LintKinds), std::end(LintKinds), kind) -
                                    std::begin(LintKinds));
}

} // namespace

TMapLint::TMapLint(TLexicalAnalyser& lexer, TDiagnosticSink& sink, const TLintSettings& settings)
    : Lexer(lexer), Sink(sink), Definitions(settings.Definitions),
      LinesWanted(sink.LinesOfWarningsWanted()) {
    std::fill(std::begin(On), std::end(On), true);
    for (const TDiagnosticKind kind : settings.Disabled) {
        const std::size_t rule = RuleIndex(kind);
        if (rule < std::size(On)) {
            On[rule] = false;
        }
    }
    PlaneRules = IsOn(TDiagnosticKind::PointsInLine) || IsOn(TDiagnosticKind::RepeatedPlane);
    TextureRule = IsOn(TDiagnosticKind::LongTextureName);
    KeyRule = IsOn(TDiagnosticKind::RepeatedKey);
    TargetRule = IsOn(TDiagnosticKind::MissingTarget);
    Lexer.KeepMarksWith(this);
}

TMapLint::~TMapLint() {
    Lexer.KeepMarksWith(nullptr);
}

bool TMapLint::IsOn(TDiagnosticKind kind) const {
    return On[RuleIndex(kind)];
}

// --- Entities and keys -------------------------------------------------------

void TMapLint::EntityBegin(const TDiagnosticPlace& place, const std::string& excerpt) {
    ++EntityNumber;
    EntityWhere = {place, excerpt};
    HasClassName = false;
    HasBrushes = false;
    LastKey = TKeyKind::Other;
    Keys.Clear();
    EntityTargetNames.clear();
}

void TMapLint::EntityEnd() {
    for (std::string& name : EntityTargetNames) {
        TargetNames.insert(std::move(name));
    }
    EntityTargetNames.clear();
    JudgeEntityClass();
}

// The rules of the entity's class, in the order their ids are listed.
void TMapLint::JudgeEntityClass() {
    const bool worldspawn = HasClassName && ClassName == WorldspawnClass;
    if (EntityNumber == 1 && !worldspawn && IsOn(TDiagnosticKind::FirstEntity)) {
        Report(TDiagnosticKind::FirstEntity, std::string(FirstEntityText), EntityWhere);
    }
    if (EntityNumber > 1 && worldspawn && IsOn(TDiagnosticKind::SecondWorldspawn)) {
        Report(TDiagnosticKind::SecondWorldspawn,
               std::string(SecondWorldspawnText) + std::to_string(EntityNumber), EntityWhere);
    }
    // An entity without a classname has a warning of its own already.
    if (Definitions != nullptr && HasClassName) {
        JudgeDefinedClass(ClassName);
    }
}

void TMapLint::JudgeDefinedClass(const std::string& className) {
    const std::optional<TClassKind> kind = Definitions->KindOf(className);
    if (!kind) {
        if (IsOn(TDiagnosticKind::UndefinedClass)) {
            Report(TDiagnosticKind::UndefinedClass, Quoted(UndefinedClassText, className),
                   EntityWhere);
        }
    } else if (*kind == TClassKind::Point) {
        if (HasBrushes && IsOn(TDiagnosticKind::PointEntityBrushes)) {
            Report(TDiagnosticKind::PointEntityBrushes, Quoted(PointEntityText, className),
                   EntityWhere);
        }
    } else if (!HasBrushes && className != GroupClass && IsOn(TDiagnosticKind::SolidEntityEmpty)) {
        Report(TDiagnosticKind::SolidEntityEmpty, Quoted(SolidEntityText, className), EntityWhere);
    }
}

// The keys that the checks read begin with "c", "t" or "k": the first
// letter passes over most others without a comparison.
TMapLint::TKeyKind TMapLint::KindOfKey(std::string_view key) {
    const char first = key.size() > 1 ? key[1] : '\0';
    if (first == 'c') {
        return key == ClassnameKey ? TKeyKind::ClassName : TKeyKind::Other;
    }
    if (first != 't' && first != 'k') {
        return TKeyKind::Other;
    }
    if (key == TargetNameKey) {
        return TKeyKind::TargetName;
    }
    return std::find(std::begin(TargetKeys), std::end(TargetKeys), key) != std::end(TargetKeys)
               ? TKeyKind::Target
               : TKeyKind::Other;
}

void TMapLint::KeyRead(std::string_view key, std::int64_t mark) {
    LastKey = KindOfKey(key);
    if (KeyRule && Keys.Remember(key)) {
        Report(TDiagnosticKind::RepeatedKey, Quoted(RepeatedKeyText, Unquoted(key)), PlaceAt(mark));
    }
}

void TMapLint::ValueRead(std::string_view token, std::int64_t mark) {
    const std::string_view value = Unquoted(token);
    switch (LastKey) {
    case TKeyKind::ClassName:
        ClassName.assign(value);
        HasClassName = true;
        break;
    case TKeyKind::TargetName:
        if (TargetRule) {
            EntityTargetNames.emplace_back(value);
        }
        break;
    case TKeyKind::Target:
        if (!value.empty() && TargetRule) {
            Targets.push_back({std::string(value), PlaceAt(mark)});
        }
        break;
    case TKeyKind::Other:
        break;
    }
}

void TMapLint::MapEnd() {
    for (const TTarget& target : Targets) {
        if (!TargetNames.contains(target.Value)) {
            Report(TDiagnosticKind::MissingTarget, Quoted(MissingTargetText, target.Value),
                   target.Where);
        }
    }
    Targets.clear();
}

// --- Brushes and planes ------------------------------------------------------

void TMapLint::BrushBegin() {
    HasBrushes = true;
    TexturePending = false;
    Planes.Clear();
    PlaneMarks.clear();
    PlaneStarts.clear();
    PlaneCodePointColumns.clear();
}

void TMapLint::BrushComplete() {
    if (!PlaneRules) {
        return;
    }
    Findings.clear();
    Planes.Judge(Findings);
    for (const TPlaneFinding& finding : Findings) {
        const bool inLine = finding.Rule == TPlaneFinding::PointsInLine;
        const TDiagnosticKind kind =
            inLine ? TDiagnosticKind::PointsInLine : TDiagnosticKind::RepeatedPlane;
        if (IsOn(kind)) {
            Report(kind, std::string(inLine ? PointsInLineText : RepeatedPlaneText),
                   PlaneStartPlace(finding.Tag));
        }
    }
}

// A plane that breaks ends too: its texture is judged before the error is
// written. The brush's planes are not judged.
void TMapLint::BrushBroken() {
    if (TexturePending) {
        JudgeTexture();
    }
}

// Most planes stand at the start of their line: only the others keep the
// bytes before them.
void TMapLint::KeepPlaneLine(std::int64_t mark) {
    PlaneCodePointColumns.push_back(Lexer.CodePointColumnAt(mark));
}

// Whether the plane has Quake 2's surface numbers is known only at its end.
void TMapLint::KeepLongTexture(std::string_view texture, std::int64_t mark) {
    TexturePending = true;
    SurfaceNumbers = false;
    Texture.assign(Unquoted(texture));
    TextureWhere = PlaceAt(mark);
}

void TMapLint::JudgeTexture() {
    TexturePending = false;
    const std::size_t longest = SurfaceNumbers ? LongestPathTexture : LongestWadTexture;
    if (Texture.size() > longest) {
        Report(TDiagnosticKind::LongTextureName, Quoted(LongTextureText, Texture), TextureWhere);
    }
}

// --- Places and reports ------------------------------------------------------

TMapLint::TKeptPlace TMapLint::PlaceAt(std::int64_t mark) {
    const TLexicalAnalyser::TTokenStart start = Lexer.StartAt(mark);
    TKeptPlace kept{{start.Line, start.Column, start.Line, start.Column}, {}};
    if (LinesWanted) {
        kept.Place.CodePointColumn = Lexer.CodePointColumnAt(mark);
    }
    return kept;
}

// The marks of the brush's planes are resolved at most once each: those
// that the window still holds when a plane is reported, the others when it
// is about to forget them.
void TMapLint::ResolveMarks() {
    for (std::size_t plane = PlaneStarts.size(); plane < PlaneMarks.size(); ++plane) {
        PlaneStarts.push_back(Lexer.StartAt(PlaneMarks[plane]));
    }
}

TMapLint::TKeptPlace TMapLint::PlaneStartPlace(std::size_t plane) {
    if (plane >= PlaneStarts.size()) {
        ResolveMarks();
    }
    const TLexicalAnalyser::TTokenStart& start = PlaneStarts[plane];
    return {{start.Line, start.Column, start.Line, start.Column,
             LinesWanted ? PlaneCodePointColumns[plane] : 0},
            {}};
}

void TMapLint::Report(TDiagnosticKind kind, std::string message, const TKeptPlace& where) {
    Sink.Report({kind, TSeverity::Warning, std::move(message), {}, where.Place, where.Excerpt});
}

} // namespace kestrelx
