#include "checker/brush_scanner.h"

#include "checker/integer_text.h"
#include "lexer/lexical_analyser.h"

#include <array>
#include <bit>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KESTRELX_CLASSIFY_WITH_SSE2 1
#endif
// 32-byte vectors where the compiler can build a function for them alone and
// the processor is asked at run time. Not for Windows, whose stack the
// compilers of this kind do not align for such vectors.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define KESTRELX_CLASSIFY_WITH_AVX2 1
// The processors with those vectors have the bit instructions too, which
// count, find and clear the spaces of a line in one step each.
#define KESTRELX_WIDE_TARGET __attribute__((target("avx2,bmi,popcnt")))
#endif

namespace kestrelx {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr unsigned char Space = ' ';
constexpr std::size_t WordBits = 64;

// Where the symbols, numbers, texture and flags of a plane line stand, by
// token; the texture and the flags may be any plain token.
struct TSymbolToken {
    std::size_t Token;
    char Symbol;
};
constexpr std::array<TSymbolToken, 6> SymbolTokens = {
    {{0, '('}, {4, ')'}, {5, '('}, {9, ')'}, {10, '('}, {14, ')'}}};
constexpr std::array<std::size_t, 12> NumberTokens = {1, 2, 3, 6, 7, 8, 11, 12, 13, 16, 17, 18};
// The numbers stand in runs of three: the points and the texture's offsets
// and rotation.
struct TNumberRun {
    std::size_t First;
    std::size_t Last;
};
constexpr std::array<TNumberRun, 4> NumberRuns = {{{1, 3}, {6, 8}, {11, 13}, {16, 18}}};
constexpr std::size_t TextureToken = 15;
constexpr std::array<std::size_t, 3> AnyTokens = {15, 19, 20};
constexpr std::size_t MinimumPlanes = 4;

// The bytes of a line of up to 128 bytes, one bit each: bit i % 64 of word
// i / 64 stands for byte i.
struct TLineBits {
    std::uint64_t Low = 0;
    std::uint64_t High = 0;

    static TLineBits Of(const std::uint64_t (&words)[2]) { return {words[0], words[1]}; }
    // The bytes before the given place, which is below 128.
    static TLineBits Below(std::size_t place);
    static TLineBits Between(std::size_t from, std::size_t to) { return Below(to) & ~Below(from); }
    // Each byte's mark moved to the byte after it, or before it.
    TLineBits Later() const { return {Low << 1, (High << 1) | (Low >> (WordBits - 1))}; }
    TLineBits Earlier(unsigned by) const {
        return {(Low >> by) | (High << (WordBits - by)), High >> by};
    }
    bool Empty() const { return (Low | High) == 0; }
    TLineBits operator&(TLineBits other) const { return {Low & other.Low, High & other.High}; }
    TLineBits operator|(TLineBits other) const { return {Low | other.Low, High | other.High}; }
    TLineBits operator^(TLineBits other) const { return {Low ^ other.Low, High ^ other.High}; }
    TLineBits operator~() const { return {~Low, ~High}; }
};

// The bytes below each place, looked up: a plane line needs ten such masks,
// each of which would take a variable shift and a choice of word.
constexpr std::size_t LongestLine = 128;
constexpr std::array<TLineBits, LongestLine> BitsBelow = [] {
    std::array<TLineBits, LongestLine> table{};
    for (std::size_t place = 0; place < LongestLine; ++place) {
        const std::uint64_t bitsBelow = (std::uint64_t{1} << (place % WordBits)) - 1;
        table[place] =
            place < WordBits ? TLineBits{bitsBelow, 0} : TLineBits{~std::uint64_t{0}, bitsBelow};
    }
    return table;
}();

TLineBits TLineBits::Below(std::size_t place) {
    return BitsBelow[place];
}

// Runs of two, four, eight, then ten digits or more.
bool HasTenDigitsInARow(TLineBits digits) {
    TLineBits run = digits & digits.Earlier(1);
    run = run & run.Earlier(2);
    run = run & run.Earlier(4);
    run = run & run.Earlier(2);
    return !run.Empty();
}

} // namespace

