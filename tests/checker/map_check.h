// One check of a map as the tests and the map fuzz target run it, and what
// it leaves: the output, the counts and the lines that the lexer counted.
#pragma once

#include "catalogue/wad_entry_checker.h"
#include "checker/map_syntax_checker.h"
#include "common/line_writer.h"
#include "diagnostics/classic_rendering.h"
#include "lexer/lexical_analyser.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrelx::testing {

struct TCounts {
    std::int64_t Entities = 0, Brushes = 0, Planes = 0, Errors = 0, Warnings = 0;
    bool MapContinues = false;
    bool operator==(const TCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TCounts& c) {
    return out << "entities " << c.Entities << " brushes " << c.Brushes << " planes " << c.Planes
               << " errors " << c.Errors << " warnings " << c.Warnings << " continues "
               << c.MapContinues;
}

struct TCheckOptions {
    bool QuoteLines = true;
    // A catalogue without WAD files, which knows no texture: each name is
    // warned about at its first use.
    bool WithCatalogue = false;
    // A map as today's editors write it (/M).
    bool ModernMaps = false;
};

inline TMapDialect DialectOf(const TCheckOptions& options) {
    return options.ModernMaps ? TMapDialect::Modern : TMapDialect::Classic;
}

struct TCheckResult {
    std::string Output;
    TCounts Counts;
    std::int64_t Lines = 0;
    bool operator==(const TCheckResult&) const = default;
};

inline TCheckResult CheckMap(TLexicalAnalyser& lexer, const TCheckOptions& options) {
    TLineWriter output;
    TClassicRendering catalogueRendering(output);
    TWadEntryChecker catalogue(false, catalogueRendering);
    TClassicRendering rendering(output, options.QuoteLines);
    TMapSyntaxChecker checker(lexer, options.WithCatalogue ? &catalogue : nullptr, rendering,
                              {DialectOf(options), false});
    checker.Check();
    return {output.Text(),
            {checker.Entities, checker.Brushes, checker.Planes, checker.Errors, checker.Warnings,
             checker.MapContinues},
            checker.LineNumber()};
}

// The map read from memory, by the kernel of stage 1 given.
inline TCheckResult CheckMap(std::string_view map, const TCheckOptions& options = {},
                             TIndexBlocks indexBlocks = ChosenIndexBlocks()) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, map, DialectOf(options), indexBlocks);
    return CheckMap(lexer, options);
}

} // namespace kestrelx::testing
