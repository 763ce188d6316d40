/*
 * Turns each diagnostic into classic text and passes it to the shared line writer. Report picks
 * the layout by Kind alone, and Severity and Detail are not read. Errors and warnings share the
 * place text, while notes and catalogue lines carry no place. Nothing is flushed here, so a line
 * may stay in the writer's buffer after Report returns.
 */
#include "diagnostics/classic_rendering.h"

#include "common/line_writer.h"
#include "common/text_format.h"

namespace kestrelx {

namespace {

// Both prefixes are 14 characters long, so the places of errors and warnings line up.
constexpr std::string_view ErrorPrefix = "***Error at : ";
constexpr std::string_view WarningPrefix = " Warning at : ";
constexpr std::string_view NotePrefix = "***";

// The position text: the line in a field of 5, the column in a field of 3.
constexpr std::size_t LineFieldWidth = 5;
constexpr std::size_t ColumnFieldWidth = 3;

constexpr std::string_view ExcerptPrefix = "             \"...";
constexpr std::string_view ExcerptSuffix = " ...\"";

} // namespace

// The writer is held by reference and must outlive this object.
TClassicRendering::TClassicRendering(TLineWriter& output, bool quoteLines)
    : Output(output), QuoteLines(quoteLines) {}

// WriteError tests only whether the excerpt is empty, so quoting is turned off by this answer.
TExcerptKind TClassicRendering::ExcerptWanted() const {
    return QuoteLines ? TExcerptKind::Classic : TExcerptKind::None;
}

void TClassicRendering::Report(const TDiagnostic& diagnostic) {
    switch (diagnostic.Kind) {
    case TDiagnosticKind::Syntax:
        WriteError(diagnostic);
        return;
    case TDiagnosticKind::NoClassname:
    case TDiagnosticKind::TextureNotFound:
        WriteWarning(diagnostic);
        return;
    case TDiagnosticKind::Recovery:
        Output.WriteLine(std::string(NotePrefix) + diagnostic.Message);
        return;
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::WadAdded:
    case TDiagnosticKind::NotAWad:
        // Message holds just the file name here: "a.wad" under WadAdded gives "Adding wad file :
        // a.wad".
        Output.WriteLine(std::string(DiagnosticRowOf(diagnostic.Kind).ClassicMessage) +
                         diagnostic.Message);
        return;
    case TDiagnosticKind::MapContinues:
    case TDiagnosticKind::WadBroken:
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
    case TDiagnosticKind::OutOfMemory:
        // The summary tells the first; the others end a classic run with
        // the failure report instead.
        return;
    case TDiagnosticKind::FirstEntity:
    case TDiagnosticKind::SecondWorldspawn:
    case TDiagnosticKind::RepeatedKey:
    case TDiagnosticKind::MissingTarget:
    case TDiagnosticKind::PointsInLine:
    case TDiagnosticKind::RepeatedPlane:
    case TDiagnosticKind::LongTextureName:
    case TDiagnosticKind::UndefinedClass:
    case TDiagnosticKind::PointEntityBrushes:
    case TDiagnosticKind::SolidEntityEmpty:
        // The checks beyond the grammar never run in a classic run.
        return;
    }
}

// Place must be set, as it is dereferenced unchecked. An excerpt adds a second line within the
// same text, and WriteLine ends the last one.
void TClassicRendering::WriteError(const TDiagnostic& diagnostic) {
    std::string text(ErrorPrefix);
    text.append(PlaceText(*diagnostic.Place));
    text.append(", ");
    text.append(diagnostic.Message);
    if (!diagnostic.Excerpt.empty()) {
        text.append(LineEnd);
        text.append(ExcerptPrefix);
        text.append(diagnostic.Excerpt);
        text.append(ExcerptSuffix);
    }
    Output.WriteLine(text);
}

// Needs a Place too; an excerpt, if present, is ignored.
void TClassicRendering::WriteWarning(const TDiagnostic& diagnostic) {
    std::string text(WarningPrefix);
    text.append(PlaceText(*diagnostic.Place));
    text.append(", ");
    text.append(diagnostic.Message);
    Output.WriteLine(text);
}

std::string TClassicRendering::PlaceText(const TDiagnosticPlace& place) {
    return RightAligned(place.ClassicLine, LineFieldWidth) + "," +
           RightAligned(place.ClassicColumn, ColumnFieldWidth);
}

} // namespace kestrelx
