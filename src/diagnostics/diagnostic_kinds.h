// The kinds of diagnostic and their one table: for each kind its rule id,
// severity, message, the description of its rule in a SARIF log and its line
// in the tool help. The renderings, the SARIF log's list of rules and the tool
// command line's --help and --disable read it; the checker and the lint take
// their messages from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrelx {

enum class TSeverity { Error, Warning, Note };

// What a diagnostic is about: one row of DiagnosticRows each, in this order.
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
    OutOfMemory,     // a map whose check ran out of memory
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

// The last of the kinds: a kind added after it moves this too.
inline constexpr TDiagnosticKind LastDiagnosticKind = TDiagnosticKind::SolidEntityEmpty;

struct TDiagnosticRow {
    TDiagnosticKind Kind;
    // The rule's id, as lines, JSON objects and SARIF results cite it and
    // --disable takes it.
    std::string_view Id;
    // The severity that the kind's diagnostics are reported with.
    TSeverity Severity;
    // The fixed text of the message, or the text before its variable part
    // (a name, a number, a file name or a failure's reason) and the text
    // after it; empty where the whole text varies (the grammar's errors, the
    // notes of a check that stops).
    std::string_view Message;
    std::string_view MessageEnd;
    // The text before the file name in the classic catalogue's line, for the
    // kinds whose classic line names a WAD file.
    std::string_view ClassicMessage;
    // What the rule finds, as the SARIF log's list of rules gives it; empty
    // for a kind whose results cite the rule of an earlier row of the same id.
    std::string_view Description;
    // The rule's line in the tool help, for the rules that --disable takes.
    std::string_view Summary;
    // One of the checks beyond the grammar: --disable and --no-lint turn it
    // off, and its lines and objects name its id.
    bool Lint;
};

// The end of every message that quotes a name: the lint appends it after the
// name for each such rule.
inline constexpr std::string_view QuotedMessageEnd = "'";

inline constexpr TDiagnosticRow DiagnosticRows[] = {
    {.Kind = TDiagnosticKind::Syntax,
     .Id = "syntax",
     .Severity = TSeverity::Error,
     .Message = "",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A token that the map grammar does not allow where it stands.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::NoClassname,
     .Id = "no-classname",
     .Severity = TSeverity::Warning,
     .Message = "Classname not found in entity number : ",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "An entity without a \"classname\" key.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::TextureNotFound,
     .Id = "texture-not-found",
     .Severity = TSeverity::Warning,
     .Message = "Texture not found : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A texture that no WAD file of the map holds.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::WadNotFound,
     .Id = "wad-not-found",
     .Severity = TSeverity::Warning,
     .Message = "WAD file not found: ",
     .MessageEnd = "; textures not checked",
     .ClassicMessage = "Wadfile not found : ",
     .Description = "A WAD file that the map names and that is not found: the map's textures "
                    "are not checked from there on.",
     .Summary = "",
     .Lint = false},
    // Written by the classic catalogue only.
    {.Kind = TDiagnosticKind::WadAdded,
     .Id = "wad-not-found",
     .Severity = TSeverity::Note,
     .Message = "",
     .MessageEnd = "",
     .ClassicMessage = "Adding wad file : ",
     .Description = "",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::NotAWad,
     .Id = "not-a-wad",
     .Severity = TSeverity::Warning,
     .Message = "not a WAD file: ",
     .MessageEnd = "",
     .ClassicMessage = "Removing non-wadfile : ",
     .Description = "A file that the map names as a WAD file and that is none.",
     .Summary = "",
     .Lint = false},
    // The file's name, then the failure's text after ": ".
    {.Kind = TDiagnosticKind::WadBroken,
     .Id = "wad-broken",
     .Severity = TSeverity::Error,
     .Message = "WAD file cannot be read: ",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A WAD file that cannot be read to its end.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::MapContinues,
     .Id = "map-continues",
     .Severity = TSeverity::Warning,
     .Message = "Map seems to continue after last brush definition.",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "Text after the last entity of the map.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::CannotOpen,
     .Id = "cannot-open",
     .Severity = TSeverity::Error,
     .Message = "cannot open: ",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A map that cannot be opened or read.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::CannotRead,
     .Id = "cannot-open",
     .Severity = TSeverity::Error,
     .Message = "cannot read: ",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::OutOfMemory,
     .Id = "out-of-memory",
     .Severity = TSeverity::Error,
     .Message = "out of memory",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A map whose check needed more memory than the system gave.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::Recovery,
     .Id = "recovery",
     .Severity = TSeverity::Note,
     .Message = "",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "The check of a map stops after an error.",
     .Summary = "",
     .Lint = false},
    {.Kind = TDiagnosticKind::FirstEntity,
     .Id = "first-entity",
     .Severity = TSeverity::Warning,
     .Message = "First entity is not worldspawn",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "The first entity of the map is not worldspawn.",
     .Summary = "the first entity is not worldspawn",
     .Lint = true},
    {.Kind = TDiagnosticKind::SecondWorldspawn,
     .Id = "second-worldspawn",
     .Severity = TSeverity::Warning,
     .Message = "Worldspawn repeated in entity number : ",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A worldspawn entity after the first entity.",
     .Summary = "a later entity is worldspawn too",
     .Lint = true},
    {.Kind = TDiagnosticKind::RepeatedKey,
     .Id = "repeated-key",
     .Severity = TSeverity::Warning,
     .Message = "Key repeated : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A key that its entity already has.",
     .Summary = "a key repeated in one entity",
     .Lint = true},
    {.Kind = TDiagnosticKind::MissingTarget,
     .Id = "missing-target",
     .Severity = TSeverity::Warning,
     .Message = "Target not found : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A target that no entity of the map names as targetname.",
     .Summary = "a target that no targetname names",
     .Lint = true},
    {.Kind = TDiagnosticKind::PointsInLine,
     .Id = "points-in-line",
     .Severity = TSeverity::Warning,
     .Message = "Plane points are in a line",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A plane whose three points lie in a line, so that it has no normal.",
     .Summary = "a plane whose three points lie in a line",
     .Lint = true},
    {.Kind = TDiagnosticKind::RepeatedPlane,
     .Id = "repeated-plane",
     .Severity = TSeverity::Warning,
     .Message = "Plane repeated in brush",
     .MessageEnd = "",
     .ClassicMessage = "",
     .Description = "A plane that its brush already has.",
     .Summary = "the same plane twice in one brush",
     .Lint = true},
    {.Kind = TDiagnosticKind::LongTextureName,
     .Id = "long-texture-name",
     .Severity = TSeverity::Warning,
     .Message = "Texture name too long : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A texture name longer than the name field of WAD and BSP files.",
     .Summary = "a texture name too long for a WAD or BSP file",
     .Lint = true},
    {.Kind = TDiagnosticKind::UndefinedClass,
     .Id = "undefined-class",
     .Severity = TSeverity::Warning,
     .Message = "Classname not defined : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A classname that the entity definitions do not define.",
     .Summary = "a classname that the --defs files do not define",
     .Lint = true},
    {.Kind = TDiagnosticKind::PointEntityBrushes,
     .Id = "point-entity-brushes",
     .Severity = TSeverity::Warning,
     .Message = "Point entity with brushes : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A point entity with brushes.",
     .Summary = "a point class (by --defs) with brushes",
     .Lint = true},
    {.Kind = TDiagnosticKind::SolidEntityEmpty,
     .Id = "solid-entity-empty",
     .Severity = TSeverity::Warning,
     .Message = "Solid entity without brushes : '",
     .MessageEnd = QuotedMessageEnd,
     .ClassicMessage = "",
     .Description = "A solid entity without brushes.",
     .Summary = "a solid class (by --defs) without brushes",
     .Lint = true},
};

