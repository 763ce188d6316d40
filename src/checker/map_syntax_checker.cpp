#include "checker/map_syntax_checker.h"

#include "catalogue/wad_entry_checker.h"
#include "checker/syntax_error.h"
#include "common/text_format.h"
#include "diagnostics/diagnostic_sink.h"
#include "lexer/lexical_analyser.h"
#include "lexer/number_rule.h"
#include "lexer/quoted_text.h"
#include "lint/map_lint.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kestrelx {

namespace {

constexpr std::string_view UnableToRecover = "Unable to recover";
constexpr std::string_view LoopDetected = "Possible loop detected. Stopping";
constexpr std::string_view MapContinuesText = MessageOf(TDiagnosticKind::MapContinues);
constexpr std::string_view ClassnameNotFound = MessageOf(TDiagnosticKind::NoClassname);
constexpr std::string_view TextureNotFound = MessageOf(TDiagnosticKind::TextureNotFound);

// What each expectation names in its error, and the symbol it expected
// where that is no byte. A number's error names nothing.
constexpr std::string_view StartingEntity = "Starting entity.";
constexpr std::string_view EndingEntity = "Ending entity.";
constexpr std::string_view StartingKey = "Starting key.";
constexpr std::string_view EndingKey = "Ending key.";
constexpr std::string_view StartingValue = "Starting value.";
constexpr std::string_view EndingValue = "Ending value.";
constexpr std::string_view EndingBrush = "Ending brush.";
constexpr std::string_view StartingPoint = "Starting point.";
constexpr std::string_view EndingPoint = "Ending point.";
constexpr std::string_view StartingAxis = "Starting texture axis.";
constexpr std::string_view EndingAxis = "Ending texture axis.";
constexpr std::string_view NumberWhat;
constexpr std::string_view NumExpected = "<Num>";
constexpr std::string_view KeyExpected = "<Key>";
constexpr std::string_view ValueExpected = "<Value>";

constexpr std::string_view ClassnameKey = "\"classname\"";
constexpr std::string_view WadKey = "\"wad\"";
constexpr std::string_view DoubleQuote = "\"";
// Editors write a cleared field of a modern map as the empty value.
constexpr std::string_view EmptyValue = "\"\"";
// A modern map's "wad" value may list several files.
constexpr char WadFileSeparator = ';';

// An excerpt shows at most this many characters before the marked one, and
// this many characters in all.
constexpr std::int64_t ExcerptLead = 30;
constexpr std::size_t ExcerptWidth = 50;
constexpr std::string_view ExcerptMarker = "===>";

// A brush error caught after this many errors is taken for a recovery that
// keeps failing.
constexpr std::int64_t LoopLimit = 20;

// A brush has four planes or more.
constexpr int MinimumPlanes = 4;

// The most tokens that a plane accepts in a row without a test: the two
// flags, and the texture, which stands between two tests.
constexpr std::size_t UntestedTokensInARow = 2;
static_assert(UntestedTokensInARow < TLexicalAnalyser::LookaheadSentinels);

// Every byte value, each the text of the byte that an expectation names in
// its error: a text of the byte's own would keep the byte in memory before
// every test of a token, in case the test failed.
constexpr std::array<char, 256> EveryByteValue = [] {
    std::array<char, 256> bytes{};
    for (std::size_t value = 0; value < bytes.size(); ++value) {
        bytes[value] = static_cast<char>(value);
    }
    return bytes;
}();

std::string_view ByteText(char byte) {
    return {&EveryByteValue[static_cast<unsigned char>(byte)], 1};
}

} // namespace

// The operations of a plane run some twenty times for each plane of the map:
// they are built into their callers, so that the cursor stays in registers
// from one token to the next.
#define KESTRELX_PLANE_OPERATION [[gnu::always_inline]] inline

