// Where the checks beyond the grammar send their warnings: each at the place
// of its token, which the lexer computes from the token's mark only when a
// warning may stand there, and with the line that the sink wants of it.
#pragma once

#include "diagnostics/diagnostic.h"
#include "lexer/lexical_analyser.h"
#include "lexer/quoted_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx {

class TDiagnosticSink;

// A place resolved while the reading still holds its bytes, for a warning
// that is written later (at the entity's end, at the map's end).
struct TKeptPlace {
    TDiagnosticPlace Place;
    std::string Excerpt;
};

class TLintReporter {
public:
    TLintReporter(TLexicalAnalyser& lexer, TDiagnosticSink& sink);

    TLexicalAnalyser& Lexer() { return Reading; }
    // The sink counts the columns of the warnings in characters.
    bool LinesWanted() const { return LinesOfWarnings; }

    // The place of the token at the mark, which the reading still holds.
    TKeptPlace PlaceAt(std::int64_t mark);
    // A warning of the kind whose message is the kind's text alone.
    void Report(TDiagnosticKind kind, const TKeptPlace& where);
    // A warning of the kind whose message is the kind's text, the variable
    // part (a name, a number) and the kind's end.
    void Report(TDiagnosticKind kind, std::string_view text, const TKeptPlace& where);

private:
    void Send(TDiagnosticKind kind, std::string message, const TKeptPlace& where);

    TLexicalAnalyser& Reading;
    TDiagnosticSink& Sink;
    bool LinesOfWarnings;
};

} // namespace kestrelx
