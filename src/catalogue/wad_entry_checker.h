// The texture catalogue: the texture names of the WAD2 files that a map names,
// the answer whether a texture is known, and the sorted listing of the names.
#pragma once

#include "catalogue/bin_tree.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kestrelx {

class TLineWriter;

class TWadEntryChecker {
public:
    TWadEntryChecker(bool silent, TLineWriter& output);
    ~TWadEntryChecker();
    TWadEntryChecker(const TWadEntryChecker&) = delete;
    TWadEntryChecker& operator=(const TWadEntryChecker&) = delete;

    // Enters the texture names of one WAD2 file, writing the catalogue's own
    // lines. A broken file raises EInOutError or EOutOfMemory.
    void AddWadFile(std::string_view fileName);
    // The caller passes the name with A to Z already lowered. A name not known
    // is entered, so it is reported as unknown only once: a name answered for
    // once is known from then on.
    bool IsTextureKnown(std::string_view textureName);
    // Every name of the catalogue, ascending, each followed by CR LF.
    std::string ListTextures() const;

private:
    // Adds the names of the mip texture entries, lowered, in directory order.
    void EnterTextures(const unsigned char* directory, std::size_t size);
    void WriteNamedLine(std::string_view text, std::string_view fileName);
    // Enters a name into the tree and its index; the result is the tree's.
    std::int32_t Enter(std::string_view name);

    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    TBinTree Names;
    // The index of the tree: every name it holds, so that a lookup of a name
    // held needs no walk down the tree, which may be as deep as the largest
    // directory loaded. The counts that such a lookup leaves unraised are
    // never shown.
    std::unordered_set<std::string, TNameHash, std::equal_to<>> NameIndex;
    bool Silent;
    TLineWriter& Output;
};

} // namespace kestrelx