TBrushScanner::TByteClasses TBrushScanner::ClassifyBytewise(const char* bytes) {
    TByteClasses classes{};
    for (std::size_t i = 0; i < Lookahead; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::uint64_t bit = std::uint64_t{1} << (i % WordBits);
        if (byte == Space) {
            classes.Spaces[i / WordBits] |= bit;
        }
        if (byte <= Space) {
            classes.Low[i / WordBits] |= bit;
        }
        if (byte >= '0' && byte <= '9') {
            classes.Digits[i / WordBits] |= bit;
        }
        if (byte == '-' || byte == '+') {
            classes.Signs[i / WordBits] |= bit;
        }
    }
    return classes;
}

TBrushScanner::TByteClasses TBrushScanner::Classify(const char* bytes) {
    return UsesWideVectors() ? ClassifyIn32ByteVectors(bytes) : ClassifyIn16ByteVectors(bytes);
}

bool TBrushScanner::UsesWideVectors() {
    static const bool wide = HasWideVectors();
    return wide;
}

bool TBrushScanner::HasWideVectors() {
#ifdef KESTRELX_CLASSIFY_WITH_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
           __builtin_cpu_supports("popcnt") != 0;
#else
    return false;
#endif
}

#ifdef KESTRELX_CLASSIFY_WITH_AVX2
namespace {

// The bytes of a vector that are of a class, all bits set.
KESTRELX_WIDE_TARGET inline __m256i Is(__m256i v, char byte) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(byte));
}

// A byte is at most a space when the larger of it and a space is a space,
// and a digit when it is at most 9 above '0'.
KESTRELX_WIDE_TARGET inline __m256i IsAtMostSpace(__m256i v) {
    const __m256i spaces = _mm256_set1_epi8(static_cast<char>(Space));
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, spaces), spaces);
}

KESTRELX_WIDE_TARGET inline __m256i IsDigit(__m256i v) {
    const __m256i fromZero = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(fromZero, _mm256_set1_epi8(9)), fromZero);
}

KESTRELX_WIDE_TARGET inline __m256i IsSign(__m256i v) {
    return _mm256_or_si256(Is(v, '-'), Is(v, '+'));
}

// A vector's bytes of all bits set, one bit each.
KESTRELX_WIDE_TARGET inline std::uint64_t Marks(__m256i v) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(v)));
}

} // namespace

KESTRELX_WIDE_TARGET TBrushScanner::TByteClasses
TBrushScanner::ClassifyIn32ByteVectors(const char* bytes) {
    return ClassifyWide(bytes);
}

// The same classes as in 16-byte vectors, one 32-byte block to a vector.
KESTRELX_WIDE_TARGET inline TBrushScanner::TByteClasses
TBrushScanner::ClassifyWide(const char* bytes) {
    constexpr std::size_t VectorSize = 32;
    constexpr std::size_t VectorsPerWord = WordBits / VectorSize;
    TByteClasses classes{};
    for (std::size_t vector = 0; vector < Lookahead / VectorSize; ++vector) {
        const __m256i v =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + vector * VectorSize));
        const std::uint64_t vectorSpaces = Marks(Is(v, static_cast<char>(Space)));
        const std::uint64_t vectorLow = Marks(IsAtMostSpace(v));
        const std::uint64_t vectorDigits = Marks(IsDigit(v));
        const std::uint64_t vectorSigns = Marks(IsSign(v));
        const unsigned shift = static_cast<unsigned>((vector % VectorsPerWord) * VectorSize);
        const std::size_t word = vector / VectorsPerWord;
        classes.Spaces[word] |= vectorSpaces << shift;
        classes.Low[word] |= vectorLow << shift;
        classes.Digits[word] |= vectorDigits << shift;
        classes.Signs[word] |= vectorSigns << shift;
        if ((vectorLow & ~vectorSpaces) != 0) {
            break;
        }
    }
    return classes;
}
#else
TBrushScanner::TByteClasses TBrushScanner::ClassifyIn32ByteVectors(const char* bytes) {
    return ClassifyIn16ByteVectors(bytes);
}
#endif

TBrushScanner::TByteClasses TBrushScanner::ClassifyIn16ByteVectors(const char* bytes) {
    return ClassifyNarrow(bytes);
}

