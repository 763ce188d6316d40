#include "lint/fgd_reader.h"

#include "lint/definitions_error.h"

#include <array>
#include <string>
#include <utility>

namespace kestrelx {

namespace {

constexpr std::string_view ExpectedDefinition = "expected '@' and a definition";
constexpr std::string_view ExpectedEquals = "expected '=' and the class name after the attributes";
constexpr std::string_view ExpectedClassName = "expected the class name after '='";
constexpr std::string_view ExpectedDescription = "expected a description in quotes";
constexpr std::string_view ExpectedIncludeName =
    "expected the name of a file in quotes after @include";
constexpr std::string_view StringNotClosed = "this string is not closed by '\"'";
constexpr std::string_view ArgumentNotClosed = "this '(' is not closed by ')'";
constexpr std::string_view BodyNotClosed = "this '[' is not closed by ']'";

std::string ExpectedBody(std::string_view className) {
    std::string text = "expected '[' and the body of class '";
    text.append(className).append("'");
    return text;
}

// Bytes that end a word besides white space and a comment: the ones that
// stand between the words of a definition.
constexpr std::string_view WordEnds = "()=[]\"@:";

bool IsWordByte(unsigned char byte) {
    return !IsDefinitionsBlank(byte) && WordEnds.find(static_cast<char>(byte)) == WordEnds.npos;
}

bool EqualsWithoutCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto lower = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
        if (lower != static_cast<unsigned char>(lowerCase[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

TFgdReader::TFgdReader(std::string_view text, std::string_view fileName,
                       TEntityDefinitions& definitions, TIncludeHandler include)
    : Text(WithoutByteOrderMark(text)), FileName(fileName), Definitions(definitions),
      Include(std::move(include)), Lines(Text) {}

void TFgdReader::Read() {
    for (;;) {
        SkipBlank();
        if (AtEnd()) {
            return;
        }
        if (!At('@')) {
            Fault(Position, ExpectedDefinition);
        }
        ReadDefinition();
    }
}

TFgdReader::TKind TFgdReader::KindNamed(std::string_view word) {
    // Editors of several games add kinds of their own that place an entity
    // at a point: NPCs, key frames, moving things, filters.
    static constexpr std::array<std::pair<std::string_view, TKind>, 8> Kinds = {{
        {"solidclass", TKind::Solid},
        {"pointclass", TKind::Point},
        {"npcclass", TKind::Point},
        {"keyframeclass", TKind::Point},
        {"moveclass", TKind::Point},
        {"filterclass", TKind::Point},
        {"baseclass", TKind::Base},
        {"include", TKind::Include},
    }};
    for (const auto& [name, kind] : Kinds) {
        if (EqualsWithoutCase(word, name)) {
            return kind;
        }
    }
    return TKind::Other;
}

void TFgdReader::ReadDefinition() {
    const std::size_t start = Position++;
    const TKind kind = KindNamed(ReadWord());
    switch (kind) {
    case TKind::Include:
        ReadInclude(start);
        break;
    case TKind::Other:
        PassOver();
        break;
    default:
        ReadClass(kind, start);
        break;
    }
}

void TFgdReader::ReadClass(TKind kind, std::size_t start) {
    SkipAttributes(start);
    const std::string_view name = ReadClassName(start);
    SkipBlank();
    if (At(':')) {
        ++Position;
        SkipDescription(start);
        SkipBlank();
    }
    if (!At('[')) {
        Fault(FaultPlace(start), ExpectedBody(name));
    }
    SkipBody();
    // A base class only lends its keys to the classes that name it.
    if (kind == TKind::Point) {
        Definitions.Define(name, TClassKind::Point);
    } else if (kind == TKind::Solid) {
        Definitions.Define(name, TClassKind::Solid);
    }
}

void TFgdReader::ReadInclude(std::size_t start) {
    SkipBlank();
    if (!At('"')) {
        Fault(FaultPlace(start), ExpectedIncludeName);
    }
    const std::string_view name = ReadString();
    Include(name, Lines.LineAt(start));
}

void TFgdReader::PassOver() {
    // Other games' files hold definitions of their own kinds, with a body
    // (@MaterialExclusion [ ... ]) or without (@mapsize(...)).
    while (!AtEnd() && !At('@')) {
        if (At('"')) {
            ReadString();
        } else if (AtComment()) {
            SkipComment();
        } else if (At('[')) {
            SkipBody();
            return;
        } else {
            ++Position;
        }
    }
}

void TFgdReader::SkipAttributes(std::size_t start) {
    for (;;) {
        SkipBlank();
        if (At('=')) {
            ++Position;
            return;
        }
        if (ReadWord().empty()) {
            Fault(FaultPlace(start), ExpectedEquals);
        }
        SkipBlank();
        if (At('(')) {
            SkipArgument();
        }
    }
}

std::string_view TFgdReader::ReadClassName(std::size_t start) {
    SkipBlank();
    // Only white space and ":" end the name: "light[]" is a name, whose body
    // is then missing.
    const std::size_t begin = Position;
    while (!AtEnd() && !IsDefinitionsBlank(Byte()) && !At(':')) {
        ++Position;
    }
    if (Position == begin) {
        Fault(FaultPlace(start), ExpectedClassName);
    }
    return Text.substr(begin, Position - begin);
}

void TFgdReader::SkipDescription(std::size_t start) {
    // A long description is written as strings joined by "+".
    for (;;) {
        SkipBlank();
        if (!At('"')) {
            Fault(FaultPlace(start), ExpectedDescription);
        }
        ReadString();
        SkipBlank();
        if (!At('+')) {
            return;
        }
        ++Position;
    }
}

// The next byte of a bracketed text that is outside its strings and
// comments, which are passed over; the end of the text before the closing
// bracket is the fault given, at the opening one.
char TFgdReader::NextBracketByte(std::size_t open, std::string_view notClosed) {
    for (;;) {
        if (AtEnd()) {
            Fault(open, notClosed);
        }
        if (At('"')) {
            ReadString();
        } else if (AtComment()) {
            SkipComment();
        } else {
            return Text[Position++];
        }
    }
}

void TFgdReader::SkipArgument() {
    // Parentheses and braces nest inside an argument, as in
    // model({ "path": "..." }); a closing one that matches no opening one is
    // text of the argument.
    const std::size_t open = Position;
    std::string closers;
    for (;;) {
        const char byte = NextBracketByte(open, ArgumentNotClosed);
        if (byte == '(') {
            closers.push_back(')');
        } else if (byte == '{') {
            closers.push_back('}');
        } else if (!closers.empty() && byte == closers.back()) {
            closers.pop_back();
            if (closers.empty()) {
                return;
            }
        }
    }
}

void TFgdReader::SkipBody() {
    const std::size_t open = Position;
    std::size_t depth = 0;
    for (;;) {
        const char byte = NextBracketByte(open, BodyNotClosed);
        if (byte == '[') {
            ++depth;
        } else if (byte == ']' && --depth == 0) {
            return;
        }
    }
}

std::string_view TFgdReader::ReadWord() {
    const std::size_t begin = Position;
    while (!AtEnd() && IsWordByte(Byte()) && !AtComment()) {
        ++Position;
    }
    return Text.substr(begin, Position - begin);
}

std::string_view TFgdReader::ReadString() {
    // No escapes: a string runs to the next quote, across lines if need be.
    const std::size_t open = Position;
    const std::size_t close = Text.find('"', open + 1);
    if (close == Text.npos) {
        Fault(open, StringNotClosed);
    }
    Position = close + 1;
    return Text.substr(open + 1, close - open - 1);
}

void TFgdReader::SkipBlank() {
    while (!AtEnd()) {
        if (IsDefinitionsBlank(Byte())) {
            ++Position;
        } else if (AtComment()) {
            SkipComment();
        } else {
            return;
        }
    }
}

void TFgdReader::SkipComment() {
    const std::size_t end = Text.find('\n', Position);
    Position = end == Text.npos ? Text.size() : end;
}

void TFgdReader::Fault(std::size_t place, std::string_view text) {
    throw EDefinitionsError(FaultMessage(FileName, Lines.LineAt(place), text));
}

} // namespace kestrelx