TMapSyntaxChecker::TMapSyntaxChecker(TLexicalAnalyser& lexer, TWadEntryChecker* wadChecker,
                                     TDiagnosticSink& sink, TCheckSettings settings)
    : Lexer(lexer), WadChecker(wadChecker), TextureCatalogue(wadChecker), Sink(sink),
      Dialect(settings.Dialect), ToolRun(settings.ToolRun),
      Lint(settings.ToolRun ? settings.Lint : nullptr), Reached(lexer.FirstToken()) {
    // A rendering that counts columns in characters needs them on lines of
    // any length.
    if (Sink.LinesOfWarningsWanted()) {
        Lexer.CountCodePoints();
    }
}

// The reading is chosen once for the map, so that no token asks its dialect
// or whether the checks beyond the grammar run.
void TMapSyntaxChecker::Check() {
    Warnings = Errors = Entities = Brushes = Planes = 0;
    const bool modern = Dialect == TMapDialect::Modern;
    if (Lint != nullptr) {
        modern ? CheckIn<TReading{TMapDialect::Modern, true}>()
               : CheckIn<TReading{TMapDialect::Classic, true}>();
    } else {
        modern ? CheckIn<TReading{TMapDialect::Modern, false}>()
               : CheckIn<TReading{TMapDialect::Classic, false}>();
    }
}

template <TMapSyntaxChecker::TReading Reading> void TMapSyntaxChecker::CheckIn() {
    TTokenCursor tokens = Lexer.FirstToken();
    try {
        Map<Reading>(tokens);
        Reached = tokens;
    } catch (const ESyntaxError&) {
        ReportPendingError();
    }
}

std::int64_t TMapSyntaxChecker::LineNumber() const {
    return Lexer.LineNumber(Reached);
}

// --- The grammar -----------------------------------------------------------

template <TMapSyntaxChecker::TReading Reading> void TMapSyntaxChecker::Map(TTokenCursor& tokens) {
    Entity<Reading>(tokens);
    Entity_List<Reading>(tokens);
    if constexpr (Reading.Linted) {
        Lint->MapEnd();
    }
    if (!Lexer.Token(tokens).empty()) {
        // The classic summary reports it; nothing after the last entity is
        // examined.
        MapContinues = true;
        ++Warnings;
        if (ToolRun) {
            Sink.Report({TDiagnosticKind::MapContinues,
                         TSeverity::Warning,
                         std::string(MapContinuesText),
                         {},
                         CurrentPlace(tokens),
                         {}});
        }
    }
}

template <TMapSyntaxChecker::TReading Reading>
void TMapSyntaxChecker::Entity_List(TTokenCursor& tokens) {
    while (TokenIs(tokens, '{')) {
        Entity<Reading>(tokens);
    }
}

template <TMapSyntaxChecker::TReading Reading>
void TMapSyntaxChecker::Entity(TTokenCursor& tokens) {
    ClassnameSeen = false;
    if (ToolRun && TokenIs(tokens, '{')) {
        EntityPlace = CurrentStart(tokens);
        EntityExcerpt = Sink.LinesOfWarningsWanted() ? TokenLineExcerpt(tokens) : std::string();
        if constexpr (Reading.Linted) {
            Lint->EntityBegin(EntityPlace, EntityExcerpt);
        }
    }
    ExpectFatal(tokens, StartingEntity, '{');
    Key_Value_List<Reading>(tokens);
    if (!ClassnameSeen) {
        WarnOfNoClassname(tokens);
    }
    Brush_List<Reading>(tokens);
    ExpectFatal(tokens, EndingEntity, '}');
    if constexpr (Reading.Linted) {
        Lint->EntityEnd();
    }
    ++Entities;
}

