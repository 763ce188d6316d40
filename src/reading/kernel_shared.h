// What the kernels' wrappers (see token_kernel.h) share: the masks of a block
// that each wrapper's Classify makes, and the plain ways of the wrapper's
// operations, which a wrapper takes where its instruction set has nothing
// quicker. Every kernel file includes this file, as token_kernel.h, inside a
// namespace of its own and, for an instruction set beyond the processor
// family's baseline, inside the region built for that set, before it defines
// its wrapper TBytes64.
//
// The including file has included <array>, <bit>, <cstddef>, <cstdint>,
// <cstring> and <utility>, and "reading/byte_classes.h",
// "reading/kernel_dispatch.h" and "reading/places_of_bits.h".

inline constexpr std::size_t BlockBytes = KernelBlockBytes;

struct TBlockMasks {
    std::uint64_t Blank;
    // Double quotes, slashes and NULs: a token that begins with one of them
    // is read by the scan, and a NUL ends any token.
    std::uint64_t QuoteSlashOrNul;
    // The NULs alone, found only where the block holds one of the three.
    std::uint64_t Nul;
    std::uint64_t CarriageReturn;
    // Only of a modern map, where a line feed alone ends a line.
    std::uint64_t LineFeed;
    std::uint64_t Digit;
    std::uint64_t Sign;
    std::uint64_t Point;
    // Digits, signs, decimal points and exponent letters.
    std::uint64_t NumberText;
};

// The bytes of a class of ByteClasses (byte_classes.h) as runs of
// consecutive byte values, for a compare with each: a run of three bytes or
// more is compared as a range, any other byte alone.
struct TByteRun {
    unsigned char Low;
    unsigned char High;
};
struct TByteRuns {
    std::array<TByteRun, 256> Runs{};
    std::size_t Count = 0;
};

// The bytes of any of the classes given but none of those excepted.
constexpr TByteRuns RunsOfBytes(unsigned classes, unsigned excepted) {
    constexpr unsigned ShortestRange = 3;
    const auto within = [&](unsigned byte) {
        return byte < 256 && (ByteClasses[byte] & classes) != 0 &&
               (ByteClasses[byte] & excepted) == 0;
    };
    TByteRuns runs;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (!within(byte)) {
            continue;
        }
        unsigned high = byte;
        while (within(high + 1)) {
            ++high;
        }
        if (high - byte + 1 < ShortestRange) {
            high = byte;
        }
        runs.Runs[runs.Count++] = {static_cast<unsigned char>(byte),
                                   static_cast<unsigned char>(high)};
        byte = high;
    }
    return runs;
}

template <unsigned Classes, unsigned Excepted = 0>
inline constexpr TByteRuns RunsOfClasses = RunsOfBytes(Classes, Excepted);

template <unsigned char Low, unsigned char High, typename TBlock>
[[gnu::always_inline]] inline TBlock CompareRun(const TBlock& block) {
    if constexpr (Low == High) {
        return block.Equal(static_cast<char>(Low));
    } else {
        return block.InRange(static_cast<char>(Low), static_cast<char>(High));
    }
}

template <typename TBlock, const TByteRuns& Runs, std::size_t... Run>
[[gnu::always_inline]] inline TBlock CompareRuns(const TBlock& block,
                                                 std::index_sequence<Run...> /*runs*/) {
    return (CompareRun<Runs.Runs[Run].Low, Runs.Runs[Run].High>(block) | ...);
}

// All ones in each byte of the classes given but none of those excepted.
template <unsigned Classes, unsigned Excepted = 0, typename TBlock>
[[gnu::always_inline]] inline TBlock BytesOfClasses(const TBlock& block) {
    static_assert(RunsOfClasses<Classes, Excepted>.Count > 0, "a class of bytes holds a byte");
    return CompareRuns<TBlock, RunsOfClasses<Classes, Excepted>>(
        block, std::make_index_sequence<RunsOfClasses<Classes, Excepted>.Count>());
}

