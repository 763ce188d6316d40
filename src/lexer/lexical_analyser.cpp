#include "lexer/lexical_analyser.h"

#include "common/failures.h"
#include "diagnostics/diagnostic_sink.h"
#include "diagnostics/text_escapes.h"
#include "reading/line_ends.h"
#include "reading/map_input.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kestrelx {

namespace {

constexpr char CtrlZ = '\x1a';

// The bytes behind the data that may be read; the last of them, which are
// never written, are the text of the lookahead sentinels.
constexpr std::size_t Padding = 64;
constexpr std::size_t SentinelBytes = 8;
// The entries that one step of the indexing may add to the index, with
// room to spare: two for each byte, a NUL where a token begins being a
// token of its own, and those that the kernels write beyond the last.
constexpr std::size_t BoundsOfAStep = 2 * TLexicalAnalyser::IndexedAtOnce + 4096;
// The bytes indexed at a time behind the tokens of a plane, and the tokens
// that the index holds after the cursor when IndexUpTo leaves it, if the
// window holds them.
constexpr std::size_t IndexedAhead = 1024;
constexpr std::size_t TokensAheadWanted = 1024;
// Twice the window that reads of the default size keep.
constexpr std::size_t LargestKeptWindow = 4 * TLexicalAnalyser::DefaultBlockSize;
// Bytes kept before the next token when the window drops what has been
// read: a classic excerpt shows up to 31 bytes before a token, the tool
// command line's excerpt the token's whole line, up to its longest.
constexpr std::size_t KeptBefore = MaximumExcerptLine + 64;
// The index holds places in the window as 32-bit numbers.
constexpr std::size_t LargestWindow = std::numeric_limits<std::uint32_t>::max() - Padding;

} // namespace

TLexicalAnalyser::TLexicalAnalyser(std::string_view fileName, TMapDialect dialect,
                                   std::size_t blockSize, TIndexBlocks indexBlocks)
    : Dialect(dialect), Input(std::make_unique<TMapInput>(fileName)),
      BlockSize(std::max<std::size_t>(blockSize, 1)), IndexBlocks(indexBlocks) {
    ReserveBounds();
    IndexUntilTokens(1);
    WriteSentinels();
}

TLexicalAnalyser::TLexicalAnalyser(std::unique_ptr<TMapInput> input, TMapDialect dialect,
                                   TReusedMemory* memory, TIndexBlocks indexBlocks)
    : Dialect(dialect), Input(std::move(input)), BlockSize(DefaultBlockSize),
      IndexBlocks(indexBlocks), Memory(memory) {
    if (Memory != nullptr && Memory->Storage) {
        Storage = std::move(Memory->Storage);
        Capacity = Memory->Capacity;
        Window = Storage.get();
        Index = std::move(Memory->Index);
        Index.Clear();
    }
    ReserveBounds();
    IndexUntilTokens(1);
    WriteSentinels();
}

TLexicalAnalyser::TLexicalAnalyser(FromText, std::string_view text, TMapDialect dialect,
                                   TIndexBlocks indexBlocks)
    : Dialect(dialect), BlockSize(1), IndexBlocks(indexBlocks) {
    // Nothing after a Ctrl-Z belongs to the input.
    text = text.substr(0, std::min(text.size(), text.find(CtrlZ)));
    Reserve(text.size());
    // An empty view may hold no pointer at all, which memcpy must never get.
    text.copy(Window, text.size());
    DataEnd = text.size();
    InputEnded = true;
    ReserveBounds();
    IndexUntilTokens(1);
    WriteSentinels();
}

// The memory is kept for the next map but for a window that a long token
// made larger than a map's usual one, which would stay taken to no use.
TLexicalAnalyser::~TLexicalAnalyser() {
    if (Memory != nullptr && Capacity <= LargestKeptWindow) {
        Memory->Storage = std::move(Storage);
        Memory->Capacity = Capacity;
        Memory->Index = std::move(Index);
    }
}

void TLexicalAnalyser::Close() {
    if (Input) {
        Input->Close();
    }
}

// --- Stage 1 -----------------------------------------------------------------

