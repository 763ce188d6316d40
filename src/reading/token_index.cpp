#include "reading/token_index.h"

#include "reading/line_ends.h"

#include "reading/byte_classes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace kestrelx {

namespace {

constexpr unsigned char DoubleQuote = '"';

constexpr unsigned char Slash = '/';

bool IsBlank(unsigned char c) {
    return IsOfByteClass(c, BlankByte);
}
bool IsDigit(unsigned char c) {
    return IsOfByteClass(c, DigitByte);
}
bool IsSign(unsigned char c) {
    return IsOfByteClass(c, SignByte);
}
bool IsPoint(unsigned char c) {
    return IsOfByteClass(c, PointByte);
}
bool IsNumberText(unsigned char c) {
    return IsOfByteClass(c, NumberTextByte);
}

// One run of the scan, with what it writes to.
class TByteScan {
public:
    TByteScan(const char* window, TMapDialect dialect, TScanState& state, TTokenIndex& index)
        : Window(window), Modern(dialect == TMapDialect::Modern), State(state), Index(index) {}

    void Byte(std::size_t at);
    void EndOfData(std::size_t dataEnd);

private:
    using TMode = TScanState::TMode;

    void LineEnds(std::size_t at, unsigned char c);
    void Between(std::size_t at, unsigned char c);
    void Plain(std::size_t at, unsigned char c);
    void Quoted(std::size_t at, unsigned char c);
    void AfterSlash(std::size_t at, unsigned char c);
    void AfterSlashNul(std::size_t at, unsigned char c);
    void TakePlainByte(std::size_t at, unsigned char c);
    bool EndsLine(unsigned char c) const { return kestrelx::EndsLine(c, Modern); }

    void BeginToken(std::size_t at) {
        Index.Bounds[Index.BoundCount++] = static_cast<std::uint32_t>(at);
    }
    void EndToken(std::size_t at, TTokenClass tokenClass) {
        Index.Bounds[Index.BoundCount++] = static_cast<std::uint32_t>(at);
        Index.ClassAt[at] = tokenClass;
        State.Mode = TMode::Between;
    }
    void EndPlainToken(std::size_t at);
    void EndStoredToken(std::size_t terminator, std::string text, std::size_t end);
    std::size_t TokenBegin() const { return Index.Bounds[Index.BoundCount - 1]; }

