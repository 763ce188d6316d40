/*
 * Compares SARIF log text with literal expected output, so layout, key order and line ends count
 * as well as content. A log is built on one shared output in a fixed order: the beginning, then
 * the results that each map's rendering reports, then the end, which adds the tool's name, version
 * and rules. One test follows that whole path with two maps, one leaves the maps out, and one
 * holds the rules in the log's end against RuleDescriptions() and the ids that diagnostics and
 * lint checks use.
 */
#include "diagnostics/sarif_rendering.h"

#include "diagnostic_values.h"
#include "gathered_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kestrelx {
namespace {

using enum TDiagnosticKind;

TEST(SarifRendering, WritesOneLogWithAResultPerDiagnosticOfEveryMap) {
    TGatheredOutput output;
    WriteSarifLogBeginning(output);
    // Both renderings write into the same array of results, so the comma between results has to be
    // right across the change of map too: each result but the last one of the second map is
    // followed by a comma.
    TSarifRendering first("maps/a b.map", output);
    EXPECT_EQ(TExcerptKind::WholeLine, first.ExcerptWanted());
    // The line holds 9 bytes but 6 code points, as the two quoted characters take 2 and 3 bytes.
    // Byte column 10, one past the end, therefore becomes startColumn 7. The message also loses
    // its leading blank.
    first.Report(Diagnostic(Syntax, TSeverity::Error, " '<Num>' expected but 'x' found.", At(4, 10),
                            "\"\xC3\xA9\xE2\x82\xAC\" x"));
    first.Report(Diagnostic(Recovery, TSeverity::Note, "Unable to recover"));
    // This note leaves no trace in the expected results.
    first.Report(Diagnostic(WadAdded, TSeverity::Note, "gfx.wad"));
    TSarifRendering second("/m/x/../b.map", output);
    // No line text is passed here, so there is nothing to convert and column 30 stays 30. The
    // rooted path loses its "x/.." on the way to the URI.
    second.Report(
        Diagnostic(TextureNotFound, TSeverity::Warning, "Texture not found : 'x'", At(7, 30)));
    // A diagnostic without a place still names its map, but its location has no region.
    second.Report(CannotReadDiagnostic("Input/output error"));
    WriteSarifLogEnd(output, "0.5");

    const std::string text = output.Text;
    const std::string results =
        "        {\"ruleId\":\"syntax\",\"level\":\"error\",\"message\":{\"text\":\"'<Num>' "
        "expected but 'x' found.\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{"
        "\"uri\":\"maps/a%20b.map\"},\"region\":{\"startLine\":4,\"startColumn\":7}}}]},\n"
        "        {\"ruleId\":\"recovery\",\"level\":\"note\",\"message\":{\"text\":\"Unable to "
        "recover\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"maps/"
        "a%20b.map\"}}}]},\n"
        "        {\"ruleId\":\"texture-not-found\",\"level\":\"warning\",\"message\":{\"text\":"
        "\"Texture not found : 'x'\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":"
        "{\"uri\":\"file:///m/b.map\"},\"region\":{\"startLine\":7,\"startColumn\":30}}}]},\n"
        "        {\"ruleId\":\"cannot-open\",\"level\":\"error\",\"message\":{\"text\":\"cannot "
        "read: Input/output error\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{"
        "\"uri\":\"file:///m/b.map\"}}}]}\n";
    // The comparison stops before the first rule, since the rules have a test of their own. If no
    // rule were found, substr would return the whole text and the comparison would fail.
    EXPECT_EQ(WithToolLineEnds("{\n"
                               "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                               "  \"version\": \"2.1.0\",\n"
                               "  \"runs\": [\n"
                               "    {\n"
                               "      \"columnKind\": \"unicodeCodePoints\",\n"
                               "      \"results\": [\n" +
                               results +
                               "      ],\n"
                               "      \"tool\": {\n"
                               "        \"driver\": {\n"
                               "          \"name\": \"kestrelx\",\n"
                               "          \"version\": \"0.5\",\n"
                               "          \"rules\": [\n"),
              text.substr(0, text.find("            {\"id\"")));
    EXPECT_TRUE(
        text.ends_with(WithToolLineEnds("          ]\n        }\n      }\n    }\n  ]\n}\n")));
}

TEST(SarifRendering, ALogWithoutMapsHasAnEmptyListOfResults) {
    TGatheredOutput output;
    WriteSarifLogBeginning(output);
    WriteSarifLogEnd(output, "0.5");
    // The closing bracket must follow the opening one directly, with no blank line or stray comma
    // between them.
    EXPECT_NE(std::string::npos,
              output.Text.find(WithToolLineEnds("      \"results\": [\n      ],\n")));
}

TEST(SarifRendering, ListsEveryRuleOnceWithADescription) {
    TGatheredOutput output;
    WriteSarifLogEnd(output, "0.5");
    std::set<std::string_view> ids;
    for (const TRuleDescription& rule : RuleDescriptions()) {
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(ids.insert(rule.Id).second) << rule.Id;
        EXPECT_FALSE(rule.Text.empty()) << rule.Id;
        // The closing quote in the searched text keeps an id from being found inside a longer id
        // that begins with it.
        EXPECT_NE(std::string::npos,
                  output.Text.find("{\"id\": \"" + std::string(rule.Id) + "\", "))
            << rule.Id;
    }
    for (const TDiagnosticKind kind :
         {Syntax, NoClassname, TextureNotFound, WadNotFound, WadAdded, NotAWad, WadBroken,
          MapContinues, CannotOpen, CannotRead, Recovery}) {
        EXPECT_TRUE(ids.contains(RuleId(kind))) << RuleId(kind);
    }
    // These ids are given as plain strings because they belong to lint checks and not to a
    // TDiagnosticKind.
    for (const std::string_view lintId :
         {"first-entity", "second-worldspawn", "repeated-key", "missing-target", "points-in-line",
          "repeated-plane", "long-texture-name", "undefined-class", "point-entity-brushes",
          "solid-entity-empty"}) {
        EXPECT_TRUE(ids.contains(lintId)) << lintId;
    }
}

} // namespace
} // namespace kestrelx
