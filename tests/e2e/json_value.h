// A JSON document as VS Code reads its settings files (comments allowed), for
// the tests that read the ready files of misc/ instead of copying from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrelx::testing {

class TJsonValue {
public:
    // Reads a whole document; throws std::runtime_error where it is not JSON.
    static TJsonValue Parse(std::string_view text);

    bool IsArray() const { return Kind == TKind::Array; }
    bool Has(const std::string& key) const;
    // The member of an object, the element of an array; throw when missing.
    const TJsonValue& operator[](const std::string& key) const;
    const TJsonValue& operator[](std::size_t index) const;
    std::size_t Size() const { return Elements.size(); }
    const std::string& Text() const;
    int Number() const;
    bool Boolean() const;

private:
    enum class TKind { Null, Boolean, Number, String, Array, Object };
    class TReader;

    TKind Kind = TKind::Null;
    std::string Scalar;
    // An array's elements; an object's values, in the order of their Keys.
    std::vector<TJsonValue> Elements;
    std::vector<std::string> Keys;
};

} // namespace kestrelx::testing
