/*
 * Builds the one-line text of a diagnostic from the row of its kind and the text the diagnostic
 * carries. FileDiagnostic stores a failure's reason in Detail, and ToolMessage reads Detail for
 * the two kinds made that way, so both sides must agree on that field. Kinds without a case of
 * their own keep their Message, less its leading spaces.
 */
#include "diagnostics/tool_message.h"

#include <system_error>
#include <utility>

namespace kestrelx {

namespace {

// Between a WAD file's name and the failure's text.
constexpr std::string_view DetailSeparator = ": ";

// Only spaces are cut, so a leading tab stays; a text of nothing but spaces becomes empty.
std::string WithoutLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// Parts left out are empty views and add nothing; the sum of the sizes is reserved first, so the
// appends need a single allocation at most.
std::string Joined(std::string_view first, std::string_view second, std::string_view third = {},
                   std::string_view fourth = {}) {
    std::string text;
    text.reserve(first.size() + second.size() + third.size() + fourth.size());
    text.append(first).append(second).append(third).append(fourth);
    return text;
}

TDiagnostic FileDiagnostic(TDiagnosticKind kind, std::string reason) {
    TDiagnostic diagnostic;
    diagnostic.Kind = kind;
    diagnostic.Severity = DiagnosticRowOf(kind).Severity;
    diagnostic.Detail = std::move(reason);
    return diagnostic;
}

} // namespace

std::string_view SeverityName(TSeverity severity) {
    switch (severity) {
    case TSeverity::Error:
        return "error";
    case TSeverity::Warning:
        return "warning";
    case TSeverity::Note:
        return "note";
    }
    // Reached only by a value outside the enumerators, which then reads as an error.
    return "error";
}

bool IsToolDiagnostic(TDiagnosticKind kind) {
    return kind != TDiagnosticKind::WadAdded;
}

std::string ToolMessage(const TDiagnostic& diagnostic) {
    const TDiagnosticRow& row = DiagnosticRowOf(diagnostic.Kind);
    switch (diagnostic.Kind) {
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::NotAWad:
        return Joined(row.Message, diagnostic.Message, row.MessageEnd);
    case TDiagnosticKind::WadBroken:
        // With Message "a.wad" and Detail "too short", the row's text is followed by "a.wad: too
        // short"; MessageEnd is not used here.
        return Joined(row.Message, diagnostic.Message, DetailSeparator, diagnostic.Detail);
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
        return Joined(row.Message, diagnostic.Detail, row.MessageEnd);
    case TDiagnosticKind::MapContinues:
        return std::string(row.Message);
    default:
        // The checker's own messages, as the classic lines write them after
        // the position and ", ".
        return WithoutLeadingBlanks(diagnostic.Message);
    }
}

TDiagnostic CannotOpenDiagnostic(std::string reason) {
    return FileDiagnostic(TDiagnosticKind::CannotOpen, std::move(reason));
}

TDiagnostic CannotReadDiagnostic(std::string reason) {
    return FileDiagnostic(TDiagnosticKind::CannotRead, std::move(reason));
}

std::string ErrorCodeText(int errorCode) {
    return std::generic_category().message(errorCode);
}

} // namespace kestrelx