inline TBrushScanner::TByteClasses TBrushScanner::ClassifyNarrow(const char* bytes) {
#ifdef KESTRELX_CLASSIFY_WITH_SSE2
    constexpr std::size_t VectorSize = 16;
    constexpr std::size_t ChunkSize = 2 * VectorSize;
    constexpr std::size_t ChunksPerWord = WordBits / ChunkSize;
    TByteClasses classes{};
    const __m128i spaces = _mm_set1_epi8(static_cast<char>(Space));
    const __m128i zeros = _mm_set1_epi8('0');
    const __m128i nines = _mm_set1_epi8(9);
    const __m128i minuses = _mm_set1_epi8('-');
    const __m128i pluses = _mm_set1_epi8('+');
    // The marks of two vectors as one 32-bit mask.
    const auto bits = [](__m128i first, __m128i second) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(first)) |
                                          static_cast<std::uint32_t>(_mm_movemask_epi8(second))
                                              << VectorSize);
    };
    const auto isSpace = [&](__m128i v) { return _mm_cmpeq_epi8(v, spaces); };
    // A byte is at most a space when the larger of it and a space is a space,
    // and a digit when it is at most 9 above '0'.
    const auto isLow = [&](__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(v, spaces), spaces); };
    const auto isDigit = [&](__m128i v) {
        const __m128i fromZero = _mm_sub_epi8(v, zeros);
        return _mm_cmpeq_epi8(_mm_min_epu8(fromZero, nines), fromZero);
    };
    const auto isSign = [&](__m128i v) {
        return _mm_or_si128(_mm_cmpeq_epi8(v, minuses), _mm_cmpeq_epi8(v, pluses));
    };
    for (std::size_t chunk = 0; chunk < Lookahead / ChunkSize; ++chunk) {
        const char* at = bytes + chunk * ChunkSize;
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + VectorSize));
        const std::uint64_t chunkSpaces = bits(isSpace(first), isSpace(second));
        const std::uint64_t chunkLow = bits(isLow(first), isLow(second));
        const unsigned shift = static_cast<unsigned>((chunk % ChunksPerWord) * ChunkSize);
        const std::size_t word = chunk / ChunksPerWord;
        classes.Spaces[word] |= chunkSpaces << shift;
        classes.Low[word] |= chunkLow << shift;
        classes.Digits[word] |= bits(isDigit(first), isDigit(second)) << shift;
        classes.Signs[word] |= bits(isSign(first), isSign(second)) << shift;
        // Nothing after the end of the line is looked at.
        if ((chunkLow & ~chunkSpaces) != 0) {
            break;
        }
    }
    return classes;
#else
    return ClassifyBytewise(bytes);
#endif
}

#ifdef KESTRELX_CLASSIFY_WITH_AVX2
namespace {

// Writes the place after each of the first marks of the word, from the given
// place on, in one run of steps without a test between them. A word without
// marks left gives a place of 65 or more, written to no purpose.
template <std::size_t... Step>
KESTRELX_WIDE_TARGET inline void WritePlacesAfter(std::uint64_t marks, std::size_t firstPlace,
                                                  std::uint8_t* places,
                                                  std::index_sequence<Step...>) {
    ((places[Step] =
          static_cast<std::uint8_t>(firstPlace + static_cast<unsigned>(std::countr_zero(marks))),
      marks &= marks - 1),
     ...);
}

} // namespace

// With an instruction that counts them, the places after the spaces are
// written without a test per space, whose outcome would vary from line to
// line with the number of spaces in each word: the first word's places for
// as many spaces as a plane line has, then the second word's over the
// first's surplus.
KESTRELX_WIDE_TARGET inline bool TBrushScanner::PlacesAfterSpaces(const std::uint64_t (&spaces)[2],
                                                                  TTokenStarts& starts) {
    constexpr std::size_t Spaces = PlaneTokens - 1;
    constexpr std::size_t SecondWordMostly = 8;
    const auto firstWordSpaces = static_cast<std::size_t>(std::popcount(spaces[0]));
    const auto secondWordSpaces = static_cast<std::size_t>(std::popcount(spaces[1]));
    if (firstWordSpaces + secondWordSpaces != Spaces) {
        return false;
    }
    WritePlacesAfter(spaces[0], 1, &starts[1], std::make_index_sequence<Spaces>{});
    TTokenStart* second = &starts[1 + firstWordSpaces];
    WritePlacesAfter(spaces[1], WordBits + 1, second, std::make_index_sequence<SecondWordMostly>{});
    if (secondWordSpaces > SecondWordMostly) {
        // Long numbers or names early in the line: rare.
        std::uint64_t bits = spaces[1];
        for (std::size_t i = 0; i < secondWordSpaces; ++i) {
            second[i] = static_cast<TTokenStart>(WordBits + 1 +
                                                 static_cast<unsigned>(std::countr_zero(bits)));
            bits &= bits - 1;
        }
    }
    return true;
}

