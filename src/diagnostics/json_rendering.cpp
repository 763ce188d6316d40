/*
 * Builds one JSON object per diagnostic as text and hands it to the output in a single write, line
 * end included, with the file name escaped once at construction and reused.
 */
#include "diagnostics/json_rendering.h"

#include "diagnostics/text_escapes.h"
#include "diagnostics/tool_message.h"

namespace kestrelx {

TJsonRendering::TJsonRendering(std::string fileName, TTextOutput& output) : Output(output) {
    AppendJsonString(FileString, fileName);
}

TExcerptKind TJsonRendering::ExcerptWanted() const {
    return TExcerptKind::None;
}

void TJsonRendering::Report(const TDiagnostic& diagnostic) {
    if (!IsToolDiagnostic(diagnostic.Kind)) {
        return;
    }
    std::string text = "{\"file\":";
    text += FileString;
    // Without a place both keys are left out, rather than written as 0.
    if (diagnostic.Place) {
        text += ",\"line\":";
        text += std::to_string(diagnostic.Place->Line);
        text += ",\"column\":";
        text += std::to_string(diagnostic.Place->Column);
    }
    text += ",\"severity\":\"";
    text += SeverityName(diagnostic.Severity);
    text += '"';
    // Rule ids hold only lower-case letters and hyphens, so they need no escaping, unlike the
    // message below.
    if (IsLintRule(diagnostic.Kind)) {
        text += ",\"rule\":\"";
        text += RuleId(diagnostic.Kind);
        text += '"';
    }
    text += ",\"message\":";
    AppendJsonString(text, ToolMessage(diagnostic));
    text += '}';
    text += ToolLineEnd;
    Output.Write(text);
}

} // namespace kestrelx
