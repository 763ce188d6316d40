// A lexer's tokens read one after the other through a cursor of the test's
// own, for tests that look at each token as the grammar would.
#pragma once

#include "lexer/lexical_analyser.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx::testing {

class TTokenWalk {
public:
    explicit TTokenWalk(TLexicalAnalyser& lexer) : Lexer(lexer), Cursor(lexer.FirstToken()) {}
    std::string_view Token() const { return Lexer.Token(Cursor); }
    TTokenClass Class() const { return Lexer.Class(Cursor); }
    std::uint64_t FirstEightBytes() const { return Lexer.FirstEightBytes(Cursor); }
    void NextToken() { Lexer.NextToken(Cursor); }
    TLexicalAnalyser::TTokenPlace Place() { return Lexer.Place(Cursor); }
    TLexicalAnalyser::TTokenStart Start() { return Lexer.Start(Cursor); }
    std::int64_t LineNumber() const { return Lexer.LineNumber(Cursor); }
    std::string LineBytes(std::size_t from, std::size_t count) {
        return Lexer.LineBytes(Cursor, from, count);
    }

private:
    TLexicalAnalyser& Lexer;
    TTokenCursor Cursor;
};

} // namespace kestrelx::testing
