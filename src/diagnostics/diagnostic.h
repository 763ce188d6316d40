// A diagnostic as a value: what the checker and the catalogue find in a map,
// handed to a sink (diagnostics/diagnostic_sink.h), which renders it. The
// classic rendering writes the lines that batch files read; the renderings
// of the tool command line write one line or one object per diagnostic. Its
// kind's row (diagnostics/diagnostic_kinds.h) gives its rule and texts.
#pragma once

#include "diagnostics/diagnostic_kinds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrelx {

// Where a diagnostic stands in its map. Line and Column are where an editor
// puts its cursor: the line of the token and the 1-based byte column of its
// first byte (the opening quote of a quoted token). ClassicLine and
// ClassicColumn are the place that the classic messages have always shown
// (column 0 for a token that ended its line, a quoted token one early).
struct TDiagnosticPlace {
    std::int64_t Line = 0;
    std::int64_t Column = 0;
    std::int64_t ClassicLine = 0;
    std::int64_t ClassicColumn = 0;
    // The column counted in characters (each well-formed UTF-8 sequence
    // before the token one, each other byte one), where the sink wants it;
    // 0 where it is not known.
    std::int64_t CodePointColumn = 0;
};

struct TDiagnostic {
    TDiagnosticKind Kind = TDiagnosticKind::Syntax;
    TSeverity Severity = TSeverity::Error;
    // The text after the position, as the classic messages write it after
    // ", " (an error whose what is empty begins with a blank); for the
    // catalogue's kinds, the file name; for notes, the note's text.
    std::string Message;
    // The failure's text, ending with a period, of a WAD file that cannot
    // be read and of a map that cannot be opened or read.
    std::string Detail;
    std::optional<TDiagnosticPlace> Place;
    // The part of the token's line that the sink asked for (TExcerptKind),
    // gathered for errors, and for warnings where the sink wants their
    // lines too; empty when there is none.
    std::string Excerpt;
};

} // namespace kestrelx