#endif

#ifdef KESTRELX_CLASSIFY_WITH_AVX2
namespace {

// What a look at a whole plane line in wide vectors tells: a plane line, or
// none, or neither for sure (a number in other text than short decimals, a
// quote or slash in a texture or flag), which the reading token by token
// decides.
enum class TPlaneLineLook { Plane, NotPlane, Unsure };

struct TPlaneLineSight {
    std::size_t Length = 0;
    std::size_t TextureStart = 0;
    std::size_t TextureLength = 0;
};

// What each token of a plane line must be, by its index: its symbol, or one
// of these.
constexpr char NumberKind = 1;
constexpr char AnyKind = 2;
constexpr char NoKind = 3;
constexpr int PlaneLineSpaces = 20;

// Looks at every byte of a plane line at once: counting the spaces up to each
// byte gives the index of the token it stands in, and the index the kind of
// token it must be part of, so that no token's place is sought one by one.
// The byte after each, read with it, tells whether a symbol stands alone,
// whether a space is followed by a token and whether a sign begins its number
// and is followed by a digit. A line of more tokens than a plane line's comes
// out as no plane line by its count of spaces, whatever kinds its later bytes
// are given.
KESTRELX_WIDE_TARGET inline TPlaneLineLook LookAtPlaneLine(const char* line,
                                                           TPlaneLineSight& sight) {
    constexpr std::size_t VectorSize = 32;
    constexpr std::size_t VectorsPerWord = WordBits / VectorSize;
    constexpr std::size_t Vectors = TBrushScanner::Lookahead / VectorSize;
    constexpr char N = NumberKind;
    constexpr char A = AnyKind;
    constexpr char X = NoKind;
    // Indices 0 to 15 and 16 to 31, in each half of a vector.
    const __m256i firstKinds =
        _mm256_setr_epi8('(', N, N, N, ')', '(', N, N, N, ')', '(', N, N, N, ')', A, //
                         '(', N, N, N, ')', '(', N, N, N, ')', '(', N, N, N, ')', A);
    const __m256i laterKinds = _mm256_setr_epi8(N, N, N, A, A, X, X, X, X, X, X, X, X, X, X, X, //
                                                N, N, N, A, A, X, X, X, X, X, X, X, X, X, X, X);
    const __m256i spaces = _mm256_set1_epi8(static_cast<char>(Space));
    const __m256i lastByteOfHalf = _mm256_set1_epi8(15);
    const __m256i firstKindsOnly = _mm256_set1_epi8(0x70);
    const __m256i sixteens = _mm256_set1_epi8(16);
    const __m256i textureIndex = _mm256_set1_epi8(static_cast<char>(TextureToken));
    std::uint64_t spaceMarks[2] = {};
    std::uint64_t lowMarks[2] = {};
    std::uint64_t goodMarks[2] = {};
    std::uint64_t digitMarks[2] = {};
    std::uint64_t textureMarks[2] = {};
    // The spaces before the vector, in each of its bytes.
    __m256i spacesBefore = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (std::size_t vector = 0; vector < Vectors; ++vector) {
        // The byte after the last block is readable too: a line starts before
        // the end of the data, so it lies within the readable bytes behind it.
        const char* at = line + vector * VectorSize;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
        const __m256i isSpace = _mm256_cmpeq_epi8(v, spaces);
        const __m256i isLow = IsAtMostSpace(v);
        const __m256i isDigit = IsDigit(v);
        const __m256i isSign = IsSign(v);
        const __m256i isQuoteOrSlash = _mm256_or_si256(Is(v, '"'), Is(v, '/'));
        const __m256i digitAfter = IsDigit(after);
        const __m256i signAfter = IsSign(after);
        const __m256i spaceAfter = _mm256_cmpeq_epi8(after, spaces);
        const __m256i lowAfter = IsAtMostSpace(after);
        // The spaces up to each byte: summed within each half, then the first
        // half's sum added to the second's and the spaces before to both.
        __m256i index = _mm256_sub_epi8(_mm256_setzero_si256(), isSpace);
        index = _mm256_add_epi8(index, _mm256_slli_si256(index, 1));
        index = _mm256_add_epi8(index, _mm256_slli_si256(index, 2));
        index = _mm256_add_epi8(index, _mm256_slli_si256(index, 4));
        index = _mm256_add_epi8(index, _mm256_slli_si256(index, 8));
        const __m256i firstHalfSum =
            _mm256_shuffle_epi8(_mm256_permute2x128_si256(index, index, 0x08), lastByteOfHalf);
        index = _mm256_add_epi8(_mm256_add_epi8(index, firstHalfSum), spacesBefore);
        spacesBefore =
            _mm256_shuffle_epi8(_mm256_permute2x128_si256(index, index, 0x11), lastByteOfHalf);
        // A space takes the index of the token after it, and must be followed
        // by one.
        const __m256i kind = _mm256_or_si256(
            _mm256_shuffle_epi8(firstKinds, _mm256_adds_epu8(index, firstKindsOnly)),
            _mm256_shuffle_epi8(laterKinds, _mm256_sub_epi8(index, sixteens)));
        const __m256i goodSpace = _mm256_andnot_si256(lowAfter, isSpace);
        const __m256i goodSymbol = _mm256_and_si256(_mm256_cmpeq_epi8(v, kind), spaceAfter);
        const __m256i goodOther =
            _mm256_andnot_si256(_mm256_or_si256(isSpace, isQuoteOrSlash), Is(kind, AnyKind));
        // A digit followed by a sign, or a sign by anything but a digit, would
        // put a sign elsewhere than at the start of a number.
        const __m256i isNumber = Is(kind, NumberKind);
        const __m256i goodNumber =
            _mm256_and_si256(isNumber, _mm256_or_si256(_mm256_andnot_si256(signAfter, isDigit),
                                                       _mm256_and_si256(isSign, digitAfter)));
        const __m256i good = _mm256_or_si256(_mm256_or_si256(goodSpace, goodSymbol),
                                             _mm256_or_si256(goodOther, goodNumber));
        const std::uint64_t vectorSpaces = Marks(isSpace);
        const std::uint64_t vectorLow = Marks(isLow);
        const unsigned shift = static_cast<unsigned>((vector % VectorsPerWord) * VectorSize);
        const std::size_t word = vector / VectorsPerWord;
        spaceMarks[word] |= vectorSpaces << shift;
        lowMarks[word] |= vectorLow << shift;
        goodMarks[word] |= Marks(good) << shift;
        digitMarks[word] |= Marks(_mm256_and_si256(isNumber, isDigit)) << shift;
        // The texture's bytes, and the space before it.
        textureMarks[word] |= Marks(_mm256_cmpeq_epi8(index, textureIndex)) << shift;
        if ((vectorLow & ~vectorSpaces) != 0) {
            break;
        }
    }
    // The line ends at the first byte up to the blank that is not a space.
    const TLineBits ends = TLineBits::Of(lowMarks) & ~TLineBits::Of(spaceMarks);
    std::size_t length = 0;
    if (ends.Low != 0) {
        length = static_cast<std::size_t>(std::countr_zero(ends.Low));
    } else if (ends.High != 0) {
        length = WordBits + static_cast<std::size_t>(std::countr_zero(ends.High));
    } else {
        return TPlaneLineLook::NotPlane;
    }
    const TLineBits inLine = TLineBits::Below(length);
    const TLineBits lineSpaces = TLineBits::Of(spaceMarks) & inLine;
    const bool planeCount =
        std::popcount(lineSpaces.Low) + std::popcount(lineSpaces.High) == PlaneLineSpaces;
    if (line[length] != CarriageReturn || length == 0 || !planeCount) {
        return TPlaneLineLook::NotPlane;
    }
    // Every byte as its token wants it, and no number of ten digits or more.
    const TLineBits wrong = inLine & ~TLineBits::Of(goodMarks);
    if (line[0] == ' ' || !wrong.Empty() ||
        HasTenDigitsInARow(TLineBits::Of(digitMarks) & inLine)) {
        return TPlaneLineLook::Unsure;
    }
    const TLineBits texture = TLineBits::Of(textureMarks);
    const std::size_t spaceBefore =
        texture.Low != 0 ? static_cast<std::size_t>(std::countr_zero(texture.Low))
                         : WordBits + static_cast<std::size_t>(std::countr_zero(texture.High));
    sight.Length = length;
    sight.TextureStart = spaceBefore + 1;
    sight.TextureLength =
        static_cast<std::size_t>(std::popcount(texture.Low) + std::popcount(texture.High)) - 1;
    return TPlaneLineLook::Plane;
}

} // namespace
#endif