// The masks by vector compares, for a wrapper whose compares are its
// quickest way to the classes of bytes. It needs of the wrapper:
//
//   TBytes64 Equal(char byte) const             each byte: all ones when equal
//   TBytes64 InRange(char low, char high) const each byte: all ones within,
//                                               for the digits' range
//   TBytes64 operator|(TBytes64) const
//   std::uint64_t Movemask() const              the top bit of each byte
//
// The compares of the line ends and the NUL are made again for the blanks
// and the double quotes, slashes and NULs, and those of the number text for
// its digits, signs and points: the compiler makes each once.
template <typename TBlock>
[[gnu::always_inline]] inline TBlockMasks MasksByCompares(const char* bytes, bool modern) {
    constexpr unsigned NumberParts =
        ByteClass(DigitByte) | ByteClass(SignByte) | ByteClass(PointByte);
    static_assert(RunsOfBytes(NumberParts, ByteClass(NumberTextByte)).Count == 0,
                  "digits, signs and points are number text");
    const TBlock block = TBlock::Load(bytes);
    const TBlock digit = BytesOfClasses<ByteClass(DigitByte)>(block);
    const TBlock sign = BytesOfClasses<ByteClass(SignByte)>(block);
    const TBlock point = BytesOfClasses<ByteClass(PointByte)>(block);
    const TBlock nul = block.Equal('\0');
    TBlockMasks masks;
    masks.Blank = BytesOfClasses<ByteClass(BlankByte)>(block).Movemask();
    masks.QuoteSlashOrNul = BytesOfClasses<ByteClass(QuoteSlashOrNulByte)>(block).Movemask();
    masks.Nul = masks.QuoteSlashOrNul != 0 ? nul.Movemask() : 0;
    masks.CarriageReturn = BytesOfClasses<ByteClass(CarriageReturnByte)>(block).Movemask();
    masks.LineFeed = modern ? BytesOfClasses<ByteClass(LineFeedByte)>(block).Movemask() : 0;
    masks.Digit = digit.Movemask();
    masks.Sign = sign.Movemask();
    masks.Point = point.Movemask();
    masks.NumberText =
        (digit | sign | point | BytesOfClasses<ByteClass(NumberTextByte), NumberParts>(block))
            .Movemask();
    return masks;
}

// The bytes of a word in which the bits of a byte stand, one in each: bits
// expanded to bytes.
inline constexpr auto ExpandedBits = [] {
    std::array<std::uint64_t, 256> expanded{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            expanded[byte] |= std::uint64_t{(byte >> bit) & 1U} << (8 * bit);
        }
    }
    return expanded;
}();

// AddExpandedBits by a table that expands each byte of the masks to a word,
// for a wrapper without a vector operation that expands bits to bytes.
inline void AddExpandedBitsByTable(std::uint64_t first, std::uint64_t second, std::uint64_t third,
                                   TTokenClass* sums) {
    constexpr unsigned ByteBits = 8;
    constexpr std::uint64_t ByteMask = 0xFF;
    for (unsigned word = 0; word < BlockBytes / ByteBits; ++word) {
        const unsigned shift = ByteBits * word;
        const std::uint64_t words = ExpandedBits[(first >> shift) & ByteMask] +
                                    ExpandedBits[(second >> shift) & ByteMask] +
                                    ExpandedBits[(third >> shift) & ByteMask];
        std::memcpy(sums + ByteBits * word, &words, sizeof words);
    }
}

// Flatten by a count of trailing zeros for each set bit, eight places at a
// time without a test between them: where a block holds fewer, the loop
// writes to no purpose behind the last, where the index keeps room
// (TTokenIndex::MakeRoomFor). For a wrapper without a table of places.
[[gnu::always_inline]] inline unsigned FlattenBitByBit(std::uint64_t bits, std::uint32_t base,
                                                       std::uint32_t* places) {
    const auto count = static_cast<unsigned>(std::popcount(bits));
    constexpr unsigned Step = 8;
    // With the top bit set, the bits are never zero, and their count of
    // trailing zeros needs no test for it on processors without an
    // instruction that gives 64 for zero: once the bits run out, the places
    // written are behind the last.
    constexpr std::uint64_t TopBit = std::uint64_t{1} << 63U;
    for (unsigned written = 0; written < count; written += Step) {
        for (unsigned i = 0; i < Step; ++i) {
            places[written + i] =
                base + static_cast<std::uint32_t>(std::countr_zero(bits | TopBit));
            bits &= bits - 1;
        }
    }
    return count;
}

// Flatten by a table of the places of the bits of each byte of the mask
// (places_of_bits.h), eight bits of the mask at a time, with no branch and no
// loop over the bits: each byte's places widened to 32 bits and moved on to
// the block's place, all eight written and as many kept as the byte has
// bits. It needs of the wrapper:
//
//   static void WriteEightPlaces(const std::uint64_t* places, std::uint32_t base,
//                                std::uint32_t* to)   eight places of bytes,
//                                                     widened and moved on by base
//   static unsigned BitCount(std::size_t byte)        the bits of a byte of the mask
template <typename TBlock>
[[gnu::always_inline]] inline unsigned FlattenByTable(std::uint64_t bits, std::uint32_t base,
                                                      std::uint32_t* places,
                                                      const TPlacesOfBits& table) {
    constexpr unsigned ByteBits = 8;
    std::uint32_t* written = places;
    for (std::size_t byte = 0; byte < ByteBits; ++byte) {
        // A full-width index, which the compiler folds into the load's
        // address with the row's offset.
        const std::size_t value = (bits >> (ByteBits * byte)) & 0xFFU;
        TBlock::WriteEightPlaces(&table.Places[byte][value], base, written);
        written += TBlock::BitCount(value);
    }
    return static_cast<unsigned>(written - places);
}