// A tool run places it at the entity's "{"; the classic line keeps the place
// the check has reached.
void TMapSyntaxChecker::WarnOfNoClassname(TTokenCursor tokens) {
    TDiagnosticPlace place = CurrentPlace(tokens);
    std::string excerpt;
    if (ToolRun) {
        const TDiagnosticPlace reached = place;
        place = EntityPlace;
        place.ClassicLine = reached.ClassicLine;
        place.ClassicColumn = reached.ClassicColumn;
        excerpt = EntityExcerpt;
    }
    Warning(TDiagnosticKind::NoClassname,
            std::string(ClassnameNotFound) + std::to_string(Entities + 1), place,
            std::move(excerpt));
}

template <TMapSyntaxChecker::TReading Reading>
void TMapSyntaxChecker::Key_Value_List(TTokenCursor& tokens) {
    for (std::string_view key = Lexer.Token(tokens); key.size() >= 2 && key.front() == '"';
         key = Lexer.Token(tokens)) {
        const TKeyKind kind = Key<Reading>(tokens);
        if (kind == TKeyKind::ClassName) {
            ClassnameSeen = true;
        }
        if (kind == TKeyKind::Wad && WadChecker != nullptr) {
            WadValue<Reading>(tokens);
        } else {
            Value<Reading>(tokens);
        }
    }
}

template <TMapSyntaxChecker::TReading Reading>
TMapSyntaxChecker::TKeyKind TMapSyntaxChecker::Key(TTokenCursor& tokens) {
    const std::string_view key = Lexer.Token(tokens);
    if (key.size() <= 2) {
        RaiseFatalError(tokens, StartingKey, KeyExpected);
    }
    if (key.back() != '"') {
        RaiseFatalError(tokens, EndingKey, DoubleQuote);
    }
    const TKeyKind kind = key == ClassnameKey ? TKeyKind::ClassName
                          : key == WadKey     ? TKeyKind::Wad
                                              : TKeyKind::Other;
    if constexpr (Reading.Linted) {
        Lint->KeyRead(key, Lexer.Mark(tokens));
    }
    Lexer.NextToken(tokens);
    return kind;
}

template <TMapSyntaxChecker::TReading Reading> void TMapSyntaxChecker::Value(TTokenCursor& tokens) {
    const std::string_view value = Lexer.Token(tokens);
    if (Reading.Dialect != TMapDialect::Modern || value != EmptyValue) {
        if (value.size() <= 2) {
            RaiseFatalError(tokens, StartingValue, ValueExpected);
        }
        if (value.front() != '"') {
            RaiseFatalError(tokens, StartingValue, DoubleQuote);
        }
        if (value.back() != '"') {
            RaiseFatalError(tokens, EndingValue, DoubleQuote);
        }
    }
    if constexpr (Reading.Linted) {
        Lint->ValueRead(value, Lexer.Mark(tokens));
    }
    Lexer.NextToken(tokens);
}

// The value of a "wad" key names the WAD files of the map, each handed to
// the catalogue once the token after the value has been read.
template <TMapSyntaxChecker::TReading Reading>
void TMapSyntaxChecker::WadValue(TTokenCursor& tokens) {
    WadText.assign(Lexer.Token(tokens));
    if (ToolRun) {
        WadPlace = CurrentPlace(tokens);
        WadExcerpt = TokenLineExcerpt(tokens);
    }
    Value<Reading>(tokens);
    const std::string_view fileName = Unquoted(WadText);
    if constexpr (Reading.Dialect == TMapDialect::Modern) {
        AddWadFiles(fileName);
    } else {
        AddWadFile(fileName);
    }
}

// The value of a modern map's "wad" key lists file names separated by ";",
// each used as written; the empty ones name nothing.
void TMapSyntaxChecker::AddWadFiles(std::string_view fileNames) {
    for (std::size_t start = 0; start <= fileNames.size();) {
        const std::size_t end = std::min(fileNames.find(WadFileSeparator, start), fileNames.size());
        if (end > start) {
            AddWadFile(fileNames.substr(start, end - start));
        }
        start = end + 1;
    }
}

