// Checks the tokens of one map against the map grammar by recursive descent,
// one operation per grammar symbol, counting what it completes and writing
// every warning and error as it goes. An error inside a brush is written once
// the brush has been skipped, and the check goes on with the next brush.
//
// The tokens come from the token index of the reading, one after the other;
// the grammar never goes back. Positions are asked for only when a message
// is written.
#pragma once

#include "checker/texture_memo.h"
#include "common/map_dialect.h"
#include "diagnostics/diagnostic.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx {

class TDiagnosticSink;
class TLexicalAnalyser;
class TMapLint;
class TWadEntryChecker;

// How a check runs: its dialect, and whether it runs for the tool command
// line, whose diagnostics stand where an editor puts its cursor (an entity's
// warnings at its "{") and whose trouble with a WAD file is a diagnostic of
// the map, after which its textures are not checked; and the checks beyond
// the grammar that a tool run makes, if any (never in a classic run).
struct TCheckSettings {
    TMapDialect Dialect = TMapDialect::Classic;
    bool ToolRun = false;
    TMapLint* Lint = nullptr;
};

class TMapSyntaxChecker {
public:
    // Without a catalogue, texture names are not looked up and "wad" keys
    // are ordinary keys. The modern dialect is the grammar as today's
    // editors write it: decimal numbers, the texture axes of Valve 220
    // planes, Quake 2's surface numbers, empty values and "wad" values that
    // list several files.
    TMapSyntaxChecker(TLexicalAnalyser& lexer, TWadEntryChecker* wadChecker, TDiagnosticSink& sink,
                      TCheckSettings settings = {});

    // Checks the whole map. Errors in the map end here; every other failure
    // passes on to the caller.
    void Check();

    // Counts are 64 bits wide so that no map, however large, can wrap them.
    std::int64_t Entities = 0;
    std::int64_t Brushes = 0;
    std::int64_t Planes = 0;
    bool MapContinues = false;
    std::int64_t Errors = 0;
    std::int64_t Warnings = 0;

private:
    enum class TKeyKind { ClassName, Wad, Other };

    // The grammar.
    void Map();
    void Entity_List();
    void Entity();
    void Key_Value_List();
    TKeyKind Key();
    void Value();
    // A brush is read in one of four ways, chosen once per brush: with the
    // checks beyond the grammar (Linted), which take the planes' points and
    // textures, or without them, which costs nothing more per plane; and in
    // its dialect, which no token then asks again.
    void Brush_List();
    void BrushOfItsReading();
    template <bool Linted, TMapDialect Dialect> void Brush();
    template <bool Linted, TMapDialect Dialect> void Plane_List();
    // A plane is read in the way of its brush, and with its tokens held in
    // the index (Held) or not, chosen once per plane: a plane whose tokens
    // the index holds goes from token to token without a look for its end,
    // through a cursor of its own that its operations pass on.
    template <bool LintedPlane, TMapDialect PlaneDialect, bool TokensHeld> struct TPlaneReading;
    template <bool Linted, TMapDialect Dialect> void PlaneOfItsReading();
    template <bool Linted, TMapDialect Dialect> [[gnu::noinline]] void PlaneNotHeld();
    template <typename TReading> void Plane();
    template <typename TReading> void Point(TReading& reading, double* coordinates);
    template <typename TReading> void Coordinate(TReading& reading, double& value);
    template <typename TReading> void Texture(TReading& reading);
    void LookUpTexture();
    template <typename TReading> void Alignment(TReading& reading);
    template <typename TReading> void Axis(TReading& reading);
    template <typename TReading> void Surface(TReading& reading);
    template <typename TReading> void Flag(TReading& reading);
    template <typename TReading> void Num(TReading& reading);
    template <TMapDialect Dialect, typename TTokens> static bool TokenIsNum(const TTokens& tokens);
    bool IsTextureKnown(std::string_view name) {
        return TexturesAnswered.Holds(name) || AskCatalogueAbout(name);
    }
    bool AskCatalogueAbout(std::string_view name);
    void AddWadFiles(std::string_view fileNames);
    void AddWadFile(std::string_view fileName);

    // Reading and raising.
    std::string_view Token() const;
    void NextToken();
    bool TokenIs(std::string_view expected) const { return Token() == expected; }
    bool TokenIs(char expected) const;
    void Expect(std::string_view what, char expected);
    template <typename TReading>
    void ExpectIn(TReading& reading, std::string_view what, char expected);
    void ExpectFatal(std::string_view what, char expected);
    [[noreturn]] void RaiseError(std::string_view what, std::string_view expected);
    template <typename TReading>
    [[noreturn]] void RaisePlaneError(const TReading& reading, std::string_view what,
                                      std::string_view expected);
    [[noreturn]] void RaiseFatalError(std::string_view what, std::string_view expected);
    [[noreturn]] void RaiseEndOfCheck(std::string_view note);
    void ComposeError(std::string_view what, std::string_view expected);
    void ReportPendingError();
    void SkipTo(char text);
    void Warning(TDiagnosticKind kind, std::string_view text);
    void Warning(TDiagnosticKind kind, std::string_view text, const TDiagnosticPlace& place,
                 std::string excerpt);
    std::string WarningExcerpt() const;

    // Where the current token stands: the place of its first byte, and the
    // place that the classic messages have always shown (column 0 for a
    // token that ended its line, one early for a quoted token).
    TDiagnosticPlace CurrentPlace() const;
    // Where the current token begins, for a place that no classic message
    // shows: without the look past the token that the classic column needs.
    TDiagnosticPlace CurrentStart() const;
    std::string ClassicExcerpt(std::int64_t column) const;
    std::string TokenLineExcerpt() const;

    TLexicalAnalyser& Lexer;
    TWadEntryChecker* WadChecker;
    // The catalogue that texture names are looked up in: the WadChecker, but
    // none once a tool run has met trouble with a WAD file of the map.
    TWadEntryChecker* TextureCatalogue;
    TDiagnosticSink& Sink;
    bool Modern;
    bool ToolRun;
    TMapLint* Lint;

    // The working state of one check. An error is composed when it is
    // raised, and reported once the recovery has passed the broken brush,
    // with the note that ends the check after it, if any.
    TDiagnostic PendingError;
    std::string PendingNote;
    TDiagnosticPlace EntityPlace;
    TDiagnosticPlace WadPlace;
    std::string WadExcerpt;
    std::string EntityExcerpt;
    bool ClassnameSeen = false;
    std::string WadValue;
    std::string LoweredTexture;
    TTextureMemo TexturesAnswered;
};

} // namespace kestrelx
