// Stage 1 of the reading, written once: finds the tokens and line ends of a
// block of the window 64 bytes at a time, into the token index. Every kernel
// file (kernel_*.cpp) includes this file inside a namespace of its own and,
// for an instruction set beyond the processor family's baseline, inside a
// region built for that set, after defining TBytes64, its vector wrapper:
//
//   static TBytes64 Load(const char* bytes)     64 bytes, any alignment
//   TBytes64 Equal(char byte) const             each byte: all ones when equal
//   TBytes64 InRange(char low, char high) const each byte: all ones within
//   TBytes64 operator|(TBytes64) const
//   std::uint64_t Bits() const                  the top bit of each byte
//
// A block of 64 bytes is read by bit operations on its masks alone when the
// reading stands between tokens or inside a plain one and no token in it
// begins with a double quote or a slash and no NUL stands in it: nearly every
// block of a map. The rest is left to the byte-by-byte scan, from the first
// such token on, for that one token (token_index.h). A comment is passed
// over to its line end with the masks.
//
// The classes of the tokens come from two masks of the bytes that do not
// fit a class (no digit, no number byte). Adding such a mask to the mask of
// the token bytes carries from the first byte that does not fit to the end
// of its token and one place beyond, to the blank that ends it: a token is
// of the class when no carry reaches its end. The carry out of a block goes
// into the next one, so a token may span blocks.
//
// The including file has included <bit>, <cstddef> and <cstdint>, and
// "reading/kernel_dispatch.h".

inline constexpr std::size_t BlockBytes = KernelBlockBytes;

struct TBlockMasks {
    std::uint64_t Blank;
    std::uint64_t Nul;
    // Double quotes and slashes, which change how a token that begins with
    // one is read.
    std::uint64_t QuoteOrSlash;
    std::uint64_t CarriageReturn;
    std::uint64_t LineFeed;
    std::uint64_t Digit;
    std::uint64_t Sign;
    // Digits, signs, decimal points and exponent letters.
    std::uint64_t NumberByte;
};

inline TBlockMasks MasksOf(const char* bytes) {
    const TBytes64 block = TBytes64::Load(bytes);
    const TBytes64 carriageReturn = block.Equal('\r');
    const TBytes64 lineFeed = block.Equal('\n');
    const TBytes64 digit = block.InRange('0', '9');
    const TBytes64 sign = block.Equal('+') | block.Equal('-');
    TBlockMasks masks;
    masks.Blank = (carriageReturn | lineFeed | block.Equal('\t') | block.Equal(' ')).Bits();
    masks.Nul = block.Equal('\0').Bits();
    masks.QuoteOrSlash = (block.Equal('"') | block.Equal('/')).Bits();
    masks.CarriageReturn = carriageReturn.Bits();
    masks.LineFeed = lineFeed.Bits();
    masks.Digit = digit.Bits();
    masks.Sign = sign.Bits();
    masks.NumberByte =
        (digit | sign | block.Equal('.') | block.Equal('e') | block.Equal('E')).Bits();
    return masks;
}

// The sum of the token bytes, the bytes that do not fit a class and the
// carry into the block, with the carry out of it.
struct TClassCarry {
    std::uint64_t Sum;
    bool Out;
};

inline TClassCarry AddClassCarry(std::uint64_t tokenBytes, std::uint64_t unfit, bool in) {
    const std::uint64_t partial = tokenBytes + unfit;
    const std::uint64_t sum = partial + (in ? 1U : 0U);
    return {sum, partial < tokenBytes || sum < partial};
}

// The class of the token that the blank at the given place ends: where the
// carries of the two classes reach.
inline TTokenClass ClassAt(std::uint64_t notDigits, std::uint64_t notNumberText, unsigned at) {
    return static_cast<TTokenClass>(((notDigits >> at) & 1U) + ((notNumberText >> at) & 1U));
}

inline void WritePlaces(std::uint64_t marks, std::size_t base, std::uint32_t* places,
                        std::size_t& count) {
    for (; marks != 0; marks &= marks - 1) {
        places[count++] =
            static_cast<std::uint32_t>(base + static_cast<unsigned>(std::countr_zero(marks)));
    }
}

// A comment runs to its line end, which the next block then reads.
inline std::size_t PassOverComment(const TBlockMasks& masks, bool modern, std::size_t at,
                                   TScanState& state) {
    const std::uint64_t lineEnds = masks.CarriageReturn | (modern ? masks.LineFeed : 0);
    state.AfterCarriageReturn = false;
    if (lineEnds == 0) {
        return at + BlockBytes;
    }
    state.Mode = TScanState::TMode::Between;
    return at + static_cast<unsigned>(std::countr_zero(lineEnds));
}