// In a tool run, a WAD file that is not found or cannot be read leaves the
// textures of the rest of the map unchecked: their absence would say
// nothing.
void TMapSyntaxChecker::AddWadFile(std::string_view fileName) {
    if (!ToolRun) {
        WadChecker->AddWadFile(fileName);
    } else if (!WadChecker->AddWadFile(fileName, WadPlace, WadExcerpt)) {
        TextureCatalogue = nullptr;
    }
}

template <TMapSyntaxChecker::TReading Reading>
void TMapSyntaxChecker::Brush_List(TTokenCursor& tokens) {
    while (TokenIs(tokens, '{')) {
        try {
            tokens = Brush<Reading>(tokens);
        } catch (const ESyntaxError&) {
            if constexpr (Reading.Linted) {
                Lint->BrushBroken();
            }
            // A recovery that keeps failing would report the same brush forever.
            if (Errors > LoopLimit) {
                RaiseEndOfCheck(Reached, LoopDetected);
            }
            tokens = Reached;
            SkipTo(tokens, '}');
            Lexer.NextToken(tokens);
            ReportPendingError();
        }
    }
}

// The cursor is the brush's own value, so that it stays in registers through
// the loop of the planes; an error leaves its place in Reached.
template <TMapSyntaxChecker::TReading Reading>
[[gnu::noinline]] TTokenCursor TMapSyntaxChecker::Brush(TTokenCursor tokens) {
    if constexpr (Reading.Linted) {
        Lint->BrushBegin();
    }
    Lexer.NextToken(tokens);
    Plane_List<Reading>(tokens);
    Expect(tokens, EndingBrush, '}');
    ++Brushes;
    if constexpr (Reading.Linted) {
        Lint->BrushComplete();
    }
    return tokens;
}

// The planes of a brush: the four that it needs, then as many as follow.
// One loop, into which the grammar of a plane is built once. A plane steps
// from token to token without a look for the index's end: its tests find
// the end (TokenIs, TokenIsNum).
template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Plane_List(TTokenCursor& tokens) {
    for (int plane = 0; plane < MinimumPlanes || TokenIs(tokens, '('); ++plane) {
        Plane<Reading>(tokens);
    }
}

template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Plane(TTokenCursor& tokens) {
    // Where the points' values go: the checks beyond the grammar take them.
    [[maybe_unused]] TBrushPlanes::TPoints unread;
    double* points = unread.data();
    // A plane begins with the tokens read before it dropped, where the one
    // before has had the index go on behind them.
    TTokenCursor plane = tokens;
    if (plane.PastIndex()) [[unlikely]] {
        plane = Lexer.IndexUpTo(plane);
    }
    if constexpr (Reading.Linted) {
        points = Lint->PlaneBegin(Lexer.Mark(plane)).data();
    }
    Point<Reading>(plane, points);
    Point<Reading>(plane, points + 3);
    Point<Reading>(plane, points + 6);
    Texture<Reading>(plane);
    Alignment<Reading>(plane);
    Flag(plane);
    Flag(plane);
    Surface<Reading>(plane);
    tokens = plane;
    ++Planes;
    if constexpr (Reading.Linted) {
        Lint->PlaneComplete();
    }
}

template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Point(TTokenCursor& tokens, double* coordinates) {
    ExpectInPlane(tokens, StartingPoint, '(');
    Coordinate<Reading>(tokens, coordinates[0]);
    Coordinate<Reading>(tokens, coordinates[1]);
    Coordinate<Reading>(tokens, coordinates[2]);
    ExpectInPlane(tokens, EndingPoint, ')');
}

