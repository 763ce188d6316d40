#include "checker/map_syntax_checker.h"

#include "catalogue/wad_entry_checker.h"
#include "checker/integer_text.h"
#include "checker/syntax_error.h"
#include "common/text_format.h"
#include "diagnostics/diagnostic_sink.h"
#include "lexer/lexical_analyser.h"
#include "lint/map_lint.h"
#include "lint/number_value.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace kestrelx {

namespace {

constexpr std::string_view UnableToRecover = "Unable to recover";
constexpr std::string_view LoopDetected = "Possible loop detected. Stopping";
constexpr std::string_view MapContinuesText = MessageOf(TDiagnosticKind::MapContinues);
constexpr std::string_view ClassnameNotFound = MessageOf(TDiagnosticKind::NoClassname);
constexpr std::string_view TextureNotFound = MessageOf(TDiagnosticKind::TextureNotFound);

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

// Digits of fewer bytes than this, sign included, are within every limit of
// integer text.
constexpr std::size_t ShortestLimitedDigits = 10;

// A brush has four planes or more.
constexpr int MinimumPlanes = 4;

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

// The most tokens that the grammar of a plane reads, with the one after it
// that the plane list looks at: three points of five, the texture, and
// either three numbers or two texture axes of six and a number, two flags,
// and in a modern map three surface numbers.
template <TMapDialect Dialect>
constexpr std::size_t PlaneTokensAhead = Dialect == TMapDialect::Modern
                                             ? 3 * 5 + 1 + (2 * 6 + 1) + 2 + 3 + 1
                                             : 3 * 5 + 1 + 3 + 2 + 1;

// The tokens of a plane that the index may not hold yet, read by the
// lexer's own cursor, which looks for the index's end at each token: the
// same operations as those of THeldTokens.
class TLexerTokens {
public:
    explicit TLexerTokens(TLexicalAnalyser& lexer) : Lexer(lexer) {}
    std::string_view Token() const { return Lexer.Token(); }
    TTokenClass Class() const { return Lexer.Class(); }
    std::size_t TokenLength() const { return Lexer.TokenLength(); }
    std::uint64_t FirstEightBytes() const { return Lexer.FirstEightBytes(); }
    char FirstByte() const { return Lexer.FirstByte(); }
    bool TokenIsByte(char byte) const { return Lexer.TokenIsByte(byte); }
    void NextToken() { Lexer.NextToken(); }
    void Leave() const {}
    void Resume() {}

private:
    TLexicalAnalyser& Lexer;
};

} // namespace

// The operations of a plane run some twenty times for each plane of the map:
// they are built into their callers, so that the grammar keeps the reading's
// place in registers from one token to the next.
#define KESTRELX_PLANE_OPERATION [[gnu::always_inline]] inline

// How a plane is read, and the cursor over its tokens: the lexer's own
// (TLexerTokens) or one that the plane keeps (THeldTokens), which hands its
// place back to the lexer before anything else asks the lexer.
template <bool LintedPlane, TMapDialect PlaneDialect, bool TokensHeld>
struct TMapSyntaxChecker::TPlaneReading {
    static constexpr bool Linted = LintedPlane;
    static constexpr TMapDialect Dialect = PlaneDialect;
    using TTokens = std::conditional_t<TokensHeld, TLexicalAnalyser::THeldTokens, TLexerTokens>;
    TTokens Tokens;
};

TMapSyntaxChecker::TMapSyntaxChecker(TLexicalAnalyser& lexer, TWadEntryChecker* wadChecker,
                                     TDiagnosticSink& sink, TCheckSettings settings)
    : Lexer(lexer), WadChecker(wadChecker), TextureCatalogue(wadChecker), Sink(sink),
      Modern(settings.Dialect == TMapDialect::Modern), ToolRun(settings.ToolRun),
      Lint(settings.ToolRun ? settings.Lint : nullptr) {
    // A rendering that counts columns in characters needs them on lines of
    // any length.
    if (Sink.LinesOfWarningsWanted()) {
        Lexer.CountCodePoints();
    }
}

void TMapSyntaxChecker::Check() {
    Warnings = Errors = Entities = Brushes = Planes = 0;
    try {
        Map();
    } catch (const ESyntaxError&) {
        ReportPendingError();
    }
}

// --- The grammar -----------------------------------------------------------