TTokenCursor TLexicalAnalyser::IndexUpTo(TTokenCursor tokens) {
    std::size_t token = TokenNumber(tokens.At);
    const std::size_t complete = Index.CompleteTokens();
    if (Finished) {
        // The reading stays at the end-of-input token.
        token = std::min(token, complete - 1);
    }
    RemoveSentinels();
    const std::size_t read = std::min(token, complete);
    DropTokensBefore(read);
    token -= read;
    ReserveBounds();
    IndexUntilTokens(token + 1);
    // After the short steps of IndexAhead, a step of what the window holds,
    // which reads nothing.
    if (Index.CompleteTokens() < token + TokensAheadWanted && ScanPos < DataEnd) {
        IndexMore(IndexedAtOnce);
    }
    WriteSentinels();
    const std::uint32_t* last = LastToken();
    return {std::min<const std::uint32_t*>(Index.Bounds.data() + 2 * token, last), last};
}

// The tokens before the cursor have been read, but they stay, and the
// cursor with them: the index grows behind them, by short steps, which the
// next IndexUpTo moves to its front at little cost. It grows by about one
// plane's tokens, which the room kept by ReserveBounds holds without moving.
const std::uint32_t* TLexicalAnalyser::IndexAhead(const std::uint32_t* at) {
    const std::size_t token = TokenNumber(at);
    if (token >= Index.CompleteTokens() && !Finished) {
        if (Index.BoundCount + BoundsOfAStep > Index.Bounds.capacity()) {
            throw EOutOfMemory();
        }
        RemoveSentinels();
        IndexUntilTokens(token + 1, IndexedAhead);
        WriteSentinels();
    }
    return at - 2;
}

// Room for the index of twice what one step of the indexing finds, and
// more: IndexAhead never moves the index.
void TLexicalAnalyser::ReserveBounds() {
    constexpr std::size_t Kept = 2 * BoundsOfAStep;
    if (Index.Bounds.capacity() < Kept) {
        Index.Bounds.reserve(Kept);
    }
}

void TLexicalAnalyser::IndexUntilTokens(std::size_t count, std::size_t step) {
    while (Index.CompleteTokens() < count && !Finished) {
        IndexMore(step);
    }
}

// The tokens before the given one have been read: they leave the index, and
// the rest, with a token begun but not ended, move to its front.
void TLexicalAnalyser::DropTokensBefore(std::size_t token) {
    const std::size_t read = 2 * token;
    std::copy(Index.Bounds.begin() + static_cast<std::ptrdiff_t>(read),
              Index.Bounds.begin() + static_cast<std::ptrdiff_t>(Index.BoundCount),
              Index.Bounds.begin());
    Index.BoundCount -= read;
    std::erase_if(Index.StoredTokens, [token](const TTokenIndex::TStoredToken& stored) {
        return stored.Token < token;
    });
    for (TTokenIndex::TStoredToken& stored : Index.StoredTokens) {
        stored.Token -= static_cast<std::uint32_t>(token);
    }
}

// The sentinels are empty tokens of class Stored at a place of the window's
// padding, whose bytes are zero: no byte test, no number test and no test of
// a token's start accepts them. The begin of a token under way, whose entry
// the first sentinel takes, is kept until the index goes on.
void TLexicalAnalyser::WriteSentinels() {
    const std::size_t first = 2 * Index.CompleteTokens();
    if (Index.BoundCount > first) {
        BeginUnderWay = Index.Bounds[first];
    }
    const std::size_t end = first + 2 * LookaheadSentinels;
    if (Index.Bounds.size() < end) {
        Index.Bounds.resize(end);
    }
    SentinelsWritten = true;
    WriteSentinelBounds();
}

// Also when the window has grown, whose padding then lies elsewhere. Behind
// the end-of-input token stand copies of it, which read as the end of the
// input: the reading stays there.
void TLexicalAnalyser::WriteSentinelBounds() {
    const std::size_t first = 2 * Index.CompleteTokens();
    if (Finished) {
        for (std::size_t copy = first; copy < first + 2 * LookaheadSentinels; copy += 2) {
            Index.Bounds[copy] = Index.Bounds[first - 2];
            Index.Bounds[copy + 1] = Index.Bounds[first - 1];
        }
        return;
    }
    const auto place = static_cast<std::uint32_t>(Capacity + Padding - SentinelBytes);
    std::fill_n(Index.Bounds.begin() + static_cast<std::ptrdiff_t>(first), 2 * LookaheadSentinels,
                place);
    Index.ClassAt.get()[place] = TTokenClass::Stored;
}

