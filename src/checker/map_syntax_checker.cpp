#include "checker/map_syntax_checker.h"

#include "catalogue/wad_entry_checker.h"
#include "checker/integer_text.h"
#include "checker/syntax_error.h"
#include "common/line_writer.h"
#include "common/text_format.h"
#include "lexer/lexical_analyser.h"

#include <algorithm>
#include <cstddef>

namespace kestrelx {

namespace {

constexpr std::string_view ErrorPrefix = "***Error at : ";
constexpr std::string_view WarningPrefix = " Warning at : ";
constexpr std::string_view UnableToRecover = "***Unable to recover";
constexpr std::string_view LoopDetected = "***Possible loop detected. Stopping";
constexpr std::string_view ClassnameNotFound = "Classname not found in entity number : ";
constexpr std::string_view TextureNotFound = "Texture not found : '";

constexpr std::string_view ClassnameKey = "\"classname\"";
constexpr std::string_view WadKey = "\"wad\"";
constexpr std::string_view DoubleQuote = "\"";
// Editors write a cleared field of a modern map as the empty value.
constexpr std::string_view EmptyValue = "\"\"";
// A modern map's "wad" value may list several files.
constexpr char WadFileSeparator = ';';

// The position text: the line in a field of 5, the column in a field of 3.
constexpr std::size_t LineFieldWidth = 5;
constexpr std::size_t ColumnFieldWidth = 3;

// An excerpt shows at most this many characters before the marked one, and
// this many characters in all.
constexpr std::int64_t ExcerptLead = 30;
constexpr std::size_t ExcerptWidth = 50;
constexpr std::string_view ExcerptMarker = "===>";
constexpr std::string_view ExcerptPrefix = "             \"...";
constexpr std::string_view ExcerptSuffix = " ...\"";

// A brush error caught after this many errors is taken for a recovery that
// keeps failing.
constexpr std::int64_t LoopLimit = 20;

} // namespace

TMapSyntaxChecker::TMapSyntaxChecker(TLexicalAnalyser& lexer, TWadEntryChecker* wadChecker,
                                     bool quoteLines, TLineWriter& output, bool modernMaps)
    : Lexer(lexer), WadChecker(wadChecker), QuoteLines(quoteLines), Output(output),
      ModernMaps(modernMaps) {
    Lexer.NextToken();
}

void TMapSyntaxChecker::Check() {
    Warnings = Errors = Entities = Brushes = Planes = 0;
    try {
        Map();
    } catch (const ESyntaxError& error) {
        Output.WriteLine(error.Message());
    }
}

// --- The grammar -----------------------------------------------------------

void TMapSyntaxChecker::Map() {
    Entity();
    Entity_List();
    if (!Token().empty()) {
        // The summary reports it; nothing after the last entity is examined.
        MapContinues = true;
        ++Warnings;
    }
}

void TMapSyntaxChecker::Entity_List() {
    while (TokenIs("{")) {
        Entity();
    }
}

void TMapSyntaxChecker::Entity() {
    ClassnameSeen = false;
    ExpectFatal("Starting entity.", "{");
    Key_Value_List();
    if (!ClassnameSeen) {
        Warning(std::string(ClassnameNotFound) + std::to_string(Entities + 1));
    }
    Brush_List();
    ExpectFatal("Ending entity.", "}");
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
            Value();
            // The file name is the text between the quotes.
            const std::string_view fileName =
                std::string_view(WadValue).substr(1, WadValue.size() - 2);
            if (ModernMaps) {
                AddWadFiles(fileName);
            } else {
                WadChecker->AddWadFile(fileName);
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
    NextToken();
    return kind;
}

// The value of a modern map's "wad" key lists file names separated by ";",
// each used as written; the empty ones name nothing.
void TMapSyntaxChecker::AddWadFiles(std::string_view fileNames) {
    for (std::size_t start = 0; start <= fileNames.size();) {
        const std::size_t end = std::min(fileNames.find(WadFileSeparator, start), fileNames.size());
        if (end > start) {
            WadChecker->AddWadFile(fileNames.substr(start, end - start));
        }
        start = end + 1;
    }
}

void TMapSyntaxChecker::Value() {
    if (ModernMaps && TokenIs(EmptyValue)) {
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
    NextToken();
}

void TMapSyntaxChecker::Brush_List() {
    while (TokenIs("{")) {
        if (ReadBrushesLineWise()) {
            continue;
        }
        try {
            Brush();
        } catch (const ESyntaxError& error) {
            // A recovery that keeps failing would report the same brush forever.
            if (Errors > LoopLimit) {
                throw ESyntaxError(error.Message() + std::string(LineEnd) +
                                   std::string(LoopDetected));
            }
            SkipTo("}");
            NextToken();
            Output.WriteLine(error.Message());
        }
    }
}

// Brushes as map editors write them are read a line at a time, and the lexer
// then goes on at the last line read, a brace. What the line-wise reading
// does not recognise is left to Brush, which sees it whole.
bool TMapSyntaxChecker::ReadBrushesLineWise() {
    if (!ReadsLineWise) {
        return false;
    }
    TLineWiseReader reader(Lexer.LinesHeld(), ModernMaps ? TLineWiseReader::TMapDialect::Modern
                                                         : TLineWiseReader::TMapDialect::Classic);
    bool brushEnded = false;
    while (reader.BrushBody(LineWiseTextures)) {
        for (const TLineWiseReader::TPlaneTexture& texture : LineWiseTextures) {
            AcceptTexture(texture);
        }
        AcceptPlanes(LineWiseTextures.size());
        AcceptBrush();
        brushEnded = true;
        if (!reader.BrushStart()) {
            break;
        }
        brushEnded = false;
    }
    if (reader.LinesRead() == 0) {
        return false;
    }
    Lexer.ResumeAtLine(reader.LastLineBegin(), reader.LastLineNumber());
    NextToken();
    if (brushEnded) {
        // Past the brush's "}", as Brush leaves it; otherwise the current
        // token is the "{" of the next brush.
        NextToken();
    }
    return true;
}

void TMapSyntaxChecker::Brush() {
    NextToken();
    for (int plane = 0; plane < 4; ++plane) {
        Plane();
    }
    Plane_List();
    Expect("Ending brush.", "}");
    AcceptBrush();
}

void TMapSyntaxChecker::Plane_List() {
    while (TokenIs("(")) {
        Plane();
    }
}

void TMapSyntaxChecker::Plane() {
    Point();
    Point();
    Point();
    Texture();
    Alignment();
    Flag();
    Flag();
    Surface();
    AcceptPlanes(1);
}

void TMapSyntaxChecker::Point() {
    Expect("Starting point.", "(");
    Num();
    Num();
    Num();
    Expect("Ending point.", ")");
}

// The texture's offsets and rotation; a modern map may give two texture axes
// (Valve 220) in place of the offsets.
void TMapSyntaxChecker::Alignment() {
    if (ModernMaps && TokenIs("[")) {
        Axis();
        Axis();
        Num();
    } else {
        Num();
        Num();
        Num();
    }
}

void TMapSyntaxChecker::Axis() {
    Expect("Starting texture axis.", "[");
    Num();
    Num();
    Num();
    Num();
    Expect("Ending texture axis.", "]");
}

// Quake 2's content flags, surface flags and value, which a modern map may
// give after the flags.
void TMapSyntaxChecker::Surface() {
    if (ModernMaps && TokenIsNum()) {
        Num();
        Num();
        Num();
    }
}

void TMapSyntaxChecker::Texture() {
    AcceptTexture({Token(), Lexer.LineNumber(), TokenColumn()});
    NextToken();
}

void TMapSyntaxChecker::WarnTextureNotFound(const TLineWiseReader::TPlaneTexture& texture) {
    WarningAt(texture.Line, texture.Column,
              std::string(TextureNotFound) + std::string(texture.Name) + "'");
}

bool TMapSyntaxChecker::AskCatalogueAbout(std::string_view name) {
    AssignLowered(LoweredTexture, name);
    const bool known = WadChecker->IsTextureKnown(LoweredTexture);
    TexturesAnswered.Keep(name);
    return known;
}

void TMapSyntaxChecker::Flag() {
    NextToken();
}

void TMapSyntaxChecker::Num() {
    if (!TokenIsNum()) {
        RaiseError("", "<Num>");
    }
    NextToken();
}

bool TMapSyntaxChecker::TokenIsNum() const {
    return IsIntegerText(Token()) || (ModernMaps && IsDecimalText(Token()));
}

// --- Reading and raising ---------------------------------------------------

std::string_view TMapSyntaxChecker::Token() const {
    return Lexer.Token();
}

void TMapSyntaxChecker::NextToken() {
    Lexer.NextToken();
}

void TMapSyntaxChecker::Expect(std::string_view what, std::string_view expected) {
    if (!TokenIs(expected)) {
        RaiseError(what, expected);
    }
    NextToken();
}

void TMapSyntaxChecker::ExpectFatal(std::string_view what, std::string_view expected) {
    if (!TokenIs(expected)) {
        RaiseFatalError(what, expected);
    }
    NextToken();
}

void TMapSyntaxChecker::RaiseError(std::string_view what, std::string_view expected) {
    ComposeError(what, expected);
    throw ESyntaxError(ErrorMessage);
}

void TMapSyntaxChecker::RaiseFatalError(std::string_view what, std::string_view expected) {
    ComposeError(what, expected);
    ErrorMessage.append(LineEnd);
    ErrorMessage.append(UnableToRecover);
    throw ESyntaxError(ErrorMessage);
}

void TMapSyntaxChecker::ComposeError(std::string_view what, std::string_view expected) {
    ++Errors;
    ErrorMessage.assign(ErrorPrefix);
    ErrorMessage.append(PositionText());
    ErrorMessage.append(", ");
    ErrorMessage.append(what);
    ErrorMessage.append(" '");
    ErrorMessage.append(expected);
    ErrorMessage.append("' expected but '");
    ErrorMessage.append(Token());
    ErrorMessage.append("' found.");
    const std::int64_t column = TokenColumn();
    if (QuoteLines && column != 0) {
        ErrorMessage.append(LineEnd);
        ErrorMessage.append(ExcerptPrefix);
        ErrorMessage.append(LineExcerpt(column));
        ErrorMessage.append(ExcerptSuffix);
    }
}

void TMapSyntaxChecker::SkipTo(std::string_view text) {
    // The skip looks at nothing but the token texts: nesting is not counted.
    while (!TokenIs(text)) {
        if (Lexer.NextToken().empty()) {
            throw ESyntaxError(ErrorMessage + std::string(LineEnd) + std::string(UnableToRecover));
        }
    }
}

void TMapSyntaxChecker::Warning(std::string_view text) {
    WarningAt(Lexer.LineNumber(), TokenColumn(), text);
}

void TMapSyntaxChecker::WarningAt(std::int64_t line, std::int64_t column, std::string_view text) {
    std::string warning(WarningPrefix);
    warning.append(PositionText(line, column));
    warning.append(", ");
    warning.append(text);
    Output.WriteLine(warning);
    ++Warnings;
}

// A token that has run to the end of its line leaves the lexer on the next
// line already; it is then shown at column 0, without an excerpt.
std::int64_t TMapSyntaxChecker::TokenColumn() const {
    const std::int64_t column = Lexer.Column();
    const std::int64_t start = column - 1 - static_cast<std::int64_t>(Token().size());
    return start < 0 ? column - 1 : start;
}

std::string TMapSyntaxChecker::PositionText() const {
    return PositionText(Lexer.LineNumber(), TokenColumn());
}

std::string TMapSyntaxChecker::PositionText(std::int64_t line, std::int64_t column) {
    return RightAligned(line, LineFieldWidth) + "," + RightAligned(column, ColumnFieldWidth);
}

std::string TMapSyntaxChecker::LineExcerpt(std::int64_t column) const {
    std::string_view text = Lexer.Line();
    std::int64_t marker = column;
    if (column > ExcerptLead) {
        const auto from = static_cast<std::size_t>(column - ExcerptLead - 1);
        text = text.substr(std::min(from, text.size()));
        marker = ExcerptLead + 1;
    }
    std::string excerpt(text.substr(0, ExcerptWidth));
    const auto at = std::min(static_cast<std::size_t>(marker - 1), excerpt.size());
    excerpt.insert(at, ExcerptMarker);
    return excerpt;
}

} // namespace kestrelx
