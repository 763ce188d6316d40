// Stage 1 of the reading, written once: finds the tokens and line ends of a
// block of the window 64 bytes at a time, into the token index. Every kernel
// file (kernel_*.cpp) includes this file inside a namespace of its own and,
// for an instruction set beyond the processor family's baseline, inside a
// region built for that set, after kernel_shared.h and after defining
// TBytes64, its wrapper of 64 bytes, which has all of these:
//
//   static TBytes64 Load(const char* bytes)   64 bytes, any alignment
//   std::uint64_t EqualBitmask(char byte) const
//                                             a bit for each byte equal to
//                                             the one given, the first lowest
//   static TBlockMasks Classify(const char* bytes, bool modern)
//                                             the masks of 64 bytes
//   static void AddExpandedBits(std::uint64_t first, std::uint64_t second,
//                               std::uint64_t third, TTokenClass* sums)
//                                             each place: the sum of the
//                                             three masks' bits there
//   static unsigned Flatten(std::uint64_t bits, std::uint32_t base,
//                           std::uint32_t* places)
//                                             writes base plus the place of
//                                             each set bit, lowest first,
//                                             and returns their count
//
// A wrapper may take a plain way of kernel_shared.h for any of them.
//
// A block of 64 bytes is read by bit operations on its masks alone from a
// place between tokens up to the first token that begins with a double quote
// or a slash or holds a NUL, or else up to the token that runs on out of the
// block, where the next block begins: nearly every block of a map is read to
// its last token so. A token that the scan must read is left to the
// byte-by-byte scan (token_index.h), and so is one that fills a block; a
// comment is passed over to its line end with the masks.
//
// The classes of the tokens come from masks of the bytes that do not fit a
// class (no digit, no decimal, no number text). Adding such a mask to the
// mask of the token bytes carries from the first byte that does not fit to
// the end of its token and one place beyond, to the blank that ends it: a
// token is of the class when no carry reaches its end. As every token that
// the masks read ends in its block, no carry goes from block to block. A
// token of a classic map too long for Digits holds a run of that many
// token bytes, whose last byte carries to its end as a byte that does not
// fit does.
//
// The including file has included what kernel_shared.h needs.

// Line ends are few: one at a time.
inline std::size_t WriteLineEnds(std::uint64_t bits, std::uint32_t base, std::uint32_t* places) {
    std::size_t count = 0;
    for (; bits != 0; bits &= bits - 1) {
        places[count++] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    }
    return count;
}

// A comment runs to its line end, which the next block then reads.
inline std::size_t PassOverComment(const TBlockMasks& masks, bool modern, std::size_t at,
                                   TScanState::TMode& mode, bool& afterCarriageReturn) {
    const std::uint64_t lineEnds = masks.CarriageReturn | (modern ? masks.LineFeed : 0);
    afterCarriageReturn = false;
    if (lineEnds == 0) {
        return at + BlockBytes;
    }
    mode = TScanState::TMode::Between;
    return at + static_cast<unsigned>(std::countr_zero(lineEnds));
}

// The steps by which runs of Length set bits are made from single bits:
// each step makes longer runs of shorter ones, by a shift of at most three
// places, which x86 makes in one instruction (lea) that keeps the mask
// shifted.
struct TRunSteps {
    std::array<unsigned, 64> Shifts{};
    std::size_t Count = 0;
};
constexpr TRunSteps RunStepsOf(unsigned length) {
    constexpr unsigned LongestShift = 3;
    TRunSteps steps;
    for (unsigned made = 1; made < length;) {
        unsigned shift = made < LongestShift ? made : LongestShift;
        shift = shift < length - made ? shift : length - made;
        steps.Shifts[steps.Count++] = shift;
        made += shift;
    }
    return steps;
}
template <unsigned Length> inline constexpr TRunSteps RunSteps = RunStepsOf(Length);