void TLexicalAnalyser::RemoveSentinels() {
    if (SentinelsWritten && Index.BoundCount % 2 != 0) {
        Index.Bounds[Index.BoundCount - 1] = BeginUnderWay;
    }
    SentinelsWritten = false;
}

void TLexicalAnalyser::IndexMore(std::size_t step) {
    const std::size_t limit = std::min(DataEnd, ScanPos + step);
    if (ScanPos + KernelBlockBytes <= limit) {
        Index.MakeRoomFor(limit - ScanPos);
        ScanPos = IndexBlocks(Window, ScanPos, limit, Dialect, State, Index);
        return;
    }
    if (ScanPos < DataEnd) {
        // Fewer bytes than a block: all that the window holds, one by one.
        Index.MakeRoomFor(DataEnd - ScanPos);
        ScanBytes(Window, ScanPos, DataEnd, Dialect, State, Index);
        ScanPos = DataEnd;
        return;
    }
    if (InputEnded) {
        IndexEndOfData();
        return;
    }
    ReadMore();
}

// The token under way ends with the data, and the end-of-input token
// follows, at the end of the last line: before the last line end when
// nothing follows it.
void TLexicalAnalyser::IndexEndOfData() {
    // The byte behind the data may be left from bytes that the window has
    // dropped; TokenIsByte reads it behind the end-of-input token.
    Window[DataEnd] = '\0';
    Index.MakeRoomFor(1);
    ScanEndOfData(Window, DataEnd, Dialect, State, Index);
    std::size_t endAt = DataEnd;
    if (Index.LineEndCount > 0) {
        const std::size_t lastLineEnd = Index.LineEnds[Index.LineEndCount - 1];
        if (lastLineEnd + LineEndSize(lastLineEnd) == DataEnd) {
            endAt = lastLineEnd;
        }
    }
    // An empty token, whose text is kept apart: it ends behind the data,
    // where no other token does.
    Index.StoredTokens.push_back({static_cast<std::uint32_t>(Index.CompleteTokens()),
                                  static_cast<std::uint32_t>(endAt),
                                  {}});
    Index.Bounds[Index.BoundCount++] = static_cast<std::uint32_t>(endAt);
    Index.Bounds[Index.BoundCount++] = static_cast<std::uint32_t>(DataEnd + 1);
    Index.ClassAt[DataEnd + 1] = TTokenClass::Stored;
    Finished = true;
}

// --- The window --------------------------------------------------------------

void TLexicalAnalyser::ReadMore() {
    DropReadBytes();
    ReadBehindData();
}

// One read behind the data held; nothing after a Ctrl-Z is data.
void TLexicalAnalyser::ReadBehindData() {
    Reserve(DataEnd + BlockSize);
    const std::size_t got = Input->Read(Window + DataEnd, std::min(BlockSize, Capacity - DataEnd));
    if (got == 0) {
        InputEnded = true;
    } else if (const void* mark = std::memchr(Window + DataEnd, CtrlZ, got); mark != nullptr) {
        DataEnd = static_cast<std::size_t>(static_cast<const char*>(mark) - Window);
        InputEnded = true;
    } else {
        DataEnd += got;
    }
}

