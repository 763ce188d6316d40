/*
 * Turns JSON text into a tree of values by recursive descent, then answers typed questions about
 * that tree. Parse hands the text to a reader whose methods share one position and move it forward
 * only; an object or array reads its members through the same value method that read it. The first
 * fault throws, so a caller gets a whole tree or none. The accessors check the kind before they
 * use the stored text, and a number stays text until it is asked for.
 */
#include "e2e/json_value.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kestrelx::testing {

// Holds only a view of the text, which must outlive the reader; the values copy what they keep, so
// the tree does not depend on it.
class TJsonValue::TReader {
public:
    explicit TReader(std::string_view text) : Text(text) {}

    TJsonValue Document() {
        TJsonValue value = Value();
        SkipBlanks();
        if (Position != Text.size()) {
            Fail("text after the document");
        }
        return value;
    }

private:
    std::string_view Text;
    std::size_t Position = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(Position));
    }

    // The '\0' at the end matches no character the callers look for, so they need no bounds check
    // of their own.
    char Peek() const { return Position < Text.size() ? Text[Position] : '\0'; }

    // Blanks and the // and /* */ comments that VS Code allows.
    void SkipBlanks() {
        while (Position < Text.size()) {
            const std::string_view rest = Text.substr(Position);
            if (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n') {
                ++Position;
            } else if (rest.starts_with("//")) {
                // The line feed itself is left for the next turn, which skips it as a blank.
                const std::size_t end = Text.find('\n', Position);
                Position = end == std::string_view::npos ? Text.size() : end;
            } else if (rest.starts_with("/*")) {
                const std::size_t end = Text.find("*/", Position + 2);
                if (end == std::string_view::npos) {
                    Fail("comment without its end");
                }
                Position = end + 2;
            } else {
                return;
            }
        }
    }

    // Skips blanks before the character but none after it, so a string keeps its leading spaces.
    void Take(char expected) {
        SkipBlanks();
        if (Peek() != expected) {
            Fail(std::string("'") + expected + "' expected");
        }
        ++Position;
    }

    TJsonValue Value() {
        SkipBlanks();
        const char first = Peek();
        if (first == '{') {
            return Object();
        }
        if (first == '[') {
            return Array();
        }
        TJsonValue value;
        if (first == '"') {
            value.Kind = TKind::String;
            value.Scalar = String();
            return value;
        }
        const std::size_t start = Position;
        while (Position < Text.size() &&
               std::string_view("{}[],: \t\r\n").find(Peek()) == std::string_view::npos) {
            ++Position;
        }
        value.Scalar = std::string(Text.substr(start, Position - start));
        if (value.Scalar == "true" || value.Scalar == "false") {
            value.Kind = TKind::Boolean;
        } else if (value.Scalar != "null") {
            // Only digits and minus signs pass, so 1.5 or 1e3 is refused here, and so is a missing
            // value, as in "[,]".
            if (value.Scalar.find_first_not_of("-0123456789") != std::string::npos ||
                value.Scalar.empty()) {
                Fail("value expected");
            }
            value.Kind = TKind::Number;
        }
        return value;
    }

    std::string String() {
        Take('"');
        std::string text;
        while (Peek() != '"') {
            if (Position >= Text.size()) {
                Fail("string without its end");
            }
            char c = Text[Position++];
            if (c == '\\') {
                c = Peek();
                ++Position;
                const std::string_view escapes = "\"\"\\\\//b\bf\fn\nr\rt\t";
                const std::size_t at = escapes.find(c);
                if (at == std::string_view::npos || at % 2 != 0) {
                    Fail("escape not read here");
                }
                c = escapes[at + 1];
            }
            text.push_back(c);
        }
        ++Position;
        return text;
    }

    TJsonValue Array() {
        TJsonValue value;
        value.Kind = TKind::Array;
        Take('[');
        SkipBlanks();
        // Testing for the bracket again after a comma lets "[1,]" through as one element.
        while (Peek() != ']') {
            value.Elements.push_back(Value());
            SkipBlanks();
            if (Peek() != ',') {
                break;
            }
            ++Position;
            SkipBlanks();
        }
        Take(']');
        return value;
    }

    TJsonValue Object() {
        TJsonValue value;
        value.Kind = TKind::Object;
        Take('{');
        SkipBlanks();
        while (Peek() == '"') {
            std::string key = String();
            Take(':');
            // Keys and Elements grow together, since lookup uses a key's index for its value.
            value.Keys.push_back(std::move(key));
            value.Elements.push_back(Value());
            SkipBlanks();
            if (Peek() != ',') {
                break;
            }
            ++Position;
            SkipBlanks();
        }
        Take('}');
        return value;
    }
};

TJsonValue TJsonValue::Parse(std::string_view text) {
    return TReader(text).Document();
}

bool TJsonValue::Has(const std::string& key) const {
    return Kind == TKind::Object && std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

const TJsonValue& TJsonValue::operator[](const std::string& key) const {
    if (!Has(key)) {
        throw std::runtime_error("JSON: no member \"" + key + "\"");
    }
    // Where a key is repeated, the first one's value is given.
    return Elements[static_cast<std::size_t>(std::find(Keys.begin(), Keys.end(), key) -
                                             Keys.begin())];
}

const TJsonValue& TJsonValue::operator[](std::size_t index) const {
    // Also reaches an object's values by their order; past the end, at() throws std::out_of_range,
    // not std::runtime_error.
    return Elements.at(index);
}

const std::string& TJsonValue::Text() const {
    if (Kind != TKind::String) {
        throw std::runtime_error("JSON: a string expected, not " + Scalar);
    }
    return Scalar;
}

bool TJsonValue::Boolean() const {
    if (Kind != TKind::Boolean) {
        throw std::runtime_error("JSON: true or false expected, not " + Scalar);
    }
    return Scalar == "true";
}

int TJsonValue::Number() const {
    if (Kind != TKind::Number) {
        throw std::runtime_error("JSON: a number expected, not " + Scalar);
    }
    // Throws std::out_of_range for a number that does not fit an int.
    return std::stoi(Scalar);
}

} // namespace kestrelx::testing