// A number of a point; its value is taken while its text is at hand, as the
// reading may move the text on. Short digits, the numbers of most maps, are
// numbers in either dialect and are read without the number rule's test.
template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Coordinate(TTokenCursor& tokens,
                                                            [[maybe_unused]] double& value) {
    if constexpr (Reading.Linted) {
        // Digits that a word holds are a number in either dialect.
        static_assert(!FitsDigitsWord(LongestUnlimitedDigits + 1));
        const std::size_t length = Lexer.TokenLength(tokens);
        if (Lexer.Class(tokens) == TTokenClass::Digits && FitsDigitsWord(length)) [[likely]] {
            value = DigitsValue(Lexer.FirstEightBytes(tokens), length);
            tokens.Skip();
            return;
        }
    }
    if (!TokenIsNum<Reading.Dialect>(tokens)) {
        RaiseError(tokens.At, tokens.Last, NumberWhat, NumExpected);
    }
    if constexpr (Reading.Linted) {
        value = NumberValue(Lexer.Token(tokens));
    }
    tokens.Skip();
}

// The texture's offsets and rotation; a modern map may give two texture axes
// (Valve 220) in place of the offsets.
template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Alignment(TTokenCursor& tokens) {
    // A bracket is of class Other: the class, which the number after asks
    // too, passes over the numbers of the offsets at once.
    if (Reading.Dialect == TMapDialect::Modern && Lexer.Class(tokens) >= TTokenClass::Other &&
        TokenIs(tokens, '[')) {
        Axis<Reading>(tokens);
        Axis<Reading>(tokens);
        Num<Reading>(tokens);
    } else {
        Num<Reading>(tokens);
        Num<Reading>(tokens);
        Num<Reading>(tokens);
    }
}

template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Axis(TTokenCursor& tokens) {
    ExpectInPlane(tokens, StartingAxis, '[');
    Num<Reading>(tokens);
    Num<Reading>(tokens);
    Num<Reading>(tokens);
    Num<Reading>(tokens);
    ExpectInPlane(tokens, EndingAxis, ']');
}

// Quake 2's content flags, surface flags and value, which a modern map may
// give after the flags.
template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Surface(TTokenCursor& tokens) {
    if (Reading.Dialect == TMapDialect::Modern && TokenIsNum<Reading.Dialect>(tokens)) {
        if constexpr (Reading.Linted) {
            Lint->SurfaceNumbersBegin();
        }
        Num<Reading>(tokens);
        Num<Reading>(tokens);
        Num<Reading>(tokens);
    }
}

// Any token is a texture; its text is read only where the checks beyond the
// grammar or the catalogue want it.
template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Texture(TTokenCursor& tokens) {
    if (Reading.Linted || TextureCatalogue != nullptr) {
        IndexToken(tokens);
        if constexpr (Reading.Linted) {
            Lint->TextureRead(Lexer.Token(tokens), Lexer.Mark(tokens));
        }
        if (TextureCatalogue != nullptr) {
            LookUpTexture(tokens);
        }
    }
    tokens.Skip();
}

void TMapSyntaxChecker::LookUpTexture(TTokenCursor tokens) {
    const std::string_view texture = Lexer.Token(tokens);
    if (!IsTextureKnown(texture)) {
        Warning(TDiagnosticKind::TextureNotFound,
                std::string(TextureNotFound) + std::string(texture) + "'", tokens);
    }
}

bool TMapSyntaxChecker::AskCatalogueAbout(std::string_view name) {
    AssignLowered(LoweredTexture, name);
    const bool known = TextureCatalogue->IsTextureKnown(LoweredTexture);
    TexturesAnswered.Keep(name);
    return known;
}

KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Flag(TTokenCursor& tokens) {
    tokens.Skip();
}

template <TMapSyntaxChecker::TReading Reading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Num(TTokenCursor& tokens) {
    if (!TokenIsNum<Reading.Dialect>(tokens)) {
        RaiseError(tokens.At, tokens.Last, NumberWhat, NumExpected);
    }
    tokens.Skip();
}

// --- Tests of tokens ---------------------------------------------------------

// A test that fails on a lookahead sentinel has the index read up to the
// token that the cursor stands for, and asks again.
// The cursor's place stays, so that the grammar of a plane steps on from it
// by counts that the compiler knows.
KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::FailsInIndex(TTokenCursor& tokens) {
    if (!tokens.PastIndex()) [[likely]] {
        return true;
    }
    tokens.Last = Lexer.IndexAhead(tokens.At);
    return false;
}