void TMapSyntaxChecker::Map() {
    Entity();
    Entity_List();
    if (Lint != nullptr) {
        Lint->MapEnd();
    }
    if (!Token().empty()) {
        // The classic summary reports it; nothing after the last entity is
        // examined.
        MapContinues = true;
        ++Warnings;
        if (ToolRun) {
            Sink.Report({TDiagnosticKind::MapContinues,
                         TSeverity::Warning,
                         std::string(MapContinuesText),
                         {},
                         CurrentPlace(),
                         {}});
        }
    }
}

void TMapSyntaxChecker::Entity_List() {
    while (TokenIs('{')) {
        Entity();
    }
}

void TMapSyntaxChecker::Entity() {
    ClassnameSeen = false;
    if (ToolRun && TokenIs('{')) {
        EntityPlace = CurrentStart();
        EntityExcerpt = Sink.LinesOfWarningsWanted() ? TokenLineExcerpt() : std::string();
        if (Lint != nullptr) {
            Lint->EntityBegin(EntityPlace, EntityExcerpt);
        }
    }
    ExpectFatal("Starting entity.", '{');
    Key_Value_List();
    if (!ClassnameSeen) {
        TDiagnosticPlace place = CurrentPlace();
        std::string excerpt;
        // A tool run places it at the entity's "{"; the classic line keeps
        // the place the check has reached.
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
    Brush_List();
    ExpectFatal("Ending entity.", '}');
    if (Lint != nullptr) {
        Lint->EntityEnd();
    }
    ++Entities;
}

void TMapSyntaxChecker::Key_Value_List() {
    while (Token().size() >= 2 && Token().front() == '"') {
        const TKeyKind kind = Key();
        if (kind == TKeyKind::ClassName) {
            ClassnameSeen = true;
        }
        if (kind == TKeyKind::Wad && WadChecker != nullptr) {
            WadValue.assign(Token());
            if (ToolRun) {
                WadPlace = CurrentPlace();
                WadExcerpt = TokenLineExcerpt();
            }
            Value();
            // The file name is the text between the quotes.
            const std::string_view fileName =
                std::string_view(WadValue).substr(1, WadValue.size() - 2);
            if (Modern) {
                AddWadFiles(fileName);
            } else {
                AddWadFile(fileName);
            }
        } else {
            Value();
        }
    }
}

TMapSyntaxChecker::TKeyKind TMapSyntaxChecker::Key() {
    if (Token().size() <= 2) {
        RaiseFatalError("Starting key.", "<Key>");
    }
    if (Token().back() != '"') {
        RaiseFatalError("Ending key.", DoubleQuote);
    }
    const TKeyKind kind = TokenIs(ClassnameKey) ? TKeyKind::ClassName
                          : TokenIs(WadKey)     ? TKeyKind::Wad
                                                : TKeyKind::Other;
    if (Lint != nullptr) {
        Lint->KeyRead();
    }
    NextToken();
    return kind;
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

void TMapSyntaxChecker::Value() {
    if (Modern && TokenIs(EmptyValue)) {
        if (Lint != nullptr) {
            Lint->ValueRead();
        }
        NextToken();
        return;
    }
    if (Token().size() <= 2) {
        RaiseFatalError("Starting value.", "<Value>");
    }
    if (Token().front() != '"') {
        RaiseFatalError("Starting value.", DoubleQuote);
    }
    if (Token().back() != '"') {
        RaiseFatalError("Ending value.", DoubleQuote);
    }
    if (Lint != nullptr) {
        Lint->ValueRead();
    }
    NextToken();
}

void TMapSyntaxChecker::Brush_List() {
    while (TokenIs('{')) {
        try {
            BrushOfItsReading();
        } catch (const ESyntaxError&) {
            if (Lint != nullptr) {
                Lint->BrushBroken();
            }
            // A recovery that keeps failing would report the same brush forever.
            if (Errors > LoopLimit) {
                RaiseEndOfCheck(LoopDetected);
            }
            SkipTo('}');
            NextToken();
            ReportPendingError();
        }
    }
}

// The reading of a brush is chosen once for it, so that the grammar of its
// planes is built for each dialect and for the checks beyond the grammar or
// none, and tests neither per token.
void TMapSyntaxChecker::BrushOfItsReading() {
    if (Lint != nullptr) {
        Modern ? Brush<true, TMapDialect::Modern>() : Brush<true, TMapDialect::Classic>();
    } else {
        Modern ? Brush<false, TMapDialect::Modern>() : Brush<false, TMapDialect::Classic>();
    }
}

template <bool Linted, TMapDialect Dialect> void TMapSyntaxChecker::Brush() {
    if constexpr (Linted) {
        Lint->BrushBegin();
    }
    NextToken();
    Plane_List<Linted, Dialect>();
    Expect("Ending brush.", '}');
    ++Brushes;
    if constexpr (Linted) {
        Lint->BrushComplete();
    }
}

// The planes of a brush: the four that it needs, then as many as follow.
// One loop, into which the grammar of a plane is built once.
template <bool Linted, TMapDialect Dialect> void TMapSyntaxChecker::Plane_List() {
    for (int plane = 0; plane < MinimumPlanes || TokenIs('('); ++plane) {
        PlaneOfItsReading<Linted, Dialect>();
    }
}

// A plane whose tokens the index holds is read from token to token without
// a look for the index's end; one that would need a read (the reading may
// not wait for a pipe's writer before it has to) is read as any tokens are,
// out of the loop of the planes.
template <bool Linted, TMapDialect Dialect>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::PlaneOfItsReading() {
    if (Lexer.KeepTokensAhead(PlaneTokensAhead<Dialect>)) [[likely]] {
        Plane<TPlaneReading<Linted, Dialect, true>>();
    } else {
        PlaneNotHeld<Linted, Dialect>();
    }
}

template <bool Linted, TMapDialect Dialect> void TMapSyntaxChecker::PlaneNotHeld() {
    Plane<TPlaneReading<Linted, Dialect, false>>();
}

template <typename TReading> KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Plane() {
    // Where the points' values go: the checks beyond the grammar take them.
    [[maybe_unused]] TBrushPlanes::TPoints unread;
    double* points = unread.data();
    if constexpr (TReading::Linted) {
        points = Lint->PlaneBegin().data();
    }
    TReading reading{typename TReading::TTokens(Lexer)};
    Point(reading, points);
    Point(reading, points + 3);
    Point(reading, points + 6);
    Texture(reading);
    Alignment(reading);
    Flag(reading);
    Flag(reading);
    Surface(reading);
    reading.Tokens.Leave();
    ++Planes;
    if constexpr (TReading::Linted) {
        Lint->PlaneComplete();
    }
}

template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Point(TReading& reading, double* coordinates) {
    ExpectIn(reading, "Starting point.", '(');
    Coordinate(reading, coordinates[0]);
    Coordinate(reading, coordinates[1]);
    Coordinate(reading, coordinates[2]);
    ExpectIn(reading, "Ending point.", ')');
}

// A number of a point; its value is taken while its text is at hand, as the
// reading may move the text on. Short digits, the numbers of most maps, are
// numbers in either dialect and are read without the number rule's test.
template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Coordinate(TReading& reading,
                                                            [[maybe_unused]] double& value) {
    auto& tokens = reading.Tokens;
    if constexpr (TReading::Linted) {
        static_assert(!FitsDigitsWord(ShortestLimitedDigits));
        const std::size_t length = tokens.TokenLength();
        if (tokens.Class() == TTokenClass::Digits && FitsDigitsWord(length)) [[likely]] {
            value = DigitsValue(tokens.FirstEightBytes(), length);
            tokens.NextToken();
            return;
        }
    }
    if (!TokenIsNum<TReading::Dialect>(tokens)) {
        RaisePlaneError(reading, "", "<Num>");
    }
    if constexpr (TReading::Linted) {
        value = NumberValue(tokens.Token());
    }
    tokens.NextToken();
}

// The texture's offsets and rotation; a modern map may give two texture axes
// (Valve 220) in place of the offsets.
template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Alignment(TReading& reading) {
    if (TReading::Dialect == TMapDialect::Modern && reading.Tokens.TokenIsByte('[')) {
        Axis(reading);
        Axis(reading);
        Num(reading);
    } else {
        Num(reading);
        Num(reading);
        Num(reading);
    }
}

template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Axis(TReading& reading) {
    ExpectIn(reading, "Starting texture axis.", '[');
    Num(reading);
    Num(reading);
    Num(reading);
    Num(reading);
    ExpectIn(reading, "Ending texture axis.", ']');
}

// Quake 2's content flags, surface flags and value, which a modern map may
// give after the flags.
template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Surface(TReading& reading) {
    if (TReading::Dialect == TMapDialect::Modern && TokenIsNum<TReading::Dialect>(reading.Tokens)) {
        if constexpr (TReading::Linted) {
            Lint->SurfaceNumbersBegin();
        }
        Num(reading);
        Num(reading);
        Num(reading);
    }
}

// The checks beyond the grammar and the catalogue ask the lexer of the
// texture, and may have it read on.
template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Texture(TReading& reading) {
    if (TReading::Linted || TextureCatalogue != nullptr) {
        reading.Tokens.Leave();
        if constexpr (TReading::Linted) {
            Lint->TextureRead();
        }
        if (TextureCatalogue != nullptr) {
            LookUpTexture();
        }
        reading.Tokens.Resume();
    }
    reading.Tokens.NextToken();
}

void TMapSyntaxChecker::LookUpTexture() {
    if (!IsTextureKnown(Token())) {
        Warning(TDiagnosticKind::TextureNotFound,
                std::string(TextureNotFound) + std::string(Token()) + "'");
    }
}

bool TMapSyntaxChecker::AskCatalogueAbout(std::string_view name) {
    AssignLowered(LoweredTexture, name);
    const bool known = TextureCatalogue->IsTextureKnown(LoweredTexture);
    TexturesAnswered.Keep(name);
    return known;
}

template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Flag(TReading& reading) {
    reading.Tokens.NextToken();
}

template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::Num(TReading& reading) {
    if (!TokenIsNum<TReading::Dialect>(reading.Tokens)) {
        RaisePlaneError(reading, "", "<Num>");
    }
    reading.Tokens.NextToken();
}

// The class decides the usual numbers before their text is looked at.
template <TMapDialect Dialect, typename TTokens>
KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::TokenIsNum(const TTokens& tokens) {
    constexpr bool ModernDialect = Dialect == TMapDialect::Modern;
    const TTokenClass tokenClass = tokens.Class();
    if (ModernDialect
            ? tokenClass <= TTokenClass::Decimal
            : tokenClass == TTokenClass::Digits && tokens.TokenLength() < ShortestLimitedDigits) {
        return true;
    }
    if constexpr (ModernDialect) {
        // Of the other classes only "$" text is a number: the token after a
        // plane's flags, a bracket mostly, is told at once.
        if (tokenClass >= TTokenClass::Other &&
            (tokenClass != TTokenClass::Other || tokens.FirstByte() != '$')) {
            return false;
        }
    }
    return ModernDialect ? IsModernNumber(tokens.Token(), tokenClass)
                         : IsClassicNumber(tokens.Token(), tokenClass);
}

// --- Reading and raising ---------------------------------------------------

KESTRELX_PLANE_OPERATION std::string_view TMapSyntaxChecker::Token() const {
    return Lexer.Token();
}

void TMapSyntaxChecker::NextToken() {
    Lexer.NextToken();
}

KESTRELX_PLANE_OPERATION bool TMapSyntaxChecker::TokenIs(char expected) const {
    return Lexer.TokenIsByte(expected);
}

void TMapSyntaxChecker::Expect(std::string_view what, char expected) {
    if (!TokenIs(expected)) {
        RaiseError(what, ByteText(expected));
    }
    NextToken();
}

template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::ExpectIn(TReading& reading, std::string_view what,
                                                          char expected) {
    if (!reading.Tokens.TokenIsByte(expected)) {
        RaisePlaneError(reading, what, ByteText(expected));
    }
    reading.Tokens.NextToken();
}

void TMapSyntaxChecker::ExpectFatal(std::string_view what, char expected) {
    if (!TokenIs(expected)) {
        RaiseFatalError(what, ByteText(expected));
    }
    NextToken();
}

void TMapSyntaxChecker::RaiseError(std::string_view what, std::string_view expected) {
    ComposeError(what, expected);
    PendingNote.clear();
    throw ESyntaxError();
}

// The lexer's place is the plane's where the error is composed. Built in,
// so that the reading of the plane keeps its cursor in a register.
template <typename TReading>
KESTRELX_PLANE_OPERATION void TMapSyntaxChecker::RaisePlaneError(const TReading& reading,
                                                                 std::string_view what,
                                                                 std::string_view expected) {
    reading.Tokens.Leave();
    RaiseError(what, expected);
}

void TMapSyntaxChecker::RaiseFatalError(std::string_view what, std::string_view expected) {
    ComposeError(what, expected);
    RaiseEndOfCheck(UnableToRecover);
}

// Ends the check after the pending error, with the note that tells why.
void TMapSyntaxChecker::RaiseEndOfCheck(std::string_view note) {
    PendingNote.assign(note);
    throw ESyntaxError();
}

void TMapSyntaxChecker::ComposeError(std::string_view what, std::string_view expected) {
    ++Errors;
    PendingError.Place = CurrentPlace();
    std::string& message = PendingError.Message;
    message.assign(what);
    message.append(" '");
    message.append(expected);
    message.append("' expected but '");
    message.append(Token());
    message.append("' found.");
    PendingError.Excerpt.clear();
    switch (Sink.ExcerptWanted()) {
    case TExcerptKind::Classic:
        if (PendingError.Place->ClassicColumn != 0) {
            PendingError.Excerpt = ClassicExcerpt(PendingError.Place->ClassicColumn);
        }
        break;
    case TExcerptKind::WholeLine:
        PendingError.Excerpt = TokenLineExcerpt();
        break;
    case TExcerptKind::None:
        break;
    }
}

// The current token's whole line, when the sink shows it and it is short
// enough to show.
std::string TMapSyntaxChecker::TokenLineExcerpt() const {
    if (Sink.ExcerptWanted() != TExcerptKind::WholeLine) {
        return {};
    }
    return Lexer.WholeLine(MaximumExcerptLine).value_or(std::string());
}

void TMapSyntaxChecker::ReportPendingError() {
    Sink.Report(PendingError);
    if (!PendingNote.empty()) {
        Sink.Report({TDiagnosticKind::Recovery, TSeverity::Note, PendingNote, {}, {}, {}});
        PendingNote.clear();
    }
}

void TMapSyntaxChecker::SkipTo(char text) {
    // The skip looks at nothing but the token texts: nesting is not counted.
    while (!TokenIs(text)) {
        NextToken();
        if (Token().empty()) {
            RaiseEndOfCheck(UnableToRecover);
        }
    }
}

void TMapSyntaxChecker::Warning(TDiagnosticKind kind, std::string_view text) {
    Warning(kind, text, CurrentPlace(), WarningExcerpt());
}

void TMapSyntaxChecker::Warning(TDiagnosticKind kind, std::string_view text,
                                const TDiagnosticPlace& place, std::string excerpt) {
    Sink.Report({kind, TSeverity::Warning, std::string(text), {}, place, std::move(excerpt)});
    ++Warnings;
}

std::string TMapSyntaxChecker::WarningExcerpt() const {
    return Sink.LinesOfWarningsWanted() ? TokenLineExcerpt() : std::string();
}

// The classic messages judge a token once the reading has passed it: a
// token that ended its line is shown at column 0, and any other at the place
// where the reading went on less its length and one.
TDiagnosticPlace TMapSyntaxChecker::CurrentPlace() const {
    const TLexicalAnalyser::TTokenPlace place = Lexer.Place();
    TDiagnosticPlace result{place.Line, place.Column, place.Line, 0};
    if (Sink.LinesOfWarningsWanted()) {
        result.CodePointColumn = Lexer.CodePointColumn();
    }
    if (!place.NextLineBegun) {
        const std::int64_t column = place.Column + place.Consumed;
        const std::int64_t start = column - 1 - static_cast<std::int64_t>(Token().size());
        result.ClassicColumn = start < 0 ? column - 1 : start;
    }
    return result;
}

TDiagnosticPlace TMapSyntaxChecker::CurrentStart() const {
    const TLexicalAnalyser::TTokenStart start = Lexer.Start();
    TDiagnosticPlace result{start.Line, start.Column, start.Line, start.Column};
    if (Sink.LinesOfWarningsWanted()) {
        result.CodePointColumn = Lexer.CodePointColumn();
    }
    return result;
}

std::string TMapSyntaxChecker::ClassicExcerpt(std::int64_t column) const {
    std::int64_t marker = column;
    std::size_t from = 0;
    if (column > ExcerptLead) {
        from = static_cast<std::size_t>(column - ExcerptLead - 1);
        marker = ExcerptLead + 1;
    }
    std::string excerpt = Lexer.LineBytes(from, ExcerptWidth);
    const auto at = std::min(static_cast<std::size_t>(marker - 1), excerpt.size());
    excerpt.insert(at, ExcerptMarker);
    return excerpt;
}

} // namespace kestrelx
