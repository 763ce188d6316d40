/*
 * Turns a diagnostic into the text that the renderings print, its kind choosing the wording. Kinds
 * that concern WAD or map files get a fixed prefix joined to Message, Detail or both, while the
 * default case passes Message on without its leading spaces. The two functions that build file
 * errors put the reason in Detail, which is where ToolMessage looks for it. No state is kept
 * between calls.
 */
#include "diagnostics/tool_message.h"

#include <system_error>
#include <utility>

namespace kestrelx {

namespace {

constexpr std::string_view WadNotFoundPrefix = "WAD file not found: ";
constexpr std::string_view WadNotFoundSuffix = "; textures not checked";
constexpr std::string_view WadBrokenPrefix = "WAD file cannot be read: ";
constexpr std::string_view NotAWadPrefix = "not a WAD file: ";
constexpr std::string_view CannotOpenPrefix = "cannot open: ";
constexpr std::string_view CannotReadPrefix = "cannot read: ";
constexpr std::string_view MapContinuesMessage =
    "Map seems to continue after last brush definition.";
constexpr std::string_view DetailSeparator = ": ";

// Cuts spaces only, so a leading tab stays. A text that is empty or all spaces gives an empty
// string; substr with npos would throw.
std::string WithoutLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// Parts left out are empty views and append nothing.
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
    diagnostic.Severity = TSeverity::Error;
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
    return "error";
}

bool IsToolDiagnostic(TDiagnosticKind kind) {
    return kind != TDiagnosticKind::WadAdded;
}

std::string ToolMessage(const TDiagnostic& diagnostic) {
    switch (diagnostic.Kind) {
    case TDiagnosticKind::WadNotFound:
        return Joined(WadNotFoundPrefix, diagnostic.Message, WadNotFoundSuffix);
    case TDiagnosticKind::WadBroken:
        // Message "a.wad" with Detail "too short" gives "WAD file cannot be read: a.wad: too
        // short".
        return Joined(WadBrokenPrefix, diagnostic.Message, DetailSeparator, diagnostic.Detail);
    case TDiagnosticKind::NotAWad:
        return Joined(NotAWadPrefix, diagnostic.Message);
    case TDiagnosticKind::CannotOpen:
        return Joined(CannotOpenPrefix, diagnostic.Detail);
    case TDiagnosticKind::CannotRead:
        return Joined(CannotReadPrefix, diagnostic.Detail);
    case TDiagnosticKind::MapContinues:
        return std::string(MapContinuesMessage);
    // WadAdded would land here too, though IsToolDiagnostic is false for it.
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
    // The generic category reads the number as an errno value on every platform; the system
    // category would take it for a Windows error code there.
    return std::generic_category().message(errorCode);
}

} // namespace kestrelx
