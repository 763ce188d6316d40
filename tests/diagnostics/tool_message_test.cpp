/*
 * Pins the wording that the tool gives to diagnostics, and which kinds it reports at all.
 * Ready-made diagnostics go through ToolMessage, whose result depends on the kind as well as on
 * the message stored in the value. The remaining tests cover the two diagnostics made when a map
 * file cannot be opened or read, the text of system error codes, and the split between tool
 * diagnostics and the rest.
 */
#include "diagnostics/tool_message.h"

#include "diagnostic_values.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

using enum TDiagnosticKind;

TEST(ToolMessage, WritesEachKindsTextWithoutTheClassicLeadingBlanks) {
    struct TCase {
        TDiagnostic Value;
        std::string Expected;
    };
    // Several kinds pass their message on, less any leading blanks, so a message of blanks alone
    // becomes empty. For the WAD kinds the message is a file name that gets fixed words around it,
    // and WadBroken adds the reason given as the last argument. MapContinues has its whole
    // sentence supplied, as its message here is empty.
    const std::vector<TCase> cases = {
        {Diagnostic(Syntax, TSeverity::Error, "Starting key. '<Key>' expected but '\"\"' found."),
         "Starting key. '<Key>' expected but '\"\"' found."},
        {Diagnostic(Syntax, TSeverity::Error, " '<Num>' expected but '12.8x' found."),
         "'<Num>' expected but '12.8x' found."},
        {Diagnostic(Syntax, TSeverity::Error, "   "), ""},
        {Diagnostic(TextureNotFound, TSeverity::Warning, "Texture not found : 'x'"),
         "Texture not found : 'x'"},
        {Diagnostic(NoClassname, TSeverity::Warning, "Classname not found in entity number : 2"),
         "Classname not found in entity number : 2"},
        {Diagnostic(WadNotFound, TSeverity::Warning, "C:\\quake\\id1\\gfx.wad"),
         "WAD file not found: C:\\quake\\id1\\gfx.wad; textures not checked"},
        {Diagnostic(WadBroken, TSeverity::Error, "wads/base.wad", std::nullopt, {},
                    "Read beyond end of file."),
         "WAD file cannot be read: wads/base.wad: Read beyond end of file."},
        {Diagnostic(NotAWad, TSeverity::Warning, "maps/start.map"),
         "not a WAD file: maps/start.map"},
        {Diagnostic(MapContinues, TSeverity::Warning, ""),
         "Map seems to continue after last brush definition."},
        {Diagnostic(Recovery, TSeverity::Note, "Unable to recover"), "Unable to recover"},
        {Diagnostic(Recovery, TSeverity::Note, "Possible loop detected. Stopping"),
         "Possible loop detected. Stopping"},
        {CannotOpenDiagnostic("No such file or directory"),
         "cannot open: No such file or directory"},
        {CannotReadDiagnostic("Input/output error"), "cannot read: Input/output error"},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(test.Expected, ToolMessage(test.Value)) << test.Value.Message;
    }
}

TEST(ToolMessage, MapFileDiagnosticsAreErrorsWithoutAPlace) {
    const TDiagnostic open = CannotOpenDiagnostic("reason");
    EXPECT_EQ(CannotOpen, open.Kind);
    EXPECT_EQ(TSeverity::Error, open.Severity);
    // The failure concerns the file as a whole, so there is no line or column to point at.
    EXPECT_FALSE(open.Place.has_value());
    EXPECT_EQ(CannotRead, CannotReadDiagnostic("reason").Kind);
}

TEST(ToolMessage, ErrorCodeTextIsTheCLibrarysText) {
    // The text differs between platforms, so it is compared with what strerror returns here and
    // not with a literal. The copy into a string matters because a later strerror call may
    // overwrite the returned buffer.
    EXPECT_EQ(std::string(std::strerror(ENOENT)), ErrorCodeText(ENOENT));
}

TEST(ToolMessage, OnlyTheClassicCatalogueLinesAreLeftOut) {
    EXPECT_FALSE(IsToolDiagnostic(WadAdded));
    // The kinds are listed by hand, so a new kind is not covered until it is added here.
    for (const TDiagnosticKind kind : {Syntax, NoClassname, TextureNotFound, WadNotFound, NotAWad,
                                       WadBroken, MapContinues, CannotOpen, CannotRead, Recovery}) {
        EXPECT_TRUE(IsToolDiagnostic(kind)) << RuleId(kind);
    }
}

} // namespace
} // namespace kestrelx
