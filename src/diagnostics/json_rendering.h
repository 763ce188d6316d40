// The json format of the tool command line: JSON Lines, one compact object
// per diagnostic, for programs that read the diagnostics of many maps.
#pragma once

#include "diagnostics/diagnostic_sink.h"
#include "diagnostics/text_output.h"

#include <string>

namespace kestrelx {

class TJsonRendering final : public TDiagnosticSink {
public:
    TJsonRendering(std::string fileName, TTextOutput& output);

    TExcerptKind ExcerptWanted() const override;
    void Report(const TDiagnostic& diagnostic) override;

private:
    // The map's name as a JSON string, quotes included.
    std::string FileString;
    TTextOutput& Output;
};

} // namespace kestrelx
