/*
 * Checks what is left of a map's results when memory runs out in the middle of its check. A sink
 * that throws at a chosen report is handed to CheckToolMap through the settings' MakeRendering,
 * and the gathered text, the tally and the reused memory are examined afterwards. Reports made
 * before the failure must survive, followed by an out of memory error.
 */
#include "driver/tool_map_check.h"

#include "common/failures.h"
#include "diagnostics/gathered_output.h"
#include "diagnostics/json_rendering.h"
#include "driver/map_paths.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace kestrelx {
namespace {

// A rendering that runs out of memory once, at one of its reports, as the
// run's output does when the text it holds for later maps finds no room.
class TRenderingOutOfMemory final : public TDiagnosticSink {
public:
    TRenderingOutOfMemory(const std::string& name, TTextOutput& output, int failingReport,
                          std::function<void()> fail)
        : Json(name, output), FailingReport(failingReport), Fail(std::move(fail)) {}
    TExcerptKind ExcerptWanted() const override { return Json.ExcerptWanted(); }
    // The count goes up before the test, so reports are numbered from 1, and Fail throws before
    // Json sees the report, which leaves nothing of it in the output. Because the comparison is
    // for equality, report 3 passes again after report 2 has failed.
    void Report(const TDiagnostic& diagnostic) override {
        if (++Reports == FailingReport) {
            Fail();
        }
        Json.Report(diagnostic);
    }

private:
    TJsonRendering Json;
    int Reports = 0;
    int FailingReport;
    // Has to throw: if it returned, the report would go on to Json as usual.
    std::function<void()> Fail;
};

// Three entities without a classname: three warnings.
const std::string ThreeWarnings = "{\n\"classname\" \"worldspawn\"\n}\n{\n}\n{\n}\n{\n}\n";

// The column is fixed at 1 because each brace in ThreeWarnings opens its line.
std::string WarningLine(int line, int entity) {
    return WithToolLineEnds("{\"file\":\"m.map\",\"line\":" + std::to_string(line) +
                            ",\"column\":1,\"severity\":\"warning\",\"message\":\"Classname not "
                            "found in entity number : " +
                            std::to_string(entity) + "\"}\n");
}

TEST(ToolMapCheck, AMapWhoseCheckRunsOutOfMemoryKeepsWhatItWroteAndSaysSo) {
    struct TCase {
        const char* Failure;
        std::function<void()> Fail;
    };
    // Both exception types must lead to the same output and tally.
    const TCase cases[] = {
        {"std::bad_alloc", [] { throw std::bad_alloc(); }},
        {"EOutOfMemory", [] { throw EOutOfMemory(); }},
    };
    const testing::TTempFolder folder;
    const std::string path = folder.Write("m.map", ThreeWarnings);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Failure);
        TToolSettings settings;
        // Holding c by reference is enough, as the table outlives the settings made in each round.
        settings.MakeRendering = [&c](const std::string& name, TTextOutput& output) {
            return std::unique_ptr<TDiagnosticSink>(
                std::make_unique<TRenderingOutOfMemory>(name, output, 2, c.Fail));
        };
        TGatheredOutput output;
        TLexicalAnalyser::TReusedMemory memory;
        const TMapTally tally =
            CheckToolMap({"m.map", path, TMapSource::TKind::File, {}}, settings, output, memory);
        EXPECT_EQ(WarningLine(4, 2) +
                      WithToolLineEnds("{\"file\":\"m.map\",\"severity\":"
                                       "\"error\",\"message\":\"out of memory\"}\n"),
                  output.Text);
        // The warning whose report threw is not counted.
        EXPECT_EQ(1, tally.Warnings);
        EXPECT_EQ(1, tally.Errors);
        EXPECT_TRUE(tally.Failed);
        EXPECT_TRUE(tally.OutOfMemory);
        // The next map of the thread starts from fresh memory.
        EXPECT_FALSE(memory.Storage);
    }
}

} // namespace
} // namespace kestrelx
