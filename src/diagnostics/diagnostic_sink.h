// Where the checker and the catalogue hand their diagnostics: a rendering.
// A sink is called only where a diagnostic arises, so that a clean map costs
// nothing here.
#pragma once

#include "diagnostics/diagnostic.h"

namespace kestrelx {

// What an error carries of its line, so that the checker gathers only what
// the rendering shows.
enum class TExcerptKind {
    None,
    // Up to 50 bytes around the token with "===>" before it, the classic
    // excerpt, for a token that did not end its line.
    Classic,
    // The token's whole line as the map holds it, when it is at most
    // MaximumExcerptLine bytes long.
    WholeLine,
};

inline constexpr std::size_t MaximumExcerptLine = 4096;

class TDiagnosticSink {
public:
    virtual ~TDiagnosticSink() = default;
    virtual TExcerptKind ExcerptWanted() const = 0;
    // Whether warnings carry the line too, as errors do: a rendering that
    // counts its columns in characters needs the bytes before the token.
    virtual bool LinesOfWarningsWanted() const { return false; }
    virtual void Report(const TDiagnostic& diagnostic) = 0;
};

} // namespace kestrelx