// The bytes before the next token, but for a few that an excerpt may show,
// are dropped once they are many, and the window starts later.
void TLexicalAnalyser::DropReadBytes() {
    // Every complete token has been read: only the begin of the one under
    // way, if any, and the line ends refer to the window's places, and no
    // class is wanted yet. (The tokens held ahead are indexed from what the
    // window holds, without a read.)
    std::size_t keepFrom = ScanPos;
    const bool tokenUnderWay = Index.BoundCount % 2 != 0;
    if (tokenUnderWay) {
        keepFrom = std::min<std::size_t>(keepFrom, Index.Bounds[Index.BoundCount - 1]);
    }
    keepFrom = keepFrom > KeptBefore ? keepFrom - KeptBefore : 0;
    if (CountsCodePoints) {
        // No character is cut in two, so that each part counts it right.
        keepFrom = CharacterBoundaryAtOrBefore(keepFrom);
    }
    if (keepFrom == 0 || DataEnd + BlockSize <= Capacity) {
        return;
    }
    if (MarkKeeper != nullptr) {
        MarkKeeper->ResolveMarks();
    }
    const auto lineEnds = static_cast<std::size_t>(LineEndsBefore(keepFrom));
    if (CountsCodePoints) {
        CountDroppedCodePoints(keepFrom, lineEnds);
    }
    if (lineEnds > 0) {
        const std::size_t last = Index.LineEnds[lineEnds - 1];
        FirstLineBegin = WindowStart + static_cast<std::int64_t>(last + LineEndSize(last));
        LineEndsBeforeWindow += static_cast<std::int64_t>(lineEnds);
    }
    const auto shift = static_cast<std::uint32_t>(keepFrom);
    std::copy(Index.LineEnds.begin() + static_cast<std::ptrdiff_t>(lineEnds),
              Index.LineEnds.begin() + static_cast<std::ptrdiff_t>(Index.LineEndCount),
              Index.LineEnds.begin());
    Index.LineEndCount -= lineEnds;
    for (std::size_t i = 0; i < Index.LineEndCount; ++i) {
        Index.LineEnds[i] -= shift;
    }
    if (tokenUnderWay) {
        Index.Bounds[Index.BoundCount - 1] -= shift;
    }
    std::memmove(Window, Window + keepFrom, DataEnd - keepFrom);
    DataEnd -= keepFrom;
    ScanPos -= keepFrom;
    WindowStart += static_cast<std::int64_t>(keepFrom);
}

// Room for the given count of bytes of data in the window. A line or token
// longer than the window makes it grow.
void TLexicalAnalyser::Reserve(std::size_t bytes) {
    if (bytes <= Capacity && Storage) {
        return;
    }
    if (bytes > LargestWindow) {
        throw EOutOfMemory();
    }
    const std::size_t capacity = std::min(std::max(bytes, 2 * Capacity), LargestWindow);
    // Every byte starts as zero, so that a read past the data never meets an
    // undefined one.
    TZeroedArray<char> storage = ZeroedArray<char>(capacity + Padding);
    if (Storage) {
        std::memcpy(storage.get(), Window, DataEnd);
    }
    Storage = std::move(storage);
    Capacity = capacity;
    // A token of the data ends at most a byte behind it.
    Index.ReachWindow(capacity + Padding, DataEnd + 2);
    Window = Storage.get();
    if (SentinelsWritten) {
        WriteSentinelBounds();
    }
}

// Reads until the window holds the data up to the given place, or the input
// ends; the places in the window stay as they are.
void TLexicalAnalyser::EnsureData(std::size_t end) {
    while (DataEnd < end && !InputEnded) {
        // Nothing is dropped: the current token and its line stay.
        ReadBehindData();
    }
}

// --- Positions ---------------------------------------------------------------

// The bytes of the line end that begins at the given place: a carriage
// return with the line feed that follows it in the data held, or one byte.
std::size_t TLexicalAnalyser::LineEndSize(std::size_t lineEnd) const {
    return LineEndLength(Window, lineEnd, DataEnd);
}

// The stored tokens are in the order of the index: a block of NULs makes
// many.
const TTokenIndex::TStoredToken* TLexicalAnalyser::StoredTokenOf(const std::uint32_t* token) const {
    const auto cursor = static_cast<std::uint32_t>((token - Index.Bounds.data()) / 2);
    const auto found =
        std::lower_bound(Index.StoredTokens.begin(), Index.StoredTokens.end(), cursor,
                         [](const TTokenIndex::TStoredToken& stored, std::uint32_t number) {
                             return stored.Token < number;
                         });
    return found != Index.StoredTokens.end() && found->Token == cursor ? &*found : nullptr;
}

std::string_view TLexicalAnalyser::StoredTextOf(const std::uint32_t* token) const {
    const TTokenIndex::TStoredToken* stored = StoredTokenOf(token);
    return stored != nullptr ? std::string_view(stored->Text) : std::string_view();
}

// The place of the byte that ended the current token: a blank, a NUL, or the
// end of the data.
std::size_t TLexicalAnalyser::Terminator(const std::uint32_t* token) const {
    if (ClassOf(token) == TTokenClass::Stored) {
        const TTokenIndex::TStoredToken* stored = StoredTokenOf(token);
        return stored != nullptr ? stored->Terminator : token[1];
    }
    return token[1];
}

