// The texture catalogue: the texture names of the WAD2 files that a map names,
// the answer whether a texture is known, and the sorted listing of the names.
// For modern maps it also reads Half-Life's WAD3 files, and looks for a file
// that is not where the map names it beside the map.
#pragma once

#include "catalogue/bin_tree.h"
#include "common/map_dialect.h"
#include "diagnostics/diagnostic.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

class TDiagnosticSink;
class TWadSearchPath;

class TWadEntryChecker {
public:
    // The modern dialect reads Half-Life's WAD3 files too, their mip textures
    // entered as a WAD2 file's are. This catalogue reads each file as named:
    // the listing of one file (/C) is made with it.
    TWadEntryChecker(bool silent, TDiagnosticSink& sink,
                     TMapDialect dialect = TMapDialect::Classic);
    // The catalogue of the check of the map of this name, empty for standard
    // input. In the modern dialect a file name that names no readable file is
    // looked for in the map's folder too (the current folder for standard
    // input): as a path from there, and by its last component.
    TWadEntryChecker(bool silent, TDiagnosticSink& sink, TMapDialect dialect,
                     std::string_view mapFileName);
    ~TWadEntryChecker();
    TWadEntryChecker(const TWadEntryChecker&) = delete;
    TWadEntryChecker& operator=(const TWadEntryChecker&) = delete;

    // The catalogue of a tool run: a file still not found is looked for by
    // its last component in the run's search path; a broken file
    // is a diagnostic of the map instead of the end of the run; and these
    // texture names (lowered as IsTextureKnown wants them) are known
    // without a file.
    // Files are looked for beside the map as in the modern dialect, in
    // either dialect (mapFileName is empty for standard input).
    // The search path outlives the catalogue.
    void UseToolRun(std::string_view mapFileName, const TWadSearchPath& searchPath,
                    const std::vector<std::string>& knownNames);

    // Enters the texture names of one WAD2 file, reporting the catalogue's
    // own diagnostics to the sink. A broken file raises EInOutError or
    // EOutOfMemory, except in a tool run, where it is reported at the given
    // place, with the excerpt of its line. True when the file's names were
    // entered.
    bool AddWadFile(std::string_view fileName, const std::optional<TDiagnosticPlace>& place = {},
                    std::string_view excerpt = {});
    // The caller passes the name with A to Z already lowered. A name not known
    // is entered, so it is reported as unknown only once: a name answered for
    // once is known from then on.
    bool IsTextureKnown(std::string_view textureName);
    // Every name of the catalogue, ascending, each followed by CR LF.
    std::string ListTextures() const;

private:
    // The file to read for a name: the first readable one of the search, or
    // none (empty).
    std::string FindWadFile(std::string_view fileName) const;
    // The type of the mip texture entries in a file of this header; 0 for a
    // file the catalogue does not read.
    unsigned char MipTextureTypeOf(const unsigned char* header) const;
    // Adds the names of the entries of one type, lowered, in directory order.
    void EnterTextures(const unsigned char* directory, std::size_t size, unsigned char type);
    bool ReadWadFile(const std::string& name);
    void Report(TDiagnosticKind kind, std::string_view fileName, std::string detail = {});

    // Every name entered or looked up, with no index of its own beside it:
    // once the tree grows deep, as a directory in sorted order makes it, it
    // finds names through its own ordered index, so that neither a lookup nor
    // a new name walks the chain; and the map checker asks for a name again
    // only when its memo has lost it.
    TBinTree Names;
    bool Silent;
    TDiagnosticSink& Sink;
    TMapDialect Dialect;
    // The place of the "wad" value that names the file being added.
    std::optional<TDiagnosticPlace> WadPlace;
    std::string WadExcerpt;
    bool ToolRun = false;
    const TWadSearchPath* SearchPath = nullptr;
    // Where a file is looked for beside the map: the map's name as given, up
    // to and including its last "/" or "\" (empty for a name without one).
    // None when files are read only as named.
    std::optional<std::string> MapFolder;
};

} // namespace kestrelx
