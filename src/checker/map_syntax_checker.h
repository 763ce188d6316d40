// Checks the tokens of one map against the map grammar by recursive descent,
// one operation per grammar symbol, counting what it completes and writing
// every warning and error as it goes. An error inside a brush is written once
// the brush has been skipped, and the check goes on with the next brush.
#pragma once

#include "checker/brush_scanner.h"
#include "checker/texture_memo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

class TLexicalAnalyser;
class TLineWriter;
class TWadEntryChecker;

class TMapSyntaxChecker {
public:
    // Reads the first token. Without a catalogue, texture names are not
    // looked up and "wad" keys are ordinary keys. Modern maps are checked
    // against the grammar as today's editors write it: decimal numbers, the
    // texture axes of Valve 220 planes, Quake 2's surface numbers, empty
    // values and "wad" values that list several files.
    TMapSyntaxChecker(TLexicalAnalyser& lexer, TWadEntryChecker* wadChecker, bool quoteLines,
                      TLineWriter& output, bool modernMaps = false);

    // Checks the whole map. Errors in the map end here; every other failure
    // passes on to the caller.
    void Check();

    // Counts are 64 bits wide so that no map, however large, can wrap them.
    std::int64_t Entities = 0;
    std::int64_t Brushes = 0;
    std::int64_t Planes = 0;
    bool MapContinues = false;
    std::int64_t Errors = 0;
    std::int64_t Warnings = 0;

    // Brushes are read token by token, without the line-wise reading of the
    // usual brushes: the two readings must give the same check.
    void ReadBrushesTokenByToken() { ScanBrushes = false; }

private:
    enum class TKeyKind { ClassName, Wad, Other };

    // The grammar.
    void Map();
    void Entity_List();
    void Entity();
    void Key_Value_List();
    TKeyKind Key();
    void Value();
    void Brush_List();
    bool ReadBrushesInOnePass();
    void Brush();
    void Plane_List();
    void Plane();
    void Point();
    void Texture();
    void Alignment();
    void Axis();
    void Surface();
    bool IsTextureKnown(std::string_view name);
    static std::string TextureNotFoundText(std::string_view name);
    void Flag();
    void Num();
    bool TokenIsNum() const;
    void AddWadFiles(std::string_view fileNames);

    // Reading and raising.
    std::string_view Token() const;
    void NextToken();
    bool TokenIs(std::string_view expected) const { return Token() == expected; }
    void Expect(std::string_view what, std::string_view expected);
    void ExpectFatal(std::string_view what, std::string_view expected);
    [[noreturn]] void RaiseError(std::string_view what, std::string_view expected);
    [[noreturn]] void RaiseFatalError(std::string_view what, std::string_view expected);
    void ComposeError(std::string_view what, std::string_view expected);
    void SkipTo(std::string_view text);
    void Warning(std::string_view text);
    void WarningAt(std::int64_t line, std::int64_t column, std::string_view text);

    // Where the current token stands, and the line quoted around it.
    std::int64_t TokenColumn() const;
    std::string PositionText() const;
    static std::string PositionText(std::int64_t line, std::int64_t column);
    std::string LineExcerpt(std::int64_t column) const;

    TLexicalAnalyser& Lexer;
    TWadEntryChecker* WadChecker;
    bool QuoteLines;
    TLineWriter& Output;
    bool ModernMaps;
    bool ScanBrushes = true;

    // The working state of one check.
    std::string ErrorMessage;
    bool ClassnameSeen = false;
    std::string WadValue;
    std::string LoweredTexture;
    TTextureMemo TexturesAnswered;
    std::vector<TBrushScanner::TPlaneTexture> ScannedTextures;
};

} // namespace kestrelx
