// The reader of an FGD file, the entity definitions that editors of Quake,
// Quake 2, Hexen II and Half-Life read: a definition is "@", its kind, its
// attributes, "=", the class name, perhaps ":" and a description, and a body
// in brackets. Only the class names and their kinds matter here; the
// attributes, descriptions and bodies are passed over by their brackets and
// strings.
#pragma once

#include "lint/definitions_text.h"
#include "lint/entity_definitions.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace kestrelx {

class TFgdReader {
public:
    // Takes the name between the quotes of an @include and the line of the
    // @include; the file it names is read there, before the definitions
    // that follow.
    using TIncludeHandler = std::function<void(std::string_view name, std::size_t line)>;

    // The text and the name must outlive the reader.
    TFgdReader(std::string_view text, std::string_view fileName, TEntityDefinitions& definitions,
               TIncludeHandler include);

    // Defines the classes of the text in order. A fault raises
    // EDefinitionsError with the line where the broken construct begins.
    void Read();

private:
    enum class TKind { Point, Solid, Base, Include, Other };
    static TKind KindNamed(std::string_view word);

    void ReadDefinition();
    void ReadClass(TKind kind, std::size_t start);
    void ReadInclude(std::size_t start);
    // Passes over a definition of a kind that names no class.
    void PassOver();
    void SkipAttributes(std::size_t start);
    std::string_view ReadClassName(std::size_t start);
    void SkipDescription(std::size_t start);
    // Passes over a parenthesised argument, up to its matching ")".
    char NextBracketByte(std::size_t open, std::string_view notClosed);
    void SkipArgument();
    // Passes over a body, up to its matching "]".
    void SkipBody();
    std::string_view ReadWord();
    std::string_view ReadString();
    void SkipBlank();
    void SkipComment();

    bool AtEnd() const { return Position >= Text.size(); }
    unsigned char Byte() const { return static_cast<unsigned char>(Text[Position]); }
    bool AtComment() const { return Text.substr(Position, 2) == "//"; }
    bool At(char byte) const { return !AtEnd() && Text[Position] == byte; }
    // Where a construct that the text ends in was begun, or the unexpected
    // text that stands where it should continue.
    std::size_t FaultPlace(std::size_t start) const { return AtEnd() ? start : Position; }
    [[noreturn]] void Fault(std::size_t place, std::string_view text);

    std::string_view Text;
    std::string_view FileName;
    TEntityDefinitions& Definitions;
    TIncludeHandler Include;
    TLineCounter Lines;
    std::size_t Position = 0;
};

} // namespace kestrelx
