// Fuzzes the lexer and the checker on arbitrary bytes.
//
// The first byte chooses: bit 0, whether the checker quotes the offending
// line; bit 1, whether it looks textures up in a catalogue; bits 2 to 4, the
// block size of a second lexer that reads the same bytes from a file; bit 5,
// whether the map is a modern one. Both lexers must deliver the same tokens,
// lines and positions: the one on the text in memory never meets the end of
// the data read, the other meets it everywhere. Then the map is checked
// twice, with the quickest kernel of stage 1 and with the portable one:
// output and counts must be the same. Last, the map is checked as a tool run
// checks it, with and without the checks beyond the grammar: these only add
// warnings, each at a place of the map, and change nothing else; and with
// them, from the file in blocks, with the same diagnostics as from memory.
#include "checker/map_check.h"
#include "common/line_writer.h"
#include "diagnostics/diagnostic_sink.h"
#include "fuzz_support.h"
#include "lexer/lexical_analyser.h"
#include "lexer/token_walk.h"
#include "lint/map_lint.h"
#include "reading/kernel_dispatch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kestrelx;
using fuzzing::Require;

constexpr unsigned char QuoteLinesFlag = 1;
constexpr unsigned char CatalogueFlag = 2;
constexpr unsigned BlockSizeShift = 2;
constexpr unsigned BlockSizeMask = 7;
constexpr unsigned char ModernMapsFlag = 32;
constexpr std::array<std::size_t, 8> BlockSizes = {1, 2, 3, 5, 8, 13, 64, 4096};
// Each block is one read from the file: a long input gets larger blocks, so
// that it costs no more reads than this.
constexpr std::size_t MostReads = 256;

// The error that stops a recovery which keeps failing is the last one a check
// can count.
constexpr std::int64_t MostErrors = 21;
constexpr std::string_view ErrorPrefix = "***Error at : ";
// The catalogue would open whatever file a "wad" key names; the WAD2 reader
// has a target of its own, so maps that name one are checked without it.
constexpr std::string_view WadKey = "\"wad\"";
// An excerpt of a line starts at most 31 bytes before its token (the
// marked place is one before a quoted token's first byte) and shows 50: the
// reading keeps those bytes of a long line, not its start.
constexpr std::int64_t ExcerptLead = 31;
constexpr std::size_t ExcerptBytes = 50;

// Asking a token for its excerpt costs a pass over its line up to the
// token: a token is asked near its line's start, and further on only once
// an eighth of its column has passed since the last token asked on the
// line, so that a long line costs a few times its length, not its length
// times its tokens.
class TExcerptSample {
public:
    bool Wanted(const TLexicalAnalyser::TTokenPlace& place) {
        if (place.Line != Line) {
            Line = place.Line;
            LastAsked = 0;
        }
        if (place.Column > NearLineStart && place.Column - LastAsked < place.Column / Spacing) {
            return false;
        }
        LastAsked = place.Column;
        return true;
    }

private:
    static constexpr std::int64_t NearLineStart = 64;
    static constexpr std::int64_t Spacing = 8;
    std::int64_t Line = 0;
    std::int64_t LastAsked = 0;
};

void RequireSamePlace(testing::TTokenWalk& inMemory, testing::TTokenWalk& fromFile,
                      TExcerptSample& sample) {
    const TLexicalAnalyser::TTokenPlace first = inMemory.Place();
    const TLexicalAnalyser::TTokenPlace second = fromFile.Place();
    Require(first.Line == second.Line, "line numbers differ");
    Require(first.Column == second.Column && first.Consumed == second.Consumed &&
                first.NextLineBegun == second.NextLineBegun,
            "columns differ");
    Require(first.Column >= 1 && first.Consumed >= 0, "a place outside its line");
    if (!sample.Wanted(first)) {
        return;
    }
    const auto excerptFrom =
        static_cast<std::size_t>(std::max<std::int64_t>(first.Column - 1 - ExcerptLead, 0));
    Require(inMemory.LineBytes(excerptFrom, ExcerptBytes) ==
                fromFile.LineBytes(excerptFrom, ExcerptBytes),
            "lines differ");
}

void CompareLexers(std::string_view text, std::size_t blockSize, TMapDialect dialect,
                   const fuzzing::TMemoryFile& file) {
    file.Assign(text);
    TLexicalAnalyser inMemoryLexer(TLexicalAnalyser::FromText{}, text, dialect);
    TLexicalAnalyser fromFileLexer(file.Name(), dialect, blockSize);
    testing::TTokenWalk inMemory(inMemoryLexer);
    testing::TTokenWalk fromFile(fromFileLexer);
    TExcerptSample sample;
    // Every token but the one at the end of input consumes at least one byte.
    for (std::size_t tokens = 0;; ++tokens) {
        Require(tokens <= text.size() + 2, "the lexer does not reach the end of its input");
        Require(inMemory.Token() == fromFile.Token(), "tokens differ");
        Require(inMemory.Class() == fromFile.Class(), "classes differ");
        RequireSamePlace(inMemory, fromFile, sample);
        if (inMemory.Token().empty() && inMemory.Place().Consumed == 0) {
            break;
        }
        inMemory.NextToken();
        fromFile.NextToken();
    }
    fromFileLexer.Close();
}