// Each way of reading a brush, built for the processors that it needs: the
// reading of a line is built into each of them.
struct TBrushBodyReading {
#ifdef KESTRELX_CLASSIFY_WITH_AVX2
    KESTRELX_WIDE_TARGET static bool
    InWideVectors(TBrushScanner& scanner, std::vector<TBrushScanner::TPlaneTexture>& textures) {
        return scanner.BrushBodyWith<true>(textures);
    }
#endif
    static bool InNarrowVectors(TBrushScanner& scanner,
                                std::vector<TBrushScanner::TPlaneTexture>& textures) {
        return scanner.BrushBodyWith<false>(textures);
    }
};

bool TBrushScanner::BrushBody(std::vector<TPlaneTexture>& textures) {
#ifdef KESTRELX_CLASSIFY_WITH_AVX2
    if (Wide) {
        return TBrushBodyReading::InWideVectors(*this, textures);
    }
#endif
    return TBrushBodyReading::InNarrowVectors(*this, textures);
}

template <bool Wide>
inline bool TBrushScanner::BrushBodyWith(std::vector<TPlaneTexture>& textures) {
    textures.clear();
    std::size_t at = Next;
    std::size_t line = Lines;
    TPlaneTexture texture{};
    std::size_t next = 0;
    while (PlaneLine<Wide>(at, texture, next)) {
        texture.Line = line++;
        textures.push_back(texture);
        at = next;
    }
    if (textures.size() < MinimumPlanes || !BraceLine(at, '}', next)) {
        textures.clear();
        return false;
    }
    Last = Data.substr(at, 1);
    Lines = line + 1;
    Next = next;
    return true;
}

