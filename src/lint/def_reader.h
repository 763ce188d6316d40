// The reader of a QuakeEd definition file (.def): the definitions stand in
// the comments of a game's QuakeC source, each "/*QUAKED name (r g b) ...".
// After the colour comes "?" for a class made of brushes, or the size of a
// class placed at a point.
#pragma once

#include "lint/definitions_text.h"
#include "lint/entity_definitions.h"

#include <cstddef>
#include <string_view>

namespace kestrelx {

class TDefReader {
public:
    // The text and the name must outlive the reader.
    TDefReader(std::string_view text, std::string_view fileName, TEntityDefinitions& definitions);

    // Defines the classes of the text in order. A fault raises
    // EDefinitionsError with the line where the broken definition begins.
    void Read();

private:
    // The last search for a byte: where it started and what it found. The
    // definitions are read in increasing order, so a later search from a
    // place before what was found finds the same, and a text of many
    // definitions is searched once.
    struct TSearch {
        std::size_t From = 0;
        std::size_t Found = std::string_view::npos;
        bool Done = false;
    };

    void ReadDefinition(std::size_t start);
    std::string_view ReadClassName(std::size_t start);
    // The kind of class that the colour from this "(" and the word after it
    // make.
    TClassKind KindAfterColour(std::size_t open, std::string_view className);
    std::size_t Find(char byte, std::size_t from, TSearch& search) const;
    void SkipBlank(std::size_t& place) const;
    std::string_view WordAt(std::size_t place) const;
    [[noreturn]] void Fault(std::size_t place, std::string_view text);

    std::string_view Text;
    std::string_view FileName;
    TEntityDefinitions& Definitions;
    TLineCounter Lines;
    TSearch OpenSearch;
    TSearch CloseSearch;
    // The "(" of the last colour read and the kind it made: definitions that
    // share a colour, when a search has passed over several definitions to
    // find it, read it once.
    std::size_t LastColour = std::string_view::npos;
    TClassKind LastKind = TClassKind::Point;
};

} // namespace kestrelx