// Where the reading goes on after the current token.
std::size_t TLexicalAnalyser::After(const std::uint32_t* token, bool& nextLineBegun) {
    nextLineBegun = false;
    const std::size_t begin = token[0];
    const std::size_t end = token[1];
    if (Finished && token >= LastToken()) {
        return begin;
    }
    if (ClassOf(token) == TTokenClass::Quoted && end > begin) {
        // Closed by its quote, or by a line feed inside its line.
        const char last = Window[end - 1];
        if (end - begin >= 2 && ClosesQuotedToken(static_cast<unsigned char>(last), Modern())) {
            return end;
        }
    }
    const std::size_t terminator = Terminator(token);
    if (terminator == DataEnd && InputEnded) {
        return terminator;
    }
    if (!EndsLine(Window[terminator])) {
        // A blank within the line, or a NUL: passed over.
        return terminator + 1;
    }
    // The token ended its line: the reading goes on at the next line, when
    // there is one, which the byte after the line end tells.
    EnsureData(terminator + 2);
    const std::size_t next = terminator + LineEndSize(terminator);
    EnsureData(next + 1);
    if (next < DataEnd) {
        nextLineBegun = true;
        return next;
    }
    return terminator;
}

std::int64_t TLexicalAnalyser::LineEndsBefore(std::size_t place) const {
    const auto begin = Index.LineEnds.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(Index.LineEndCount);
    return std::lower_bound(begin, end, static_cast<std::uint32_t>(place)) - begin;
}

// The absolute place where the line that holds the given place begins.
std::int64_t TLexicalAnalyser::LineBeginOf(std::size_t place) const {
    return LineBeginAfter(LineEndsBefore(place));
}

// The absolute place where the line begins that follows the given number of
// line ends of the index.
std::int64_t TLexicalAnalyser::LineBeginAfter(std::int64_t before) const {
    if (before == 0) {
        return FirstLineBegin;
    }
    const std::size_t last = Index.LineEnds[static_cast<std::size_t>(before - 1)];
    return WindowStart + static_cast<std::int64_t>(last + LineEndSize(last));
}

std::int64_t TLexicalAnalyser::LineNumber(TTokenCursor tokens) const {
    return LineEndsBeforeWindow + LineEndsBefore(tokens.At[0]) + 1;
}

TLexicalAnalyser::TTokenPlace TLexicalAnalyser::Place(TTokenCursor tokens) {
    TTokenPlace place;
    const std::size_t begin = tokens.At[0];
    const std::size_t after = After(tokens.At, place.NextLineBegun);
    const TTokenStart start = Start(tokens);
    place.Line = start.Line;
    place.Column = start.Column;
    place.Consumed = static_cast<std::int64_t>(after - begin);
    return place;
}

// The number of line ends of the index before the place, as LineEndsBefore
// finds it, looked for from the hint on. The line ends are sorted: when the
// one before the hint lies before the place, so do all before it, whatever
// the index has become since the hint was kept.
std::int64_t TLexicalAnalyser::LineEndsBeforeNear(std::size_t place) {
    constexpr int NearSteps = 4;
    const std::uint32_t* const ends = Index.LineEnds.data();
    const std::size_t count = Index.LineEndCount;
    const auto wanted = static_cast<std::uint32_t>(place);
    std::size_t at = LineEndHint;
    if (at > count || (at > 0 && ends[at - 1] >= wanted)) {
        at = 0;
    }
    for (int step = 0; step < NearSteps && at < count && ends[at] < wanted; ++step) {
        ++at;
    }
    if (at < count && ends[at] < wanted) {
        at = static_cast<std::size_t>(std::lower_bound(ends + at, ends + count, wanted) - ends);
    }
    LineEndHint = at;
    return static_cast<std::int64_t>(at);
}

TLexicalAnalyser::TTokenStart TLexicalAnalyser::Start(TTokenCursor tokens) {
    return StartAt(Mark(tokens));
}

TLexicalAnalyser::TTokenStart TLexicalAnalyser::StartAt(std::int64_t mark) {
    const std::int64_t before = LineEndsBeforeNear(static_cast<std::size_t>(mark - WindowStart));
    return {LineEndsBeforeWindow + before + 1, mark - LineBeginAfter(before) + 1};
}