bool TBrushScanner::BrushStart() {
    std::size_t next = 0;
    if (!BraceLine(Next, '{', next)) {
        return false;
    }
    Last = Data.substr(Next, 1);
    ++Lines;
    Next = next;
    return true;
}

bool TBrushScanner::BraceLine(std::size_t begin, char brace, std::size_t& next) const {
    if (begin >= Data.size() || Data[begin] != brace || Data.data()[begin + 1] != CarriageReturn) {
        return false;
    }
    next = AfterLineEnd(begin + 1);
    return next != 0;
}

std::size_t TBrushScanner::AfterLineEnd(std::size_t lineEnd) const {
    // The byte after the carriage return is readable, within the data or
    // behind it; only one within it tells whether a line feed follows.
    std::size_t next = lineEnd + 1;
    if (next < Data.size() && Data[next] == LineFeed) {
        ++next;
    }
    return next < Data.size() ? next : 0;
}

// True when every number token is a decimal of at most nine digits, which no
// limit of integer text can reject: each byte a digit but for a sign that
// begins the token and is followed by a digit. Tested on all of them at once.
inline bool TBrushScanner::AreShortDecimals(const TByteClasses& classes,
                                            const TTokenStarts& starts) {
    const TLineBits spaces = TLineBits::Of(classes.Spaces);
    const TLineBits digits = TLineBits::Of(classes.Digits);
    // The runs follow each other, so the bytes below their ends less those
    // below their starts are the bytes below each boundary, taken in turn.
    TLineBits numbers;
    for (const TNumberRun run : NumberRuns) {
        numbers = numbers ^ TLineBits::Below(starts[run.First]) ^
                  TLineBits::Below(starts[run.Last + 1] - 1u);
    }
    const TLineBits signs =
        TLineBits::Of(classes.Signs) & numbers & (spaces.Later() | TLineBits::Below(1));
    const TLineBits others = numbers & ~digits & ~spaces & ~signs;
    const TLineBits signAlone = signs.Later() & ~digits;
    return (others | signAlone).Empty() && !HasTenDigitsInARow(digits & numbers);
}

