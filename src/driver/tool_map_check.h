// The check of one map of a tool run: the map opened, read and checked with
// a catalogue of its own, its diagnostics handed to the run's rendering and
// tallied for the summary and the exit status.
#pragma once

#include "catalogue/wad_search_path.h"
#include "common/map_dialect.h"
#include "diagnostics/diagnostic_sink.h"
#include "lexer/lexical_analyser.h"
#include "lint/map_lint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrelx {

struct TMapSource;
class TTextOutput;

// Makes the rendering of one map's diagnostics, named as the map is named,
// writing to the map's text.
using TRenderingMaker = std::function<std::unique_ptr<TDiagnosticSink>(const std::string& mapName,
                                                                       TTextOutput& output)>;

struct TToolSettings {
    TMapDialect Dialect = TMapDialect::Modern;
    bool CheckTextures = true;
    // Searched by a WAD file's own name when the map's search has not found
    // it; one for the run, whose answers every job shares (by default no
    // folder).
    std::shared_ptr<const TWadSearchPath> WadSearchPath =
        std::make_shared<const TWadSearchPath>(std::vector<std::string>{});
    // Lowered texture names that need no WAD file.
    std::vector<std::string> KnownTextures;
    // The checks beyond the grammar, unless turned off altogether.
    bool Lint = true;
    TLintSettings LintSettings;
    TRenderingMaker MakeRendering;
};

// What a map's diagnostics come to. Notes are not counted.
struct TMapTally {
    std::int64_t Errors = 0;
    std::int64_t Warnings = 0;
    // The map could not be opened, read to its end or checked for want of
    // memory: the run did not do its whole job.
    bool Failed = false;
    // Its check ran out of memory.
    bool OutOfMemory = false;
};

// Checks the map, reading it in the memory that the thread's earlier maps
// left, which it leaves there in turn. Trouble with the map, memory
// exhausted by its check included, is a diagnostic of the map; a failure of
// the run itself passes on to the caller.
TMapTally CheckToolMap(const TMapSource& source, const TToolSettings& settings, TTextOutput& output,
                       TLexicalAnalyser::TReusedMemory& memory);

} // namespace kestrelx
