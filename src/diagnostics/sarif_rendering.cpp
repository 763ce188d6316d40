/*
 * Builds one SARIF log as text in three stages that must run in order: the beginning, an item for
 * each tool diagnostic of each map, and the end. The beginning leaves the list of results open and
 * the end closes it, so the output is whole JSON only with both around the items. Nothing here
 * remembers which results were written: the rules come from the table of rows, and what the end
 * must know of the run arrives in its argument.
 */
#include "diagnostics/sarif_rendering.h"

#include "diagnostics/text_escapes.h"
#include "diagnostics/tool_message.h"

namespace kestrelx {

namespace {

constexpr std::string_view ToolName = "kestrelx";
constexpr std::string_view SchemaUri = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr std::string_view SarifVersion = "2.1.0";
// Columns count code points, as editors count the characters of a UTF-8 line.
constexpr std::string_view ColumnKind = "unicodeCodePoints";

// Each result stands on a line of its own in the log's list of results.
constexpr std::string_view ResultIndent = "        ";
constexpr std::string_view RuleIndent = "            ";

// Stops right after the "[" with no line break, because each result and the log's end begin with
// their own.
std::string LogBeginning() {
    std::string text = "{";
    text.append(ToolLineEnd).append("  \"$schema\": \"").append(SchemaUri).append("\",");
    text.append(ToolLineEnd).append("  \"version\": \"").append(SarifVersion).append("\",");
    text.append(ToolLineEnd).append("  \"runs\": [");
    text.append(ToolLineEnd).append("    {");
    text.append(ToolLineEnd).append("      \"columnKind\": \"").append(ColumnKind).append("\",");
    text.append(ToolLineEnd).append("      \"results\": [");
    return text;
}

// The rules in the order of their rows, each once.
void AppendRules(std::string& text, const TSarifRunEnd& end) {
    text.append(ToolLineEnd).append("          \"rules\": [");
    bool first = true;
    for (const TDiagnosticRow& row : DiagnosticRows) {
        if (!HeadsRule(row) ||
            (row.Kind == TDiagnosticKind::OutOfMemory && !end.CitesOutOfMemory)) {
            continue;
        }
        // The comma goes before an item, and a skipped row leaves the flag alone, so the first
        // rule written has none even when rows before it were passed over.
        text.append(first ? "" : ",").append(ToolLineEnd).append(RuleIndent);
        first = false;
        text.append("{\"id\": ");
        AppendJsonString(text, row.Id);
        text.append(", \"shortDescription\": {\"text\": ");
        AppendJsonString(text, row.Description);
        text.append("}}");
    }
    text.append(ToolLineEnd).append("          ]");
}

// With no results the list closes as an empty one, since this text starts with a line break and
// "]" and needs no item before it.
std::string LogEnd(std::string_view version, const TSarifRunEnd& end) {
    std::string text(ToolLineEnd);
    text.append("      ],");
    if (end.Interrupted) {
        text.append(ToolLineEnd).append("      \"invocations\": [");
        text.append(ToolLineEnd).append("        {\"executionSuccessful\": false}");
        text.append(ToolLineEnd).append("      ],");
    }
    text.append(ToolLineEnd).append("      \"tool\": {");
    text.append(ToolLineEnd).append("        \"driver\": {");
    text.append(ToolLineEnd).append("          \"name\": ");
    AppendJsonString(text, ToolName);
    text.append(",").append(ToolLineEnd).append("          \"version\": ");
    AppendJsonString(text, version);
    text.append(",");
    AppendRules(text, end);
    text.append(ToolLineEnd).append("        }");
    text.append(ToolLineEnd).append("      }");
    text.append(ToolLineEnd).append("    }");
    text.append(ToolLineEnd).append("  ]");
    text.append(ToolLineEnd).append("}").append(ToolLineEnd);
    return text;
}

} // namespace

void WriteSarifLogBeginning(TTextOutput& output) {
    output.Write(LogBeginning());
}

void WriteSarifLogEnd(TTextOutput& output, std::string_view version, TSarifRunEnd end) {
    output.Write(LogEnd(version, end));
}

TSarifRendering::TSarifRendering(std::string fileName, TTextOutput& output) : Output(output) {
    AppendJsonString(UriString, ArtifactUri(fileName));
}

// The column of a result counts code points, and so needs the bytes of the
// line before the token.
TExcerptKind TSarifRendering::ExcerptWanted() const {
    return TExcerptKind::WholeLine;
}

void TSarifRendering::Report(const TDiagnostic& diagnostic) {
    if (!IsToolDiagnostic(diagnostic.Kind)) {
        return;
    }
    std::string text(ToolLineEnd);
    text += ResultIndent;
    text += "{\"ruleId\":\"";
    // The rule's id and the severity's name go in unescaped, so neither may hold a quote, a
    // backslash or a control byte.
    text += RuleId(diagnostic.Kind);
    text += "\",\"level\":\"";
    text += SeverityName(diagnostic.Severity);
    text += "\",\"message\":{\"text\":";
    AppendJsonString(text, ToolMessage(diagnostic));
    text += "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    text += UriString;
    // Closes the artifact's location only: the physical location stays open for the region, which
    // is its sibling.
    text += '}';
    AppendRegion(text, diagnostic);
    text += "}}]}";
    Output.WriteListItem(text);
}

// SARIF counts lines and columns from 1: a place outside them has no region.
void TSarifRendering::AppendRegion(std::string& text, const TDiagnostic& diagnostic) const {
    if (!diagnostic.Place || diagnostic.Place->Line < 1) {
        return;
    }
    text += ",\"region\":{\"startLine\":";
    text += std::to_string(diagnostic.Place->Line);
    if (diagnostic.Place->Column >= 1) {
        text += ",\"startColumn\":";
        // A code point column already in the place wins; otherwise it is counted from the excerpt.
        // With a two-byte letter first in the line, byte column 3 becomes column 2. With an empty
        // excerpt each missing byte counts as one, so 3 stays 3.
        const std::int64_t column =
            diagnostic.Place->CodePointColumn > 0
                ? diagnostic.Place->CodePointColumn
                : CodePointColumn(diagnostic.Excerpt, diagnostic.Place->Column);
        text += std::to_string(column);
    }
    text += '}';
}

} // namespace kestrelx
