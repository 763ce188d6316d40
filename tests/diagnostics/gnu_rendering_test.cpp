/*
 * Feeds hand-built diagnostics to the compiler-style text rendering and compares everything
 * written with the exact expected text. Between them the cases cover plain output, coloured output
 * with control bytes in each text, and output with excerpts turned off.
 */
#include "diagnostics/gnu_rendering.h"

#include "diagnostic_values.h"
#include "gathered_output.h"

#include <gtest/gtest.h>

namespace kestrelx {
namespace {

using enum TDiagnosticKind;

TEST(GnuRendering, WritesOneLinePerDiagnosticAndTheTokensLineUnderEachError) {
    TGatheredOutput output;
    TGnuRendering rendering("maps/a.map", {.Colour = false, .Excerpts = true}, output);
    EXPECT_EQ(TExcerptKind::WholeLine, rendering.ExcerptWanted());
    // A WadAdded note leaves no trace in the expected text.
    rendering.Report(Diagnostic(WadAdded, TSeverity::Note, "gfx.wad"));
    rendering.Report(Diagnostic(TextureNotFound, TSeverity::Warning, "Texture not found : 'x'",
                                At(5, 20), "a warning shows no line"));
    // The leading space of the message is dropped. Column 8 counts the tab as one: the tab and "(
    // 0 0 " take columns 1 to 7, so the caret belongs under the "1" of "12.8x". The caret line
    // repeats the tab and puts six blanks after it, which aligns the two lines at any tab width.
    rendering.Report(Diagnostic(Syntax, TSeverity::Error, " '<Num>' expected but '12.8x' found.",
                                At(3, 8), "\t( 0 0 12.8x 0 )"));
    rendering.Report(Diagnostic(Recovery, TSeverity::Note, "Unable to recover"));
    // A line too long to show comes without its excerpt.
    rendering.Report(
        Diagnostic(Syntax, TSeverity::Error, "'}' expected but 'x' found.", At(9000, 5000)));
    // Without a place, the severity follows the file name directly, with no line or column.
    rendering.Report(CannotReadDiagnostic("Input/output error"));
    EXPECT_EQ(WithToolLineEnds("maps/a.map:5:20: warning: Texture not found : 'x'\n"
                               "maps/a.map:3:8: error: '<Num>' expected but '12.8x' found.\n"
                               " \t( 0 0 12.8x 0 )\n"
                               " \t      ^\n"
                               "maps/a.map: note: Unable to recover\n"
                               "maps/a.map:9000:5000: error: '}' expected but 'x' found.\n"
                               "maps/a.map: error: cannot read: Input/output error\n"),
              output.Text);
}

TEST(GnuRendering, ColoursTheSeverityWordsAndTheCaretAndKeepsEachDiagnosticOnItsLines) {
    TGatheredOutput output;
    TGnuRendering rendering("odd\nname.map", {.Colour = true, .Excerpts = true}, output);
    // Line breaks in the name and message and the \x01 in the excerpt each become '?', while the
    // tab stays. Column 5 is one past the four bytes of the excerpt, so the caret stands after the
    // margin, three blanks and the tab.
    rendering.Report(Diagnostic(Syntax, TSeverity::Error, "bad\rtext", At(2, 5), "ab\x01\t"));
    rendering.Report(Diagnostic(NoClassname, TSeverity::Warning, "no class", At(1, 1)));
    rendering.Report(Diagnostic(Recovery, TSeverity::Note, "Possible loop detected. Stopping"));
    EXPECT_EQ(WithToolLineEnds("odd?name.map:2:5: \x1b[01;31m\x1b[Kerror:\x1b[m\x1b[K bad?text\n"
                               " ab?\t\n"
                               "    \t\x1b[01;32m\x1b[K^\x1b[m\x1b[K\n"
                               "odd?name.map:1:1: \x1b[01;35m\x1b[Kwarning:\x1b[m\x1b[K no class\n"
                               "odd?name.map: \x1b[01;36m\x1b[Knote:\x1b[m\x1b[K Possible loop "
                               "detected. Stopping\n"),
              output.Text);
}

TEST(GnuRendering, WithoutExcerptsAsksForNoLineAndShowsNone) {
    TGatheredOutput output;
    TGnuRendering rendering("<stdin>", {.Colour = false, .Excerpts = false}, output);
    EXPECT_EQ(TExcerptKind::None, rendering.ExcerptWanted());
    // An excerpt is passed although none was asked for, and it must still not appear.
    rendering.Report(Diagnostic(Syntax, TSeverity::Error, "x", At(1, 2), "{x"));
    EXPECT_EQ(WithToolLineEnds("<stdin>:1:2: error: x\n"), output.Text);
}

} // namespace
} // namespace kestrelx