// A token is read only once the index holds it.
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::IndexToken(TTokenCursor& tokens) {
    if (tokens.PastIndex()) [[unlikely]] {
        tokens.Last = Lexer.IndexAhead(tokens.At);
    }
}

KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::TokenIs(TTokenCursor& tokens, char expected) {
    if (Lexer.TokenIsByte(tokens, expected)) {
        return true;
    }
    return !FailsInIndex(tokens) && Lexer.TokenIsByte(tokens, expected);
}

template <TMapDialect NumberDialect>
KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::TokenIsNum(TTokenCursor& tokens) {
    if (IsNum<NumberDialect>(tokens)) {
        return true;
    }
    return !FailsInIndex(tokens) && IsNum<NumberDialect>(tokens);
}

template <TMapDialect NumberDialect>
KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::IsNum(TTokenCursor tokens) const {
    return IsNumber<NumberDialect>(
        Lexer.Class(tokens), [this, tokens] { return Lexer.FirstByte(tokens); },
        [this, tokens] { return Lexer.Token(tokens); });
}

// --- Expectations and errors -------------------------------------------------

void TMapSyntaxChecker::Expect(TTokenCursor& tokens, std::string_view what, char expected) {
    if (!TokenIs(tokens, expected)) {
        RaiseError(tokens.At, tokens.Last, what, ByteText(expected));
    }
    Lexer.NextToken(tokens);
}

KESTRELX_PLANE_OPERATION void
TMapSyntaxChecker::ExpectInPlane(TTokenCursor& tokens, std::string_view what, char expected) {
    if (!TokenIs(tokens, expected)) {
        RaiseError(tokens.At, tokens.Last, what, ByteText(expected));
    }
    tokens.Skip();
}

void TMapSyntaxChecker::ExpectFatal(TTokenCursor& tokens, std::string_view what, char expected) {
    if (!TokenIs(tokens, expected)) {
        RaiseFatalError(tokens, what, ByteText(expected));
    }
    Lexer.NextToken(tokens);
}

void TMapSyntaxChecker::RaiseError(const std::uint32_t* at, const std::uint32_t* last,
                                   std::string_view what, std::string_view expected) {
    const TTokenCursor tokens{at, last};
    ComposeError(tokens, what, expected);
    Reached = tokens;
    PendingNote.clear();
    throw ESyntaxError();
}

void TMapSyntaxChecker::RaiseFatalError(TTokenCursor tokens, std::string_view what,
                                        std::string_view expected) {
    ComposeError(tokens, what, expected);
    RaiseEndOfCheck(tokens, UnableToRecover);
}

// Ends the check after the pending error, with the note that tells why.
void TMapSyntaxChecker::RaiseEndOfCheck(TTokenCursor tokens, std::string_view note) {
    Reached = tokens;
    PendingNote.assign(note);
    throw ESyntaxError();
}

void TMapSyntaxChecker::ComposeError(TTokenCursor tokens, std::string_view what,
                                     std::string_view expected) {
    ++Errors;
    PendingError.Place = CurrentPlace(tokens);
    std::string& message = PendingError.Message;
    message.assign(what);
    message.append(" '");
    message.append(expected);
    message.append("' expected but '");
    message.append(Lexer.Token(tokens));
    message.append("' found.");
    PendingError.Excerpt.clear();
    switch (Sink.ExcerptWanted()) {
    case TExcerptKind::Classic:
        if (PendingError.Place->ClassicColumn != 0) {
            PendingError.Excerpt = ClassicExcerpt(tokens, PendingError.Place->ClassicColumn);
        }
        break;
    case TExcerptKind::WholeLine:
        PendingError.Excerpt = TokenLineExcerpt(tokens);
        break;
    case TExcerptKind::None:
        break;
    }
}

