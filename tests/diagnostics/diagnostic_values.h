// Diagnostics as the checker and the catalogue make them, built in one call
// for the tests of the renderings.
#pragma once

#include "diagnostics/diagnostic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kestrelx {

inline TDiagnosticPlace At(std::int64_t line, std::int64_t column) {
    TDiagnosticPlace place;
    place.Line = line;
    place.Column = column;
    // The classic place differs, so that a rendering that shows it is caught.
    place.ClassicLine = line + 100;
    place.ClassicColumn = column + 100;
    return place;
}

inline TDiagnostic Diagnostic(TDiagnosticKind kind, TSeverity severity, std::string message,
                              std::optional<TDiagnosticPlace> place = std::nullopt,
                              std::string excerpt = {}, std::string detail = {}) {
    TDiagnostic diagnostic;
    diagnostic.Kind = kind;
    diagnostic.Severity = severity;
    diagnostic.Message = std::move(message);
    diagnostic.Place = place;
    diagnostic.Excerpt = std::move(excerpt);
    diagnostic.Detail = std::move(detail);
    return diagnostic;
}

} // namespace kestrelx
