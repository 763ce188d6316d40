/*
 * Finds the definitions by searching for their mark, not by parsing the QuakeC around them. For
 * each mark, Read takes the class name, finds the next "(" after it, and lets the colour and the
 * word behind it decide the kind passed to the definitions. The two cached searches and the last
 * colour carry over from one definition to the next, which works because the marks are visited in
 * increasing order. The first fault throws, and classes defined before it stay defined.
 */
#include "lint/def_reader.h"

#include "lint/definitions_error.h"

#include <string>

namespace kestrelx {

namespace {

constexpr std::string_view DefinitionMark = "/*QUAKED ";
constexpr std::string_view SolidMark = "?";
constexpr std::size_t ColourWords = 3;

constexpr std::string_view ExpectedClassName = "expected the class name after /*QUAKED";
constexpr std::string_view ColourNotClosed = "this '(' of a colour is not closed by ')'";

std::string ExpectedColour(std::string_view className) {
    std::string text = "expected the colour of class '";
    text.append(className).append("' in parentheses");
    return text;
}

std::string ExpectedThreeWords(std::string_view className) {
    std::string text = "expected three numbers in the colour of class '";
    text.append(className).append("'");
    return text;
}

// Counts the steps from blank to non-blank, so runs of blanks and blanks at either end add
// nothing: " 0  .5 .8 " gives 3, and an empty text gives 0.
std::size_t WordsIn(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char byte : text) {
        const bool blank = IsDefinitionsBlank(static_cast<unsigned char>(byte));
        words += !blank && !inWord ? 1 : 0;
        inWord = !blank;
    }
    return words;
}

} // namespace

TDefReader::TDefReader(std::string_view text, std::string_view fileName,
                       TEntityDefinitions& definitions)
    : Text(WithoutByteOrderMark(text)), FileName(fileName), Definitions(definitions), Lines(Text) {}

void TDefReader::Read() {
    // Every occurrence of the mark begins a definition, wherever it stands.
    for (std::size_t start = Text.find(DefinitionMark); start != Text.npos;
         start = Text.find(DefinitionMark, start + DefinitionMark.size())) {
        ReadDefinition(start);
    }
}

void TDefReader::ReadDefinition(std::size_t start) {
    const std::string_view className = ReadClassName(start);
    // The name is a view into Text, so the distance between the two data pointers is its offset; a
    // copied name would break this.
    const std::size_t afterName =
        static_cast<std::size_t>(className.data() - Text.data()) + className.size();
    const std::size_t open = Find('(', afterName, OpenSearch);
    if (open == Text.npos) {
        Fault(start, ExpectedColour(className));
    }
    Definitions.Define(className, KindAfterColour(open, className));
}

std::string_view TDefReader::ReadClassName(std::size_t start) {
    std::size_t place = start + DefinitionMark.size();
    SkipBlank(place);
    const std::size_t begin = place;
    // "(" ends the name as well as a blank, so "name(0 1 0)" still leaves its colour to be found.
    while (place < Text.size() && !IsDefinitionsBlank(static_cast<unsigned char>(Text[place])) &&
           Text[place] != '(') {
        ++place;
    }
    if (place == begin) {
        Fault(start, ExpectedClassName);
    }
    return Text.substr(begin, place - begin);
}

TClassKind TDefReader::KindAfterColour(std::size_t open, std::string_view className) {
    if (open == LastColour) {
        return LastKind;
    }
    const std::size_t close = Find(')', open + 1, CloseSearch);
    if (close == Text.npos) {
        Fault(open, ColourNotClosed);
    }
    if (WordsIn(Text.substr(open + 1, close - open - 1)) != ColourWords) {
        Fault(open, ExpectedThreeWords(className));
    }
    std::size_t place = close + 1;
    SkipBlank(place);
    LastColour = open;
    // The whole word must be "?": "(0 .5 .8) ? X" makes a solid class, while "(0 1 0) (-8 -8 -8)"
    // gives the word "(-8" and a point class, as does a text that ends after the colour.
    LastKind = WordAt(place) == SolidMark ? TClassKind::Solid : TClassKind::Point;
    return LastKind;
}

std::size_t TDefReader::Find(char byte, std::size_t from, TSearch& search) const {
    // A search from 10 that found 50 also answers for 30, but not for 5 or 60, which scan afresh.
    const bool stillValid =
        search.Done && from >= search.From && (search.Found == Text.npos || search.Found >= from);
    if (!stillValid) {
        search.From = from;
        search.Found = Text.find(byte, from);
        search.Done = true;
    }
    return search.Found;
}

void TDefReader::SkipBlank(std::size_t& place) const {
    while (place < Text.size() && IsDefinitionsBlank(static_cast<unsigned char>(Text[place]))) {
        ++place;
    }
}

std::string_view TDefReader::WordAt(std::size_t place) const {
    std::size_t end = place;
    while (end < Text.size() && !IsDefinitionsBlank(static_cast<unsigned char>(Text[end]))) {
        ++end;
    }
    return Text.substr(place, end - place);
}

void TDefReader::Fault(std::size_t place, std::string_view text) {
    throw EDefinitionsError(FaultMessage(FileName, Lines.LineAt(place), text));
}

} // namespace kestrelx