testing::TCheckResult Check(std::string_view text, const testing::TCheckOptions& options,
                            TIndexBlocks indexBlocks = ChosenIndexBlocks()) {
    const testing::TCheckResult check = testing::CheckMap(text, options, indexBlocks);
    const testing::TCounts& counts = check.Counts;
    Require(counts.Entities >= 0 && counts.Brushes >= 0 && counts.Planes >= 0 &&
                counts.Warnings >= 0 && counts.Errors >= 0,
            "a negative count");
    Require(counts.Errors <= MostErrors, "more errors than the recovery allows");
    Require(counts.Warnings >= (counts.MapContinues ? 1 : 0), "continuation not counted");
    const std::string& written = check.Output;
    Require(written.empty() || written.ends_with(LineEnd), "output does not end with CR LF");
    const bool errorWritten = written.find(ErrorPrefix) != std::string::npos;
    Require(counts.Errors == 0 || errorWritten, "an error counted but not written");
    // Only a texture name in a warning could hold the prefix.
    Require(counts.Errors > 0 || options.WithCatalogue || !errorWritten,
            "an error written, none counted");
    return check;
}

// Keeps the diagnostics of a tool run, as the gnu format would want them.
class TKeptDiagnostics : public TDiagnosticSink {
public:
    TExcerptKind ExcerptWanted() const override { return TExcerptKind::WholeLine; }
    bool LinesOfWarningsWanted() const override { return true; }
    void Report(const TDiagnostic& diagnostic) override { Kept.push_back(diagnostic); }

    std::vector<TDiagnostic> Kept;
};

std::vector<TDiagnostic> ToolCheck(TLexicalAnalyser& lexer, TMapDialect dialect, bool linted) {
    TKeptDiagnostics sink;
    std::optional<TMapLint> lint;
    if (linted) {
        lint.emplace(lexer, sink, TLintSettings{});
    }
    TMapSyntaxChecker checker(lexer, nullptr, sink, {dialect, true, lint ? &*lint : nullptr});
    checker.Check();
    return sink.Kept;
}

bool SameDiagnostic(const TDiagnostic& first, const TDiagnostic& second) {
    return first.Kind == second.Kind && first.Message == second.Message &&
           first.Excerpt == second.Excerpt && first.Place.has_value() == second.Place.has_value() &&
           (!first.Place || (first.Place->Line == second.Place->Line &&
                             first.Place->Column == second.Place->Column));
}

std::vector<TDiagnostic> ToolCheck(std::string_view text, TMapDialect dialect, bool linted) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, text, dialect);
    return ToolCheck(lexer, dialect, linted);
}

// The checks keep the places of planes as marks of the reading, which must
// hold however the map is read: from the file in blocks, each diagnostic
// is the one from memory.
void CompareLintedReads(std::string_view text, std::size_t blockSize, TMapDialect dialect,
                        const fuzzing::TMemoryFile& file, const std::vector<TDiagnostic>& linted) {
    file.Assign(text);
    TLexicalAnalyser fromFile(file.Name(), dialect, blockSize);
    const std::vector<TDiagnostic> read = ToolCheck(fromFile, dialect, true);
    fromFile.Close();
    Require(read.size() == linted.size() &&
                std::equal(read.begin(), read.end(), linted.begin(), SameDiagnostic),
            "the checks beyond the grammar differ when the map is read in blocks");
}

void CompareLintedCheck(std::string_view text, std::size_t blockSize, TMapDialect dialect,
                        const fuzzing::TMemoryFile& file) {
    const std::vector<TDiagnostic> plain = ToolCheck(text, dialect, false);
    const std::vector<TDiagnostic> linted = ToolCheck(text, dialect, true);
    CompareLintedReads(text, blockSize, dialect, file, linted);
    std::size_t next = 0;
    for (const TDiagnostic& diagnostic : linted) {
        if (IsLintRule(diagnostic.Kind)) {
            Require(diagnostic.Severity == TSeverity::Warning && diagnostic.Place &&
                        diagnostic.Place->Line >= 1 && diagnostic.Place->Column >= 1,
                    "a check beyond the grammar without a place");
            continue;
        }
        Require(next < plain.size() && SameDiagnostic(plain[next], diagnostic),
                "the checks beyond the grammar change another diagnostic");
        ++next;
    }
    Require(next == plain.size(), "the checks beyond the grammar drop a diagnostic");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const fuzzing::TMemoryFile file;
    static const int descriptorsAtStart = fuzzing::DescriptorsOn(fuzzing::OwnFileMark);
    const unsigned char flags = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t blockSize =
        std::max(BlockSizes[(flags >> BlockSizeShift) & BlockSizeMask], text.size() / MostReads);
    const bool modernMaps = (flags & ModernMapsFlag) != 0;
    CompareLexers(text, blockSize, modernMaps ? TMapDialect::Modern : TMapDialect::Classic, file);
    testing::TCheckOptions options;
    options.QuoteLines = (flags & QuoteLinesFlag) != 0;
    options.WithCatalogue = (flags & CatalogueFlag) != 0 && text.find(WadKey) == text.npos;
    options.ModernMaps = modernMaps;
    const testing::TCheckResult check = Check(text, options);
    // The portable kernel of stage 1 is the reference of the vector ones.
    Require(check == Check(text, options, IndexBlocksOf(TTokenKernel::Portable)),
            "the kernels differ");
    CompareLintedCheck(text, blockSize, DialectOf(options), file);
    Require(fuzzing::DescriptorsOn(fuzzing::OwnFileMark) == descriptorsAtStart, "a file left open");
    return 0;
}