template <unsigned Length, std::size_t... Step>
[[gnu::always_inline]] inline std::uint64_t RunsOfAtLeast(std::uint64_t bits,
                                                          std::index_sequence<Step...> /*steps*/) {
    ((bits &= bits << RunSteps<Length>.Shifts[Step]), ...);
    return bits;
}

// The places at which runs of at least Length set bits have had that many
// (Length up to 64): in a mask of bytes, the places whose byte is the
// Length-th of the run or a later one.
template <unsigned Length>
[[gnu::always_inline]] inline std::uint64_t RunsOfAtLeast(std::uint64_t bits) {
    static_assert(Length >= 1 && Length <= 64);
    return RunsOfAtLeast<Length>(bits, std::make_index_sequence<RunSteps<Length>.Count>());
}

// The classes of the tokens of a block, all of which end in it: adding a
// mask of the bytes that do not fit a class to the mask of the token bytes
// carries from the first such byte of a token to the blank that ends it.
struct TClassEnds {
    // The blanks that end tokens of no Digits, no Decimal and no NumberText.
    std::uint64_t NotDigits;
    std::uint64_t NotDecimal;
    std::uint64_t NotNumberText;

    // The token bytes of a block, of tokens that begin at the given starts
    // and end in the block; the last bytes of runs of token bytes too long
    // for Digits, among them those of the tokens.
    TClassEnds(const TBlockMasks& masks, std::uint64_t tokenBytes, std::uint64_t starts,
               std::uint64_t tooLong) {
        const std::uint64_t notDigit = tokenBytes & ~masks.Digit & ~(masks.Sign & starts);
        const std::uint64_t points = masks.Point & tokenBytes;
        // Adding the points carries from the first point of a token through
        // the rest of it: a point that a carry reaches is a second one.
        const std::uint64_t secondPoints = ((tokenBytes + points) ^ tokenBytes ^ points) & points;
        // Without a digit, a token is neither Digits nor Decimal.
        const std::uint64_t noDigit = ~(tokenBytes + (masks.Digit & tokenBytes));
        const std::uint64_t blanks = ~tokenBytes;
        NotDigits = ((tokenBytes + (notDigit | tooLong)) | noDigit) & blanks;
        NotDecimal = ((tokenBytes + ((notDigit & ~points) | secondPoints)) | noDigit) & blanks;
        NotNumberText = (tokenBytes + (tokenBytes & ~masks.NumberText)) & blanks;
    }
};

// The highest bit set of a mask that has one: a bit scan, without the test
// for an empty mask that std::bit_floor makes on processors without an
// instruction that counts leading zeros.
inline std::uint64_t HighestBitOf(std::uint64_t bits) {
    constexpr int TopBit = 63;
    return std::uint64_t{1} << (TopBit ^ __builtin_clzll(bits));
}

// Where the masks of a block stop: before the first token that the scan
// must read (one that a double quote or a slash begins, or that holds a
// NUL), or else before the token that runs on out of the block, which the
// next block reads from its start unless the token fills this one. So every
// block that the masks read begins between tokens and ends every token it
// reads. The bytes before the stop are read; the scan reads the token at the
// stop when it is one of the first kind or stands at the block's start.
struct TBlockCut {
    std::uint64_t Read;
    bool Scanned;

    TBlockCut(const TBlockMasks& masks, std::uint64_t tokenBytes, std::uint64_t starts) {
        std::uint64_t scanned = starts & masks.QuoteSlashOrNul;
        // A block read by masks begins between tokens, so each of its token
        // bytes has a start at or before it.
        if (masks.Nul != 0) [[unlikely]] {
            // The start of the token of the first NUL: the last one up to it.
            const std::uint64_t upToNul = masks.Nul ^ (masks.Nul - 1);
            scanned |= HighestBitOf(starts & upToNul);
        }
        // Without a branch: whether a token runs on out of the block is as
        // good as random from block to block. A token byte at the last place
        // has a start at or before it, so the starts are then not empty.
        const std::uint64_t runsOn =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(tokenBytes) >> 63);
        const std::uint64_t runningOn = HighestBitOf(starts | 1U) & runsOn;
        const std::uint64_t cuts = scanned | runningOn;
        // The bits below the first cut: all of them without one.
        Read = (cuts - 1) & ~cuts;
        // A token for the scan begins at the last start or before it, so the
        // first cut is one of them when there is one.
        Scanned = scanned != 0 || (cuts & 1U) != 0;
    }
    // The stop's place in the block: the count of the bytes read, which are
    // the lowest, as the length of the run of ones at the bottom rather than
    // by a count of bits, which a processor without an instruction for it
    // (the SSE2 and portable kernels' baseline) makes by a call.
    unsigned Place() const { return static_cast<unsigned>(std::countr_one(Read)); }
};

