// The grammar's place among the tokens of the token index: the current
// token, and the last token whose end the index has found. A small value
// that the grammar owns and passes on, so that it stays in registers while
// the grammar reads the tokens of a brush; the lexer tells what a token is
// (TLexicalAnalyser::Token and the rest) and indexes more of the map when
// the cursor has stepped past the last token (TLexicalAnalyser::IndexUpTo).
#pragma once

#include <cstdint>

namespace kestrelx {

struct TTokenCursor {
    // The bounds of the current token in the index: where it begins, then
    // where it ends.
    const std::uint32_t* At = nullptr;
    const std::uint32_t* Last = nullptr;

    // Goes on to the next entry of the index without a look for its end.
    // Behind the last token the index holds lookahead sentinels, which no
    // test of the grammar accepts: a grammar that steps on without a look
    // learns that it has run past the index when a test fails, and only a
    // token that has passed a test may be read.
    void Skip() { At += 2; }
    // The cursor stands on a sentinel, past the tokens that the index holds.
    bool PastIndex() const { return At > Last; }
};

} // namespace kestrelx
