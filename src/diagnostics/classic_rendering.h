// The classic rendering: the lines that batch files have always read, byte
// for byte. Errors begin with "***Error at : ", warnings with
// " Warning at : ", both with the classic place; the catalogue's lines name
// their file; the end of a check after an error is its own line. The summary
// is the driver's, so the warning that the map goes on after its last entity
// is written there, not here.
#pragma once

#include "diagnostics/diagnostic_sink.h"

namespace kestrelx {

class TLineWriter;

class TClassicRendering : public TDiagnosticSink {
public:
    // Without quoted lines (/V), errors carry no excerpt.
    explicit TClassicRendering(TLineWriter& output, bool quoteLines = true);

    TExcerptKind ExcerptWanted() const override;
    void Report(const TDiagnostic& diagnostic) override;

private:
    void WriteError(const TDiagnostic& diagnostic);
    void WriteWarning(const TDiagnostic& diagnostic);
    static std::string PlaceText(const TDiagnosticPlace& place);

    TLineWriter& Output;
    bool QuoteLines;
};

} // namespace kestrelx