void TMapSyntaxChecker::ReportPendingError() {
    Sink.Report(PendingError);
    if (!PendingNote.empty()) {
        Sink.Report({TDiagnosticKind::Recovery, TSeverity::Note, PendingNote, {}, {}, {}});
        PendingNote.clear();
    }
}

void TMapSyntaxChecker::SkipTo(TTokenCursor& tokens, char text) {
    // The skip looks at nothing but the token texts: nesting is not counted.
    while (!TokenIs(tokens, text)) {
        Lexer.NextToken(tokens);
        if (Lexer.Token(tokens).empty()) {
            RaiseEndOfCheck(tokens, UnableToRecover);
        }
    }
}

void TMapSyntaxChecker::Warning(TDiagnosticKind kind, std::string_view text, TTokenCursor tokens) {
    Warning(kind, text, CurrentPlace(tokens),
            Sink.LinesOfWarningsWanted() ? TokenLineExcerpt(tokens) : std::string());
}

void TMapSyntaxChecker::Warning(TDiagnosticKind kind, std::string_view text,
                                const TDiagnosticPlace& place, std::string excerpt) {
    Sink.Report({kind, TSeverity::Warning, std::string(text), {}, place, std::move(excerpt)});
    ++Warnings;
}

// --- Places ------------------------------------------------------------------

// The classic messages judge a token once the reading has passed it: a
// token that ended its line is shown at column 0, and any other at the place
// where the reading went on less its length and one.
TDiagnosticPlace TMapSyntaxChecker::CurrentPlace(TTokenCursor tokens) const {
    // A tool run shows no classic place, which may need the first byte of
    // the next line: on a pipe, that may be long in coming.
    if (ToolRun) {
        return CurrentStart(tokens);
    }
    const TLexicalAnalyser::TTokenPlace place = Lexer.Place(tokens);
    TDiagnosticPlace result{place.Line, place.Column, place.Line, 0};
    if (Sink.LinesOfWarningsWanted()) {
        result.CodePointColumn = Lexer.CodePointColumnAt(Lexer.Mark(tokens));
    }
    if (!place.NextLineBegun) {
        const std::int64_t column = place.Column + place.Consumed;
        const std::int64_t start =
            column - 1 - static_cast<std::int64_t>(Lexer.Token(tokens).size());
        result.ClassicColumn = start < 0 ? column - 1 : start;
    }
    return result;
}

TDiagnosticPlace TMapSyntaxChecker::CurrentStart(TTokenCursor tokens) const {
    const TLexicalAnalyser::TTokenStart start = Lexer.Start(tokens);
    TDiagnosticPlace result{start.Line, start.Column, start.Line, start.Column};
    if (Sink.LinesOfWarningsWanted()) {
        result.CodePointColumn = Lexer.CodePointColumnAt(Lexer.Mark(tokens));
    }
    return result;
}

// The token's whole line, when the sink shows it and it is short enough to
// show.
std::string TMapSyntaxChecker::TokenLineExcerpt(TTokenCursor tokens) const {
    if (Sink.ExcerptWanted() != TExcerptKind::WholeLine) {
        return {};
    }
    return Lexer.WholeLine(tokens, MaximumExcerptLine).value_or(std::string());
}

std::string TMapSyntaxChecker::ClassicExcerpt(TTokenCursor tokens, std::int64_t column) const {
    std::int64_t marker = column;
    std::size_t from = 0;
    if (column > ExcerptLead) {
        from = static_cast<std::size_t>(column - ExcerptLead - 1);
        marker = ExcerptLead + 1;
    }
    std::string excerpt = Lexer.LineBytes(tokens, from, ExcerptWidth);
    const auto at = std::min(static_cast<std::size_t>(marker - 1), excerpt.size());
    excerpt.insert(at, ExcerptMarker);
    return excerpt;
}

} // namespace kestrelx