// The masks of one block read into the index, from a place between tokens
// up to the place where they stop (TBlockCut). Built into the loop over the
// blocks, which keeps its constants in registers.
[[gnu::always_inline]] inline TBlockCut IndexBlock(std::size_t at, const TBlockMasks& masks,
                                                   bool modern, bool& afterCarriageReturn,
                                                   TTokenIndex& index) {
    const std::uint64_t tokenBytes = ~masks.Blank;
    const std::uint64_t afterToken = tokenBytes << 1;
    const std::uint64_t starts = tokenBytes & ~afterToken;
    const TBlockCut cut(masks, tokenBytes, starts);
    const std::uint64_t read = cut.Read;

    std::uint64_t lineEnds = masks.CarriageReturn;
    if (modern) {
        lineEnds |=
            masks.LineFeed & ~((masks.CarriageReturn << 1) | (afterCarriageReturn ? 1U : 0U));
        // Whether the last byte read is a carriage return; where none is
        // read, the scan reads a token's first byte next.
        afterCarriageReturn = (masks.CarriageReturn & read & ~(read >> 1)) != 0;
    }
    // A token of a classic map longer than Digits holds there is no Digits,
    // whatever its bytes. The runs are those of all the token bytes, with
    // the shift that made the starts: beyond the bytes read, where the
    // classes are of no set value, nothing carries into a token read.
    const std::uint64_t tooLong =
        modern ? 0 : RunsOfAtLeast<LongestUnlimitedDigits + 1>(tokenBytes);
    const TClassEnds classEnds(masks, tokenBytes & read, starts, tooLong);
    // The class of every place of the block, where the blanks that end
    // tokens keep theirs. No token of the block ends at its first place, but
    // one that the scan or a quoted token's masks read may: its class stays.
    // Written before the bounds, whose writing needs registers of its own.
    TTokenClass* const classAt = index.ClassAt.get() + at;
    const TTokenClass first = *classAt;
    TBytes64::AddExpandedBits(classEnds.NotDigits, classEnds.NotDecimal, classEnds.NotNumberText,
                              classAt);
    *classAt = first;
    const auto base = static_cast<std::uint32_t>(at);
    // The begins and the ends alternate: one stream of places.
    const std::uint64_t ends = masks.Blank & afterToken;
    index.BoundCount +=
        TBytes64::Flatten((starts | ends) & read, base, index.Bounds.data() + index.BoundCount);
    index.LineEndCount +=
        WriteLineEnds(lineEnds & read, base, index.LineEnds.data() + index.LineEndCount);
    return cut;
}

