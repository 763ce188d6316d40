// Fuzzes the lexer and the checker on arbitrary bytes.
//
// The first byte chooses: bit 0, whether the checker quotes the offending
// line; bit 1, whether it looks textures up in a catalogue; bits 2 to 4, the
// block size of a second lexer that reads the same bytes from a file; bit 5,
// whether the map is a modern one. Both lexers must deliver the same tokens,
// lines and positions: the one on the text in memory never meets a block
// boundary, the other meets them everywhere. Then the map is checked twice,
// reading the usual brushes a line at a time and reading every brush token
// by token: output and counts must be the same.
#include "checker/map_check.h"
#include "common/line_writer.h"
#include "fuzz_support.h"
#include "lexer/lexical_analyser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

void RequireSamePlace(const TLexicalAnalyser& inMemory, const TLexicalAnalyser& fromFile,
                      bool lineMayHaveChanged) {
    Require(inMemory.LineNumber() == fromFile.LineNumber(), "line numbers differ");
    Require(inMemory.Column() == fromFile.Column(), "columns differ");
    Require(inMemory.Column() >= 1 &&
                inMemory.Column() <= static_cast<std::int64_t>(inMemory.Line().size()) + 1,
            "column outside its line");
    // A line is compared whole only where it may have changed, so that a long
    // line of many tokens costs no more than its length.
    Require(inMemory.Line().size() == fromFile.Line().size() &&
                (!lineMayHaveChanged || inMemory.Line() == fromFile.Line()),
            "lines differ");
}

void CompareLexers(std::string_view text, std::size_t blockSize, TLineEnds lineEnds,
                   const fuzzing::TMemoryFile& file) {
    file.Assign(text);
    TLexicalAnalyser inMemory(TLexicalAnalyser::FromText{}, text, lineEnds);
    TLexicalAnalyser fromFile(file.Name(), blockSize, lineEnds);
    std::int64_t lastLine = -1;
    std::int64_t lastColumn = -1;
    // Every call but the ones at the end of input consumes at least one byte.
    for (std::size_t calls = 0;; ++calls) {
        Require(calls <= text.size() + 2, "the lexer does not reach the end of its input");
        const std::string_view token = inMemory.NextToken();
        Require(token == fromFile.NextToken(), "tokens differ");
        const std::int64_t line = inMemory.LineNumber();
        const std::int64_t column = inMemory.Column();
        RequireSamePlace(inMemory, fromFile, line != lastLine || column <= lastColumn);
        if (token.empty() && line == lastLine && column == lastColumn) {
            break;
        }
        lastLine = line;
        lastColumn = column;
    }
    fromFile.Close();
}

testing::TCheckResult Check(std::string_view text, const testing::TCheckOptions& options) {
    const testing::TCheckResult check = testing::CheckMap(text, options);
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
    CompareLexers(text, blockSize,
                  modernMaps ? TLineEnds::CarriageReturnOrLineFeed : TLineEnds::CarriageReturn,
                  file);
    testing::TCheckOptions options;
    options.QuoteLines = (flags & QuoteLinesFlag) != 0;
    options.WithCatalogue = (flags & CatalogueFlag) != 0 && text.find(WadKey) == text.npos;
    options.ModernMaps = modernMaps;
    const testing::TCheckResult check = Check(text, options);
    // Brushes of the usual shapes are read a line at a time; token by token,
    // the check must come out the same.
    options.LineWise = false;
    Require(check == Check(text, options), "the two readings of brushes differ");
    Require(fuzzing::DescriptorsOn(fuzzing::OwnFileMark) == descriptorsAtStart, "a file left open");
    return 0;
}
