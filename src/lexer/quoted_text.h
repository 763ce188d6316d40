// The text of a quoted token, as keys and values hold it: a token that a
// double quote begins runs to the closing quote, which both stay part of
// the token.
#pragma once

#include <string_view>

namespace kestrelx {

// The text between the quotes of a quoted token; any other token as it is.
constexpr std::string_view Unquoted(std::string_view token) {
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        return token.substr(1, token.size() - 2);
    }
    return token;
}

} // namespace kestrelx
