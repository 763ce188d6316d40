// The sarif format of the tool command line: one SARIF 2.1.0 log for the
// whole run, which code hosts and editors show as annotations. The log's
// beginning comes before the first map's results and its end, with the tool
// and its rules (from the rows of diagnostics/diagnostic_kinds.h), after the
// last, so that each map's results can be written as soon as the maps before
// it are complete.
#pragma once

#include "diagnostics/diagnostic_sink.h"
#include "diagnostics/text_output.h"

#include <string>
#include <string_view>

namespace kestrelx {

// How the run whose log ends went, as far as the log's end tells it.
struct TSarifRunEnd {
    // The run stopped before it had checked every map: an invocation says
    // that it did not succeed.
    bool Interrupted = false;
    // A result cites the rule of a map whose check ran out of memory. That is
    // no check that the tool makes, so the rules name it only for such a log.
    bool CitesOutOfMemory = false;
};

// The log up to its first result.
void WriteSarifLogBeginning(TTextOutput& output);
// The log after its last result: the tool of the given version and its rules.
void WriteSarifLogEnd(TTextOutput& output, std::string_view version, TSarifRunEnd end = {});

// Writes the results of one map, each an item of the log's list of results.
class TSarifRendering final : public TDiagnosticSink {
public:
    TSarifRendering(std::string fileName, TTextOutput& output);

    TExcerptKind ExcerptWanted() const override;
    bool LinesOfWarningsWanted() const override { return true; }
    void Report(const TDiagnostic& diagnostic) override;

private:
    void AppendRegion(std::string& text, const TDiagnostic& diagnostic) const;

    // The map's name as the URI of an artifact, as a JSON string.
    std::string UriString;
    TTextOutput& Output;
};

} // namespace kestrelx
