// A diagnostic as a value: what the checker and the catalogue find in a map,
// handed to a sink (diagnostics/diagnostic_sink.h), which renders it. The
// classic rendering writes the lines that batch files read; the renderings
// of the tool command line write one line or one object per diagnostic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrelx {

enum class TSeverity { Error, Warning, Note };

// What a diagnostic is about. The renderings that name a rule take its id
// from here (RuleId).
enum class TDiagnosticKind {
    Syntax,          // a token that the grammar did not expect
    NoClassname,     // an entity without a "classname" key
    TextureNotFound, // a texture that no WAD file of the map holds
    WadNotFound,     // a "wad" value that names no readable file
    WadAdded,        // a WAD file read: a line of the classic catalogue only
    NotAWad,         // a file that a "wad" value names, of another kind
    WadBroken,       // a WAD file that cannot be read to its end
    MapContinues,    // tokens after the last entity
    CannotOpen,      // a map that cannot be opened
    CannotRead,      // a map whose reading failed midway
    Recovery,        // the end of a check after an error: a note
    // The checks beyond the grammar, in the order their help lists them.
    FirstEntity,        // the first entity is not worldspawn
    SecondWorldspawn,   // a worldspawn after the first entity
    RepeatedKey,        // a key that its entity already has
    MissingTarget,      // a target that no entity names
    PointsInLine,       // a plane whose three points lie in a line
    RepeatedPlane,      // a plane that its brush already has
    LongTextureName,    // a texture name that a WAD or BSP name cannot hold
    UndefinedClass,     // a classname that the definitions do not define
    PointEntityBrushes, // a point class with brushes
    SolidEntityEmpty,   // a solid class without brushes
};

// The kinds of the checks beyond the grammar, in the order of their ids.
inline constexpr TDiagnosticKind LintKinds[] = {
    TDiagnosticKind::FirstEntity,        TDiagnosticKind::SecondWorldspawn,
    TDiagnosticKind::RepeatedKey,        TDiagnosticKind::MissingTarget,
    TDiagnosticKind::PointsInLine,       TDiagnosticKind::RepeatedPlane,
    TDiagnosticKind::LongTextureName,    TDiagnosticKind::UndefinedClass,
    TDiagnosticKind::PointEntityBrushes, TDiagnosticKind::SolidEntityEmpty,
};

// The rule id of a kind, as SARIF logs and JSON objects name it.
std::string_view RuleId(TDiagnosticKind kind);

// Whether the kind is one of the checks beyond the grammar, which a user may
// turn off by its rule id and whose lines and objects name that id.
bool IsLintRule(TDiagnosticKind kind);

// The check beyond the grammar whose rule id this is; none for any other
// text.
std::optional<TDiagnosticKind> LintRuleOf(std::string_view ruleId);

// Where a diagnostic stands in its map. Line and Column are where an editor
// puts its cursor: the line of the token and the 1-based byte column of its
// first byte (the opening quote of a quoted token). ClassicLine and
// ClassicColumn are the place that the classic messages have always shown
// (column 0 for a token that ended its line, a quoted token one early).
struct TDiagnosticPlace {
    std::int64_t Line = 0;
    std::int64_t Column = 0;
    std::int64_t ClassicLine = 0;
    std::int64_t ClassicColumn = 0;
    // The column counted in characters (each well-formed UTF-8 sequence
    // before the token one, each other byte one), where the sink wants it;
    // 0 where it is not known.
    std::int64_t CodePointColumn = 0;
};

struct TDiagnostic {
    TDiagnosticKind Kind = TDiagnosticKind::Syntax;
    TSeverity Severity = TSeverity::Error;
    // The text after the position, as the classic messages write it after
    // ", " (an error whose what is empty begins with a blank); for the
    // catalogue's kinds, the file name; for notes, the note's text.
    std::string Message;
    // The failure's text, ending with a period, of a WAD file that cannot
    // be read and of a map that cannot be opened or read.
    std::string Detail;
    std::optional<TDiagnosticPlace> Place;
    // The part of the token's line that the sink asked for (TExcerptKind),
    // gathered for errors, and for warnings where the sink wants their
    // lines too; empty when there is none.
    std::string Excerpt;
};

} // namespace kestrelx
