/*
 * Builds a warning's message from its kind's row and sends it to the sink with a place resolved
 * beforehand by PlaceAt, so that a check can hold the place and report later.
 */
#include "lint/lint_reporter.h"

#include "diagnostics/diagnostic_sink.h"

#include <utility>

namespace kestrelx {

TLintReporter::TLintReporter(TLexicalAnalyser& lexer, TDiagnosticSink& sink)
    : Reading(lexer), Sink(sink), LinesOfWarnings(sink.LinesOfWarningsWanted()) {}

TKeptPlace TLintReporter::PlaceAt(std::int64_t mark) {
    const TLexicalAnalyser::TTokenStart start = Reading.StartAt(mark);
    TKeptPlace kept{{start.Line, start.Column, start.Line, start.Column}, {}};
    // Computed only when the sink asked for it at construction; otherwise the field keeps its
    // default.
    if (LinesOfWarnings) {
        kept.Place.CodePointColumn = Reading.CodePointColumnAt(mark);
    }
    return kept;
}

void TLintReporter::Report(TDiagnosticKind kind, const TKeptPlace& where) {
    Send(kind, std::string(MessageOf(kind)), where);
}

void TLintReporter::Report(TDiagnosticKind kind, std::string_view text, const TKeptPlace& where) {
    const TDiagnosticRow& row = DiagnosticRowOf(kind);
    // The row's text is copied, since the variable part and the end are appended to it.
    std::string message(row.Message);
    message.append(text);
    message.append(row.MessageEnd);
    Send(kind, std::move(message), where);
}

void TLintReporter::Send(TDiagnosticKind kind, std::string message, const TKeptPlace& where) {
    Sink.Report({kind, TSeverity::Warning, std::move(message), {}, where.Place, where.Excerpt});
}

} // namespace kestrelx
