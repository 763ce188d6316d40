// The gnu format of the tool command line: one line per diagnostic, as
// compilers write them ("FILE:LINE:COL: error: MESSAGE"), so that editors'
// problem lists and grep read them without a wrapper, and under each error
// its line with a caret under the token.
#pragma once

#include "diagnostics/diagnostic_sink.h"
#include "diagnostics/text_output.h"

#include <string>

namespace kestrelx {

struct TGnuStyle {
    // The severity words and the caret in the terminal's colours.
    bool Colour = false;
    // The token's line and a caret under it after each error.
    bool Excerpts = true;
};

class TGnuRendering final : public TDiagnosticSink {
public:
    TGnuRendering(std::string fileName, TGnuStyle style, TTextOutput& output);

    TExcerptKind ExcerptWanted() const override;
    void Report(const TDiagnostic& diagnostic) override;

private:
    void AppendSeverity(std::string& text, TSeverity severity) const;
    void AppendExcerpt(std::string& text, std::string_view line, std::int64_t column) const;

    // The map's name as the lines show it, control bytes and all as "?".
    std::string ShownFileName;
    TGnuStyle Style;
    TTextOutput& Output;
};

} // namespace kestrelx