    const char* Window;
    bool Modern;
    TScanState& State;
    TTokenIndex& Index;
};

void TByteScan::Byte(std::size_t at) {
    const auto c = static_cast<unsigned char>(Window[at]);
    LineEnds(at, c);
    switch (State.Mode) {
    case TMode::Between:
        Between(at, c);
        break;
    case TMode::Plain:
        Plain(at, c);
        break;
    case TMode::Quoted:
        Quoted(at, c);
        break;
    case TMode::Comment:
        // A comment runs to the end of its line, whose line end is a blank.
        if (EndsLine(c)) {
            State.Mode = TMode::Between;
        }
        break;
    case TMode::Slash:
        AfterSlash(at, c);
        break;
    case TMode::SlashNul:
        AfterSlashNul(at, c);
        break;
    }
}

// A carriage return begins a line end, and a line feed right after it
// belongs to the same one; in modern maps a line feed alone ends a line too.
void TByteScan::LineEnds(std::size_t at, unsigned char c) {
    const bool afterCarriageReturn = State.AfterCarriageReturn;
    State.AfterCarriageReturn = c == CarriageReturn;
    if (BeginsLineEnd(c, afterCarriageReturn, Modern)) {
        Index.LineEnds[Index.LineEndCount++] = static_cast<std::uint32_t>(at);
    }
}

void TByteScan::Between(std::size_t at, unsigned char c) {
    if (IsBlank(c)) {
        return;
    }
    BeginToken(at);
    if (c == 0) {
        // Where a token begins, a NUL reads as the end of the input: an
        // empty token, after which the reading goes on.
        EndStoredToken(at, {}, at + 1);
    } else if (c == DoubleQuote) {
        State.Mode = TMode::Quoted;
    } else if (c == Slash) {
        State.Mode = TMode::Slash;
    } else {
        State.Mode = TMode::Plain;
        State.NotDigits = false;
        State.NotDecimal = false;
        State.NotNumberText = false;
        State.HasDigit = false;
        State.SeenPoint = false;
        TakePlainByte(at, c);
    }
}

void TByteScan::TakePlainByte(std::size_t at, unsigned char c) {
    const bool fitsDigits = IsDigit(c) || (at == TokenBegin() && IsSign(c));
    const bool point = IsPoint(c);
    State.NotDigits = State.NotDigits || !fitsDigits;
    State.NotDecimal = State.NotDecimal || !(fitsDigits || point) || (point && State.SeenPoint);
    State.NotNumberText = State.NotNumberText || !IsNumberText(c);
    State.HasDigit = State.HasDigit || IsDigit(c);
    State.SeenPoint = State.SeenPoint || point;
}

void TByteScan::Plain(std::size_t at, unsigned char c) {
    // A blank or a NUL ends the token and is passed over.
    if (IsBlank(c) || c == 0) {
        EndPlainToken(at);
    } else {
        TakePlainByte(at, c);
    }
}

// Without a digit, a token is neither Digits nor Decimal; of a classic map,
// longer digits than Digits holds there are Decimal.
void TByteScan::EndPlainToken(std::size_t at) {
    const bool noDigit = !State.HasDigit;
    const bool longer = !Modern && at - TokenBegin() > LongestUnlimitedDigits;
    const TTokenClass tokenClass = !(State.NotDigits || noDigit || longer) ? TTokenClass::Digits
                                   : !(State.NotDecimal || noDigit)        ? TTokenClass::Decimal
                                   : !State.NotNumberText                  ? TTokenClass::NumberText
                                                                           : TTokenClass::Other;
    EndToken(at, tokenClass);
}

// A quoted token never spans lines: it ends after its closing quote, or
// after a line feed inside its line, or before a NUL (passed over), or where
// its line ends.
void TByteScan::Quoted(std::size_t at, unsigned char c) {
    if (ClosesQuotedToken(c, Modern)) {
        EndToken(at + 1, TTokenClass::Quoted);
    } else if (c == 0 || EndsLine(c)) {
        EndToken(at, TTokenClass::Quoted);
    }
}

// After a slash where a token begins: a second slash begins a comment, a
// blank (a line end too) ends the token of the slash alone, a NUL is passed
// over with the token going on after it, and any other byte goes on as a
// plain token.
void TByteScan::AfterSlash(std::size_t at, unsigned char c) {
    if (c == Slash) {
        --Index.BoundCount;
        State.Mode = TMode::Comment;
    } else if (IsBlank(c)) {
        EndToken(at, TTokenClass::Other);
    } else if (c == 0) {
        State.Mode = TMode::SlashNul;
        State.StoredText.assign(1, static_cast<char>(Slash));
    } else {
        State.Mode = TMode::Plain;
        State.NotDigits = true;
        State.NotDecimal = true;
        State.NotNumberText = true;
    }
}

void TByteScan::AfterSlashNul(std::size_t at, unsigned char c) {
    if (IsBlank(c) || c == 0) {
        EndStoredToken(at, std::move(State.StoredText), at);
        State.StoredText.clear();
    } else {
        State.StoredText.push_back(static_cast<char>(c));
    }
}

void TByteScan::EndStoredToken(std::size_t terminator, std::string text, std::size_t end) {
    TTokenIndex::TStoredToken stored;
    stored.Token = static_cast<std::uint32_t>(Index.CompleteTokens());
    stored.Terminator = static_cast<std::uint32_t>(terminator);
    stored.Text = std::move(text);
    Index.StoredTokens.push_back(std::move(stored));
    EndToken(end, TTokenClass::Stored);
}

void TByteScan::EndOfData(std::size_t dataEnd) {
    switch (State.Mode) {
    case TMode::Plain:
        EndPlainToken(dataEnd);
        break;
    case TMode::Quoted:
        EndToken(dataEnd, TTokenClass::Quoted);
        break;
    case TMode::Slash:
        EndToken(dataEnd, TTokenClass::Other);
        break;
    case TMode::SlashNul:
        EndStoredToken(dataEnd, std::move(State.StoredText), dataEnd);
        State.StoredText.clear();
        break;
    case TMode::Between:
    case TMode::Comment:
        break;
    }
    State.Mode = TMode::Between;
}

} // namespace

void TTokenIndex::ReachWindow(std::size_t bytes, std::size_t kept) {
    if (ClassAtSize >= bytes) {
        return;
    }
    TZeroedArray<TTokenClass> classes = ZeroedArray<TTokenClass>(bytes);
    if (ClassAt) {
        std::memcpy(classes.get(), ClassAt.get(),
                    std::min(kept, ClassAtSize) * sizeof(TTokenClass));
    }
    ClassAt = std::move(classes);
    ClassAtSize = bytes;
}

void TTokenIndex::MakeRoomFor(std::size_t bytes) {
    // Every byte begins at most one token and ends at most one (a NUL where
    // a token begins does both), and begins at most one line end; the end of
    // the data adds one token more, and the kernels write eight, sixteen or
    // more places at a time, up to forty-eight beyond the last.
    constexpr std::size_t WrittenBeyond = 48;
    const std::size_t bounds = BoundCount + 2 * bytes + 4 + WrittenBeyond;
    if (Bounds.size() < bounds) {
        Bounds.resize(bounds);
    }
    if (LineEnds.size() < LineEndCount + bytes + 1 + WrittenBeyond) {
        LineEnds.resize(LineEndCount + bytes + 1 + WrittenBeyond);
    }
}

void ScanBytes(const char* window, std::size_t from, std::size_t to, TMapDialect dialect,
               TScanState& state, TTokenIndex& index) {
    TByteScan scan(window, dialect, state, index);
    for (std::size_t at = from; at < to; ++at) {
        scan.Byte(at);
    }
}

std::size_t ScanOneToken(const char* window, std::size_t from, std::size_t to, TMapDialect dialect,
                         TScanState& state, TTokenIndex& index) {
    TByteScan scan(window, dialect, state, index);
    std::size_t at = from;
    while (at < to) {
        scan.Byte(at++);
        if (state.Mode == TScanState::TMode::Between || state.Mode == TScanState::TMode::Comment) {
            break;
        }
    }
    return at;
}

void ScanEndOfData(const char* window, std::size_t dataEnd, TMapDialect dialect, TScanState& state,
                   TTokenIndex& index) {
    TByteScan scan(window, dialect, state, index);
    scan.EndOfData(dataEnd);
}

} // namespace kestrelx