template <bool Wide>
inline bool TBrushScanner::PlaneLine(std::size_t begin, TPlaneTexture& texture,
                                     std::size_t& next) const {
    if (begin >= Data.size()) {
        return false;
    }
    const char* line = Data.data() + begin;
#ifdef KESTRELX_CLASSIFY_WITH_AVX2
    if constexpr (Wide) {
        TPlaneLineSight sight;
        switch (LookAtPlaneLine(line, sight)) {
        case TPlaneLineLook::NotPlane:
            return false;
        case TPlaneLineLook::Plane:
            if (begin + sight.Length >= Data.size()) {
                return false;
            }
            texture.Name = {line + sight.TextureStart, sight.TextureLength};
            texture.Column = sight.TextureStart + 1;
            next = AfterLineEnd(begin + sight.Length);
            return next != 0;
        case TPlaneLineLook::Unsure:
            break;
        }
    }
#endif
    TByteClasses classes;
#ifdef KESTRELX_CLASSIFY_WITH_AVX2
    if constexpr (Wide) {
        classes = ClassifyWide(line);
    } else {
        classes = ClassifyNarrow(line);
    }
#else
    classes = ClassifyNarrow(line);
#endif
    // The line ends at the first byte up to the blank that is not a space;
    // it must be a carriage return, so no tab, line feed or control character
    // stands in the line.
    const std::uint64_t others[2] = {classes.Low[0] & ~classes.Spaces[0],
                                     classes.Low[1] & ~classes.Spaces[1]};
    std::size_t length = 0;
    std::uint64_t spaces[2] = {classes.Spaces[0], 0};
    if (others[0] != 0) {
        length = static_cast<std::size_t>(std::countr_zero(others[0]));
        spaces[0] &= (std::uint64_t{1} << length) - 1;
    } else if (others[1] != 0) {
        length = WordBits + static_cast<std::size_t>(std::countr_zero(others[1]));
        spaces[1] = classes.Spaces[1] & ((std::uint64_t{1} << (length - WordBits)) - 1);
    } else {
        return false;
    }
    // Two spaces in a row, or one at either end, would make an empty token.
    const std::uint64_t doubled = (spaces[0] & ((spaces[0] >> 1) | (spaces[1] << (WordBits - 1)))) |
                                  (spaces[1] & (spaces[1] >> 1));
    if (line[length] != CarriageReturn || begin + length >= Data.size() || doubled != 0 ||
        length == 0 || line[0] == ' ' || line[length - 1] == ' ') {
        return false;
    }
    // Where each token starts: the first at the line's start, the others
    // after the spaces. No two spaces touch, so at most half the bytes are
    // spaces.
    TTokenStarts starts;
    starts[0] = 0;
    if constexpr (Wide) {
        if (!PlacesAfterSpaces(spaces, starts)) {
            return false;
        }
    } else {
        TTokenStart* place = &starts[1];
        for (std::size_t word = 0; word < 2; ++word) {
            const auto firstPlace = static_cast<TTokenStart>(word * WordBits + 1);
            for (std::uint64_t bits = spaces[word]; bits != 0; bits &= bits - 1) {
                *place++ = static_cast<TTokenStart>(firstPlace + std::countr_zero(bits));
            }
        }
        if (place != &starts[PlaneTokens]) {
            return false;
        }
    }
    // The end of the last token stands for the start of a token after it.
    starts[PlaneTokens] = static_cast<TTokenStart>(length + 1);
    const auto tokenLength = [&](std::size_t token) {
        return std::size_t{starts[token + 1]} - starts[token] - 1;
    };
    bool isPlane = true;
    for (const TSymbolToken symbol : SymbolTokens) {
        // Both tested, without a branch between: they nearly always hold.
        const bool alone = tokenLength(symbol.Token) == 1;
        const bool symbolic = line[starts[symbol.Token]] == symbol.Symbol;
        isPlane &= alone & symbolic;
    }
    for (const std::size_t token : AnyTokens) {
        // A quote starts a quoted token, a slash perhaps a comment.
        isPlane &= !lexer_detail::IsSpecialStart(line[starts[token]]);
    }
    if (!isPlane) {
        return false;
    }
    if (!AreShortDecimals(classes, starts)) {
        // Hexadecimal text and long numbers are rare, but integer text all the same.
        for (const std::size_t token : NumberTokens) {
            if (!IsIntegerText({line + starts[token], tokenLength(token)})) {
                return false;
            }
        }
    }
    texture.Name = {line + starts[TextureToken], tokenLength(TextureToken)};
    texture.Column = starts[TextureToken] + 1;
    next = AfterLineEnd(begin + length);
    return next != 0;
}

} // namespace kestrelx