// The masks of one block read into the index, up to the first byte that the
// scan must read, or the whole block; returns the place where it stopped.
inline std::size_t IndexBlock(const char* window, std::size_t at, const TBlockMasks& masks,
                              bool modern, TScanState& state, TTokenIndex& index) {
    const bool inToken = state.Mode == TScanState::TMode::Plain;
    if (inToken) {
        // A sign that began the token in the block before is a number's
        // only when a digit follows it.
        const std::uint32_t begin = index.Begins[index.BeginCount - 1];
        const auto first = static_cast<unsigned char>(window[begin]);
        const auto next = static_cast<unsigned char>(window[at]);
        if (at - begin == 1 && (first == '+' || first == '-') && !(next >= '0' && next <= '9')) {
            state.NotDigits = true;
        }
    }
    const std::uint64_t tokenBytes = ~masks.Blank;
    const std::uint64_t afterToken = (tokenBytes << 1) | (inToken ? 1U : 0U);
    const std::uint64_t starts = tokenBytes & ~afterToken;
    const std::uint64_t scanned = (starts & masks.QuoteOrSlash) | masks.Nul;
    const unsigned cut = scanned == 0 ? 64U : static_cast<unsigned>(std::countr_zero(scanned));
    const std::uint64_t read = cut == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << cut) - 1;

    std::uint64_t lineEnds = masks.CarriageReturn;
    if (modern) {
        lineEnds |=
            masks.LineFeed & ~((masks.CarriageReturn << 1) | (state.AfterCarriageReturn ? 1U : 0U));
    }
    const auto nextByte = static_cast<unsigned char>(window[at + BlockBytes]);
    const std::uint64_t digitNext =
        (masks.Digit >> 1) | (std::uint64_t{nextByte >= '0' && nextByte <= '9'} << 63);
    const std::uint64_t inBlock = tokenBytes & read;
    const std::uint64_t notDigit = inBlock & ~masks.Digit & ~(masks.Sign & starts & digitNext);
    const std::uint64_t notNumber = inBlock & ~masks.NumberByte;
    const TClassCarry digits = AddClassCarry(inBlock, notDigit, inToken && state.NotDigits);
    const TClassCarry numbers = AddClassCarry(inBlock, notNumber, inToken && state.NotNumberText);
    const std::uint64_t digitsEnd = digits.Sum & ~inBlock;
    const std::uint64_t numbersEnd = numbers.Sum & ~inBlock;

    WritePlaces(starts & read, at, index.Begins.data(), index.BeginCount);
    for (std::uint64_t ends = masks.Blank & afterToken & read; ends != 0; ends &= ends - 1) {
        const auto place = static_cast<unsigned>(std::countr_zero(ends));
        index.Ends[index.EndCount] = static_cast<std::uint32_t>(at + place);
        index.Classes[index.EndCount] = ClassAt(digitsEnd, numbersEnd, place);
        ++index.EndCount;
    }
    WritePlaces(lineEnds & read, at, index.LineEnds.data(), index.LineEndCount);

    if (cut == 64) {
        state.Mode =
            (tokenBytes >> 63) != 0 ? TScanState::TMode::Plain : TScanState::TMode::Between;
        state.NotDigits = digits.Out;
        state.NotNumberText = numbers.Out;
        state.AfterCarriageReturn = (masks.CarriageReturn >> 63) != 0;
        return at + BlockBytes;
    }
    if (cut > 0) {
        state.Mode = ((tokenBytes >> (cut - 1)) & 1U) != 0 ? TScanState::TMode::Plain
                                                           : TScanState::TMode::Between;
        state.AfterCarriageReturn = ((masks.CarriageReturn >> (cut - 1)) & 1U) != 0;
    }
    state.NotDigits = ((digits.Sum >> cut) & 1U) != 0;
    state.NotNumberText = ((numbers.Sum >> cut) & 1U) != 0;
    return at + cut;
}

// Stage 1 over window[from, limit): whole blocks of 64 bytes, each with the
// byte after it, which must be data or, at the end of the input, its end.
// Returns the place where it stopped, less than a block before limit.
inline std::size_t IndexBlocks(const char* window, std::size_t from, std::size_t limit,
                               TMapDialect dialect, TScanState& state, TTokenIndex& index) {
    const bool modern = dialect == TMapDialect::Modern;
    std::size_t at = from;
    while (at + BlockBytes <= limit) {
        const TBlockMasks masks = MasksOf(window + at);
        switch (state.Mode) {
        case TScanState::TMode::Comment:
            at = PassOverComment(masks, modern, at, state);
            continue;
        case TScanState::TMode::Between:
        case TScanState::TMode::Plain:
            break;
        default:
            at = ScanOneToken(window, at, limit, dialect, state, index);
            continue;
        }
        const std::size_t stop = IndexBlock(window, at, masks, modern, state, index);
        at = stop == at + BlockBytes ? stop
                                     : ScanOneToken(window, stop, limit, dialect, state, index);
    }
    return at;
}
