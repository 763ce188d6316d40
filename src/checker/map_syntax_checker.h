// Checks the tokens of one map against the map grammar by recursive descent,
// one operation per grammar symbol, counting what it completes and writing
// every warning and error as it goes. An error inside a brush is written once
// the brush has been skipped, and the check goes on with the next brush.
//
// The grammar owns one cursor over the token index of the reading
// (TTokenCursor), which its operations pass on; it never goes back.
// Positions are asked for only when a message is written.
#pragma once

#include "checker/texture_memo.h"
#include "common/map_dialect.h"
#include "diagnostics/diagnostic.h"
#include "lexer/token_cursor.h"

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
    // The line of the token at which the check stopped: after a check that
    // read the whole map, the number of its lines.
    std::int64_t LineNumber() const;

    // Counts are 64 bits wide so that no map, however large, can wrap them.
    std::int64_t Entities = 0;
    std::int64_t Brushes = 0;
    std::int64_t Planes = 0;
    bool MapContinues = false;
    std::int64_t Errors = 0;
    std::int64_t Warnings = 0;

private:
    enum class TKeyKind { ClassName, Wad, Other };

    // How a map is read: in its dialect, and with the checks beyond the
    // grammar, which take the planes' points and textures, or without them,
    // which costs nothing more per plane. Chosen once per map, so that no
    // token asks either again.
    struct TReading {
        TMapDialect Dialect;
        bool Linted;
    };
    template <TReading Reading> void CheckIn();

    // The grammar.
    template <TReading Reading> void Map(TTokenCursor& tokens);
    template <TReading Reading> void Entity_List(TTokenCursor& tokens);
    template <TReading Reading> void Entity(TTokenCursor& tokens);
    void WarnOfNoClassname(TTokenCursor tokens);
    template <TReading Reading> void Key_Value_List(TTokenCursor& tokens);
    template <TReading Reading> TKeyKind Key(TTokenCursor& tokens);
    template <TReading Reading> void Value(TTokenCursor& tokens);
    template <TReading Reading> void WadValue(TTokenCursor& tokens);
    template <TReading Reading> void Brush_List(TTokenCursor& tokens);
    template <TReading Reading> TTokenCursor Brush(TTokenCursor tokens);
    template <TReading Reading> void Plane_List(TTokenCursor& tokens);
    template <TReading Reading> void Plane(TTokenCursor& tokens);
    template <TReading Reading> void Point(TTokenCursor& tokens, double* coordinates);
    template <TReading Reading> void Coordinate(TTokenCursor& tokens, double& value);
    template <TReading Reading> void Texture(TTokenCursor& tokens);
    template <TReading Reading> void Alignment(TTokenCursor& tokens);
    template <TReading Reading> void Axis(TTokenCursor& tokens);
    template <TReading Reading> void Surface(TTokenCursor& tokens);
    void Flag(TTokenCursor& tokens);
    template <TReading Reading> void Num(TTokenCursor& tokens);

    // Textures and WAD files.
    void LookUpTexture(TTokenCursor tokens);
    bool IsTextureKnown(std::string_view name) {
        return TexturesAnswered.Holds(name) || AskCatalogueAbout(name);
    }
    bool AskCatalogueAbout(std::string_view name);
    void AddWadFiles(std::string_view fileNames);
    void AddWadFile(std::string_view fileName);

    // Tests of the token at the cursor, which see past the index's end.
    bool FailsInIndex(TTokenCursor& tokens);
    void IndexToken(TTokenCursor& tokens);
    bool TokenIs(TTokenCursor& tokens, char expected);
    template <TMapDialect NumberDialect> bool TokenIsNum(TTokenCursor& tokens);
    template <TMapDialect NumberDialect> bool IsNum(TTokenCursor tokens) const;

    // Expectations and errors. An error leaves the place of its token in
    // Reached, where the recovery goes on.
    void Expect(TTokenCursor& tokens, std::string_view what, char expected);
    void ExpectInPlane(TTokenCursor& tokens, std::string_view what, char expected);
    void ExpectFatal(TTokenCursor& tokens, std::string_view what, char expected);
    [[noreturn]] [[gnu::noinline]] void RaiseError(const std::uint32_t* at,
                                                   const std::uint32_t* last, std::string_view what,
                                                   std::string_view expected);
    [[noreturn]] void RaiseFatalError(TTokenCursor tokens, std::string_view what,
                                      std::string_view expected);
    [[noreturn]] void RaiseEndOfCheck(TTokenCursor tokens, std::string_view note);
    void ComposeError(TTokenCursor tokens, std::string_view what, std::string_view expected);
    void ReportPendingError();
    void SkipTo(TTokenCursor& tokens, char text);
    void Warning(TDiagnosticKind kind, std::string_view text, TTokenCursor tokens);
    void Warning(TDiagnosticKind kind, std::string_view text, const TDiagnosticPlace& place,
                 std::string excerpt);

    // Where the token at the cursor stands: the place of its first byte,
    // and the place that the classic messages have always shown (column 0
    // for a token that ended its line, one early for a quoted token).
    TDiagnosticPlace CurrentPlace(TTokenCursor tokens) const;
    // Where the token begins, for a place that no classic message shows:
    // without the look past the token that the classic column needs.
    TDiagnosticPlace CurrentStart(TTokenCursor tokens) const;
    std::string ClassicExcerpt(TTokenCursor tokens, std::int64_t column) const;
    std::string TokenLineExcerpt(TTokenCursor tokens) const;

    TLexicalAnalyser& Lexer;
    TWadEntryChecker* WadChecker;
    // The catalogue that texture names are looked up in: the WadChecker, but
    // none once a tool run has met trouble with a WAD file of the map.
    TWadEntryChecker* TextureCatalogue;
    TDiagnosticSink& Sink;
    TMapDialect Dialect;
    bool ToolRun;
    TMapLint* Lint;

    // The working state of one check. An error is composed when it is
    // raised, and reported once the recovery has passed the broken brush,
    // with the note that ends the check after it, if any.
    TTokenCursor Reached;
    TDiagnostic PendingError;
    std::string PendingNote;
    TDiagnosticPlace EntityPlace;
    TDiagnosticPlace WadPlace;
    std::string WadExcerpt;
    std::string EntityExcerpt;
    bool ClassnameSeen = false;
    std::string WadText;
    std::string LoweredTexture;
    TTextureMemo TexturesAnswered;
};

} // namespace kestrelx