// The lookup by kind indexes the table: each row stands at its kind's place.
consteval bool RowsAreInTheKindsOrder() {
    if (std::size(DiagnosticRows) != static_cast<std::size_t>(LastDiagnosticKind) + 1) {
        return false;
    }
    for (std::size_t row = 0; row < std::size(DiagnosticRows); ++row) {
        if (static_cast<std::size_t>(DiagnosticRows[row].Kind) != row) {
            return false;
        }
    }
    return true;
}
static_assert(RowsAreInTheKindsOrder(), "DiagnosticRows must hold one row per kind, in order");

constexpr const TDiagnosticRow& DiagnosticRowOf(TDiagnosticKind kind) {
    return DiagnosticRows[static_cast<std::size_t>(kind)];
}

// The kind's message, or the text before its variable part.
constexpr std::string_view MessageOf(TDiagnosticKind kind) {
    return DiagnosticRowOf(kind).Message;
}

// The kinds of the checks beyond the grammar, in the order of their rows.
inline constexpr std::size_t LintKindCount = [] {
    std::size_t count = 0;
    for (const TDiagnosticRow& row : DiagnosticRows) {
        count += row.Lint ? 1 : 0;
    }
    return count;
}();
inline constexpr std::array<TDiagnosticKind, LintKindCount> LintKinds = [] {
    std::array<TDiagnosticKind, LintKindCount> kinds{};
    std::size_t next = 0;
    for (const TDiagnosticRow& row : DiagnosticRows) {
        if (row.Lint) {
            kinds[next++] = row.Kind;
        }
    }
    return kinds;
}();

// The rule id of a kind, as SARIF logs and JSON objects name it.
std::string_view RuleId(TDiagnosticKind kind);

// Whether the kind is one of the checks beyond the grammar, which a user may
// turn off by its rule id and whose lines and objects name that id.
bool IsLintRule(TDiagnosticKind kind);

// The check beyond the grammar whose rule id this is; none for any other
// text.
std::optional<TDiagnosticKind> LintRuleOf(std::string_view ruleId);

// Whether the row gives a rule of its own to the SARIF log's list of rules:
// the other rows cite the rule of an earlier row.
constexpr bool HeadsRule(const TDiagnosticRow& row) {
    return !row.Description.empty();
}

} // namespace kestrelx
