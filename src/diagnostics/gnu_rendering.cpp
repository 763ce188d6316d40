#include "diagnostics/gnu_rendering.h"

#include "diagnostics/text_escapes.h"
#include "diagnostics/tool_message.h"

#include <algorithm>

namespace kestrelx {

namespace {

// The colours that compilers give their severities and their caret, in the
// escape sequences that they write, so that a terminal shows both alike.
constexpr std::string_view ColourEnd = "\x1b[m\x1b[K";
constexpr std::string_view ErrorColour = "\x1b[01;31m\x1b[K";
constexpr std::string_view WarningColour = "\x1b[01;35m\x1b[K";
constexpr std::string_view NoteColour = "\x1b[01;36m\x1b[K";
constexpr std::string_view CaretColour = "\x1b[01;32m\x1b[K";
constexpr char Caret = '^';
// The excerpt's lines stand one blank in, under the diagnostic.
constexpr char ExcerptIndent = ' ';

std::string_view SeverityColour(TSeverity severity) {
    switch (severity) {
    case TSeverity::Error:
        return ErrorColour;
    case TSeverity::Warning:
        return WarningColour;
    case TSeverity::Note:
        return NoteColour;
    }
    return ErrorColour;
}

} // namespace

TGnuRendering::TGnuRendering(std::string fileName, TGnuStyle style, TTextOutput& output)
    : Style(style), Output(output) {
    AppendOnOneLine(ShownFileName, fileName);
}

TExcerptKind TGnuRendering::ExcerptWanted() const {
    return Style.Excerpts ? TExcerptKind::WholeLine : TExcerptKind::None;
}

void TGnuRendering::Report(const TDiagnostic& diagnostic) {
    if (!IsToolDiagnostic(diagnostic.Kind)) {
        return;
    }
    std::string text = ShownFileName;
    if (diagnostic.Place) {
        text += ':';
        text += std::to_string(diagnostic.Place->Line);
        text += ':';
        text += std::to_string(diagnostic.Place->Column);
    }
    text += ": ";
    AppendSeverity(text, diagnostic.Severity);
    text += ' ';
    AppendOnOneLine(text, ToolMessage(diagnostic));
    if (IsLintRule(diagnostic.Kind)) {
        text += " [";
        text += RuleId(diagnostic.Kind);
        text += ']';
    }
    text += ToolLineEnd;
    // An empty excerpt is a line too long to show.
    if (Style.Excerpts && diagnostic.Severity == TSeverity::Error && diagnostic.Place &&
        !diagnostic.Excerpt.empty()) {
        AppendExcerpt(text, diagnostic.Excerpt, diagnostic.Place->Column);
    }
    Output.Write(text);
}

void TGnuRendering::AppendSeverity(std::string& text, TSeverity severity) const {
    if (Style.Colour) {
        text += SeverityColour(severity);
    }
    text += SeverityName(severity);
    text += ':';
    if (Style.Colour) {
        text += ColourEnd;
    }
}

// The caret stands under the token's first byte at any tab width: every tab
// before it in the line is a tab under it too.
void TGnuRendering::AppendExcerpt(std::string& text, std::string_view line,
                                  std::int64_t column) const {
    text += ExcerptIndent;
    AppendOnOneLine(text, line);
    text += ToolLineEnd;
    text += ExcerptIndent;
    // The caret of the end of the input stands one past the line's last byte.
    std::size_t before = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    before = std::min(before, line.size());
    for (std::size_t at = 0; at < before; ++at) {
        text += line[at] == '\t' ? '\t' : ' ';
    }
    if (Style.Colour) {
        text += CaretColour;
    }
    text += Caret;
    if (Style.Colour) {
        text += ColourEnd;
    }
    text += ToolLineEnd;
}

} // namespace kestrelx
