/*
 * Passes diagnostics to the JSON rendering and compares the whole output, one object to a line,
 * with the file name repeated in each.
 */
#include "diagnostics/json_rendering.h"

#include "diagnostic_values.h"
#include "gathered_output.h"

#include <gtest/gtest.h>

namespace kestrelx {
namespace {

using enum TDiagnosticKind;

TEST(JsonRendering, WritesOneCompactObjectPerDiagnosticWithoutExcerpts) {
    TGatheredOutput output;
    TJsonRendering rendering("maps/\"q\"\\\xC3\xA9\xFF.map", output);
    EXPECT_EQ(TExcerptKind::None, rendering.ExcerptWanted());
    rendering.Report(Diagnostic(Syntax, TSeverity::Error, " 'a\tb' expected.", At(3, 8),
                                "an excerpt is never shown"));
    // This note yields no object at all.
    rendering.Report(Diagnostic(WadAdded, TSeverity::Note, "gfx.wad"));
    rendering.Report(Diagnostic(Recovery, TSeverity::Note, "Unable to recover"));
    // The message holds only the WAD's name; the rendering supplies the sentence around it.
    rendering.Report(Diagnostic(WadNotFound, TSeverity::Warning, "gfx.wad", At(2, 7)));
    // With no place, the line and column keys are left out.
    rendering.Report(CannotOpenDiagnostic("No such file or directory"));
    EXPECT_EQ(
        WithToolLineEnds(
            "{\"file\":\"maps/\\\"q\\\"\\\\\xC3\xA9\\u00ff.map\",\"line\":3,\"column\":8,"
            "\"severity\":\"error\",\"message\":\"'a\\u0009b' expected.\"}\n"
            "{\"file\":\"maps/\\\"q\\\"\\\\\xC3\xA9\\u00ff.map\",\"severity\":\"note\","
            "\"message\":\"Unable to recover\"}\n"
            "{\"file\":\"maps/\\\"q\\\"\\\\\xC3\xA9\\u00ff.map\",\"line\":2,\"column\":7,"
            "\"severity\":\"warning\",\"message\":\"WAD file not found: gfx.wad; textures not "
            "checked\"}\n"
            "{\"file\":\"maps/\\\"q\\\"\\\\\xC3\xA9\\u00ff.map\",\"severity\":\"error\","
            "\"message\":\"cannot open: No such file or directory\"}\n"),
        output.Text);
}

} // namespace
} // namespace kestrelx