// A quoted token closed within the 64 bytes after its quote, before limit,
// is read by masks: it ends after its closing quote, or after a line feed of
// a classic map, which ends no line there. One that a line end or a NUL ends
// first is left to the scan. Returns the place after the token, or from
// where it leaves it.
inline std::size_t IndexQuotedToken(const char* window, std::size_t from, std::size_t limit,
                                    bool modern, TScanState& state, TTokenIndex& index) {
    const TBytes64 block = TBytes64::Load(window + from + 1);
    const std::uint64_t lineFeeds = block.EqualBitmask('\n');
    const std::uint64_t closers = block.EqualBitmask('"') | (modern ? 0 : lineFeeds);
    const std::uint64_t enders =
        closers | block.EqualBitmask('\r') | block.EqualBitmask('\0') | (modern ? lineFeeds : 0);
    if (enders == 0) {
        return from;
    }
    const auto first = static_cast<unsigned>(std::countr_zero(enders));
    const std::size_t end = from + first + 2;
    if (((closers >> first) & 1U) == 0 || end > limit) {
        return from;
    }
    std::uint32_t* const bounds = index.Bounds.data() + index.BoundCount;
    bounds[0] = static_cast<std::uint32_t>(from);
    bounds[1] = static_cast<std::uint32_t>(end);
    index.BoundCount += 2;
    index.ClassAt[end] = TTokenClass::Quoted;
    state.Mode = TScanState::TMode::Between;
    state.AfterCarriageReturn = false;
    return end;
}

// Where the masks of a block stopped short of its end: a quoted token is
// read by masks where it can be, any other token by the scan. Kept out of
// the loop over the blocks, whose registers it would take.
[[gnu::noinline]] inline std::size_t IndexTokenAtStop(const char* window, std::size_t stop,
                                                      std::size_t limit, TMapDialect dialect,
                                                      TScanState& state, TTokenIndex& index) {
    if (state.Mode == TScanState::TMode::Between && window[stop] == '"') {
        const std::size_t after =
            IndexQuotedToken(window, stop, limit, dialect == TMapDialect::Modern, state, index);
        if (after != stop) {
            return after;
        }
    }
    return ScanOneToken(window, stop, limit, dialect, state, index);
}

// Stage 1 over window[from, limit) in one dialect: whole blocks of 64
// bytes. Returns the place where it stopped, less than a block before limit.
template <TMapDialect Dialect>
std::size_t IndexBlocksOfDialect(const char* window, std::size_t from, std::size_t limit,
                                 TScanState& state, TTokenIndex& index) {
    using TMode = TScanState::TMode;
    constexpr bool Modern = Dialect == TMapDialect::Modern;
    std::size_t at = from;
    // What the masks need of the state, held in registers through the loop
    // and given to the scan when it runs.
    TMode mode = state.Mode;
    bool afterCarriageReturn = state.AfterCarriageReturn;
    const auto scan = [&](auto&& scanFrom) {
        state.Mode = mode;
        state.AfterCarriageReturn = afterCarriageReturn;
        at = scanFrom();
        mode = state.Mode;
        afterCarriageReturn = state.AfterCarriageReturn;
    };
    while (at + BlockBytes <= limit) {
        // Between tokens nearly always: one test of the mode for the others.
        if (mode != TMode::Between) [[unlikely]] {
            if (mode == TMode::Comment) {
                at = PassOverComment(TBytes64::Classify(window + at, Modern), Modern, at, mode,
                                     afterCarriageReturn);
            } else {
                scan([&] { return ScanOneToken(window, at, limit, Dialect, state, index); });
            }
            continue;
        }
        const TBlockMasks masks = TBytes64::Classify(window + at, Modern);
        const TBlockCut cut = IndexBlock(at, masks, Modern, afterCarriageReturn, index);
        const std::size_t stop = at + cut.Place();
        if (!cut.Scanned) [[likely]] {
            at = stop;
        } else {
            scan([&] { return IndexTokenAtStop(window, stop, limit, Dialect, state, index); });
        }
    }
    state.Mode = mode;
    state.AfterCarriageReturn = afterCarriageReturn;
    return at;
}

// The loop over the blocks is built once for each dialect, so that the
// classic one makes no mask of the line feeds.
inline std::size_t IndexBlocks(const char* window, std::size_t from, std::size_t limit,
                               TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    return dialect == TMapDialect::Modern
               ? IndexBlocksOfDialect<TMapDialect::Modern>(window, from, limit, state, index)
               : IndexBlocksOfDialect<TMapDialect::Classic>(window, from, limit, state, index);
}
