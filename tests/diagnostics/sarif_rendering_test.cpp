/*
 * Compares the SARIF log, byte for byte, with text written out by hand. A log is made in a fixed
 * order: WriteSarifLogBeginning, the Report calls of one TSarifRendering per map, then
 * WriteSarifLogEnd, which closes the results and adds the tool's version and rules. The renderings
 * of a log share one TGatheredOutput, whose item flag carries over from map to map. The first test
 * stops its comparison where the rules begin; the last test checks that list by itself.
 */
#include "diagnostics/sarif_rendering.h"

#include "diagnostic_values.h"
#include "diagnostics/text_escapes.h"
#include "gathered_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kestrelx {
namespace {

using enum TDiagnosticKind;

TEST(SarifRendering, WritesOneLogWithAResultPerDiagnosticOfEveryMap) {
    TGatheredOutput output;
    WriteSarifLogBeginning(output);
    TSarifRendering first("maps/a b.map", output);
    // A result's column counts code points from the start of the line, so the rendering has to ask
    // for the whole line and not just a part of it.
    EXPECT_EQ(TExcerptKind::WholeLine, first.ExcerptWanted());
    // Byte column 10 becomes startColumn 7: the quoted text, the space and the "x" take 9 bytes
    // but only 6 code points, since the two letters in quotes take 2 and 3 bytes. The column is
    // thus the one just past the line's end. The space that begins the message is dropped in the
    // log.
    first.Report(Diagnostic(Syntax, TSeverity::Error, " '<Num>' expected but 'x' found.", At(4, 10),
                            "\"\xC3\xA9\xE2\x82\xAC\" x"));
    // Without a place the result still names the map's file but has no region.
    first.Report(Diagnostic(Recovery, TSeverity::Note, "Unable to recover"));
    // An added WAD file is no finding: the expected results hold nothing for it.
    first.Report(Diagnostic(WadAdded, TSeverity::Note, "gfx.wad"));
    TSarifRendering second("/m/x/../b.map", output);
    // No excerpt is given here, so there are no bytes to count code points in and column 30 stays
    // 30. The map's absolute path also loses its "x/.." on the way to a file URI.
    second.Report(
        Diagnostic(TextureNotFound, TSeverity::Warning, "Texture not found : 'x'", At(7, 30)));
    // A read failure is cited under the rule "cannot-open"; only its message says that reading
    // failed.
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
    // The written text is cut before the first rule. If no rule were written, find would give
    // npos, substr would keep the whole log and the comparison would fail.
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

// The closing bracket stands on a line of its own even when no result comes before it, so the
// beginning and the end must fit together without a rendering between them.
TEST(SarifRendering, ALogWithoutMapsHasAnEmptyListOfResults) {
    TGatheredOutput output;
    WriteSarifLogBeginning(output);
    WriteSarifLogEnd(output, "0.5");
    EXPECT_NE(std::string::npos,
              output.Text.find(WithToolLineEnds("      \"results\": [\n      ],\n")));
}

// The log's rules, whole: every id that a result may cite, once each, in a
// fixed order; the rule of a check that ran out of memory only in a log that
// cites it.
TEST(SarifRendering, ListsEveryRuleOnceWithItsDescription) {
    // The order counts, as the list is compared as one text. The vector is not const because a
    // rule is inserted further down.
    std::vector<std::pair<std::string, std::string>> rules = {
        {"syntax", "A token that the map grammar does not allow where it stands."},
        {"no-classname", "An entity without a \"classname\" key."},
        {"texture-not-found", "A texture that no WAD file of the map holds."},
        {"wad-not-found", "A WAD file that the map names and that is not found: the map's textures "
                          "are not checked from there on."},
        {"not-a-wad", "A file that the map names as a WAD file and that is none."},
        {"wad-broken", "A WAD file that cannot be read to its end."},
        {"map-continues", "Text after the last entity of the map."},
        {"cannot-open", "A map that cannot be opened or read."},
        {"recovery", "The check of a map stops after an error."},
        {"first-entity", "The first entity of the map is not worldspawn."},
        {"second-worldspawn", "A worldspawn entity after the first entity."},
        {"repeated-key", "A key that its entity already has."},
        {"missing-target", "A target that no entity of the map names as targetname."},
        {"points-in-line", "A plane whose three points lie in a line, so that it has no normal."},
        {"repeated-plane", "A plane that its brush already has."},
        {"long-texture-name", "A texture name longer than the name field of WAD and BSP files."},
        {"undefined-class", "A classname that the entity definitions do not define."},
        {"point-entity-brushes", "A point entity with brushes."},
        {"solid-entity-empty", "A solid entity without brushes."},
    };
    // Takes the rules by reference, so that a call after the insertion below builds its text from
    // the longer list.
    const auto expectedRules = [&rules] {
        std::string expected = "          \"rules\": [";
        for (std::size_t rule = 0; rule < rules.size(); ++rule) {
            expected += rule > 0 ? ",\n" : "\n";
            expected += "            {\"id\": \"" + rules[rule].first +
                        "\", \"shortDescription\": {\"text\": ";
            // Some descriptions hold quotes, as that of "no-classname" does, so they need the same
            // escaping as in the log.
            AppendJsonString(expected, rules[rule].second);
            expected += "}}";
        }
        return WithToolLineEnds(expected + "\n          ]\n");
    };
    // The end of a log can be written without its beginning, which is enough here. The cut runs
    // from the "rules" line to the brace that closes the driver: lines of rules are indented too,
    // but none has a closing brace right after its spaces. When the list is absent the result is
    // empty, so that the test fails on the comparison instead of on an exception from substr.
    const auto writtenRules = [](TSarifRunEnd end) {
        TGatheredOutput output;
        WriteSarifLogEnd(output, "0.5", end);
        const std::string& text = output.Text;
        const std::size_t begin = text.find("          \"rules\"");
        return begin == std::string::npos
                   ? std::string()
                   : text.substr(begin, text.find("        }", begin) - begin);
    };
    EXPECT_EQ(expectedRules(), writtenRules({}));
    const auto cannotOpen = std::find_if(
        rules.begin(), rules.end(), [](const auto& rule) { return rule.first == "cannot-open"; });
    // The extra rule belongs directly after "cannot-open", not at the end of the list. The
    // insertion may move the vector's memory, so the iterator must not be used after it.
    rules.insert(cannotOpen + 1,
                 {"out-of-memory", "A map whose check needed more memory than the system gave."});
    EXPECT_EQ(expectedRules(), writtenRules({.CitesOutOfMemory = true}));
    // Ties the list above to the table of diagnostics: a row whose id has no rule fails here by
    // name. The check comes after the insertion, so "out-of-memory" counts as a known id too.
    for (const TDiagnosticRow& row : DiagnosticRows) {
        EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [&row](const auto& rule) {
            return rule.first == row.Id;
        })) << row.Id;
    }
}

} // namespace
} // namespace kestrelx