std::string TLexicalAnalyser::LineBytes(TTokenCursor tokens, std::size_t from, std::size_t count) {
    const std::int64_t lineBegin = LineBeginOf(tokens.At[0]) - WindowStart;
    // The window keeps the bytes that an excerpt shows before its token.
    const auto first = static_cast<std::size_t>(
        std::max<std::int64_t>(lineBegin + static_cast<std::int64_t>(from), 0));
    const std::size_t wanted = first + count;
    for (auto at = static_cast<std::size_t>(std::max<std::int64_t>(lineBegin, 0));
         at < std::min(first, DataEnd); ++at) {
        if (EndsLine(Window[at])) {
            return {};
        }
    }
    // Read no further than the line's end: on a pipe, the next line may be
    // long in coming.
    std::size_t end = std::min(first, DataEnd);
    for (;;) {
        while (end < std::min(wanted, DataEnd) && !EndsLine(Window[end])) {
            ++end;
        }
        if (end == wanted || end < DataEnd || InputEnded) {
            break;
        }
        EnsureData(DataEnd + 1);
    }
    return std::string(Window + std::min(first, end), Window + end);
}

// A place where no well-formed UTF-8 sequence runs across: a byte that is
// no continuation byte, or one with no lead byte in the three before it.
std::size_t TLexicalAnalyser::CharacterBoundaryAtOrBefore(std::size_t place) const {
    const auto continues = [this](std::size_t at) {
        return (static_cast<unsigned char>(Window[at]) & 0xC0) == 0x80;
    };
    for (std::size_t back = 0; back <= 3 && back <= place; ++back) {
        if (place - back < DataEnd && !continues(place - back)) {
            return place - back;
        }
    }
    return place;
}

// The characters of the line that the window keeps the end of: counted from
// its begin, or from the window's start when it began before the window.
void TLexicalAnalyser::CountDroppedCodePoints(std::size_t keepFrom, std::size_t lineEnds) {
    std::size_t from = 0;
    if (lineEnds > 0) {
        const std::size_t last = Index.LineEnds[lineEnds - 1];
        from = std::min(last + LineEndSize(last), keepFrom);
        CodePointsBeforeWindow = 0;
    }
    const std::string_view dropped(Window + from, keepFrom - from);
    CodePointsBeforeWindow +=
        kestrelx::CodePointColumn(dropped, static_cast<std::int64_t>(dropped.size()) + 1) - 1;
}

// Counted on from the last token asked about when it stands before this one
// on the same line, so that many diagnostics on one long line cost as one.
std::int64_t TLexicalAnalyser::CodePointColumnAt(std::int64_t mark) {
    const auto begin = static_cast<std::size_t>(mark - WindowStart);
    const std::int64_t lineBegin = LineBeginOf(begin);
    const std::int64_t absolute = mark;
    std::int64_t from = std::max(lineBegin, WindowStart);
    std::int64_t counted = lineBegin < WindowStart ? CodePointsBeforeWindow : 0;
    if (CountedLineBegin == lineBegin && CountedPlace >= from && CountedPlace <= absolute) {
        from = CountedPlace;
        counted = CountedCodePoints;
    }
    const std::string_view before(Window + (from - WindowStart),
                                  static_cast<std::size_t>(absolute - from));
    counted += kestrelx::CodePointColumn(before, static_cast<std::int64_t>(before.size()) + 1) - 1;
    // A token begins after a blank or at its line's begin, where no
    // character runs across; a place after another byte is not kept.
    if (begin == 0 || static_cast<unsigned char>(Window[begin - 1]) < 0x80) {
        CountedLineBegin = lineBegin;
        CountedPlace = absolute;
        CountedCodePoints = counted;
    }
    return counted + 1;
}

std::optional<std::string> TLexicalAnalyser::WholeLine(TTokenCursor tokens, std::size_t longest) {
    if (LineBeginOf(tokens.At[0]) < WindowStart) {
        // Its first bytes are gone: the line is longer than the window keeps.
        return std::nullopt;
    }
    std::string line = LineBytes(tokens, 0, longest + 1);
    if (line.size() > longest) {
        return std::nullopt;
    }
    return line;
}

} // namespace kestrelx
