// The shape of a plane line as map editors write it, as data: the kind of
// each of its tokens, one space between each two. Everything the line-wise
// reading needs to know about a shape (where its brackets, numbers and
// texture stand, the kinds that its vector code looks up) is derived from the
// table at compile time, so that another shape is another table, and the
// reading (line_wise_reading.h) is built for it by its template argument.
// Classic maps have one shape; modern maps have the Valve 220 shape besides.
#pragma once

#include <array>
#include <cstddef>

namespace kestrelx {

enum class TPlaneToken : char {
    Open = '(',
    Close = ')',
    // The brackets of a texture axis.
    OpenAxis = '[',
    CloseAxis = ']',
    // What Num accepts: integer text, and in modern maps decimal text too,
    // tested by AreNumbers (line_wise_reading.h).
    Number = 'n',
    // Any token, which must be read as a plain one.
    Texture = 't',
    Flag = 'f',
};

// ( x y z ) ( x y z ) ( x y z ) texture x-offset y-offset rotation flag flag
inline constexpr std::array QuakePlaneTokens = [] {
    using enum TPlaneToken;
    return std::array{Open,   Number,  Number, Number, Close,  Open,   Number,
                      Number, Number,  Close,  Open,   Number, Number, Number,
                      Close,  Texture, Number, Number, Number, Flag,   Flag};
}();

// ( x y z ) ( x y z ) ( x y z ) texture [ ux uy uz uo ] [ vx vy vz vo ] rotation
// x-scale y-scale: the texture axes of Valve 220, as today's editors write them.
inline constexpr std::array ValvePlaneTokens = [] {
    using enum TPlaneToken;
    return std::array{Open,     Number, Number, Number,    Close,  Open,      Number,   Number,
                      Number,   Close,  Open,   Number,    Number, Number,    Close,    Texture,
                      OpenAxis, Number, Number, Number,    Number, CloseAxis, OpenAxis, Number,
                      Number,   Number, Number, CloseAxis, Number, Flag,      Flag};
}();

namespace plane_line_shape_detail {

constexpr bool IsSymbol(TPlaneToken token) {
    return token == TPlaneToken::Open || token == TPlaneToken::Close ||
           token == TPlaneToken::OpenAxis || token == TPlaneToken::CloseAxis;
}
constexpr bool IsPlain(TPlaneToken token) {
    return token == TPlaneToken::Texture || token == TPlaneToken::Flag;
}
constexpr bool IsNumber(TPlaneToken token) {
    return token == TPlaneToken::Number;
}
constexpr bool IsTexture(TPlaneToken token) {
    return token == TPlaneToken::Texture;
}
template <class TTokens>
constexpr std::size_t CountOf(const TTokens& tokens, bool (*test)(TPlaneToken)) {
    std::size_t count = 0;
    for (const TPlaneToken token : tokens) {
        count += test(token) ? 1U : 0U;
    }
    return count;
}
// The indices of the tokens that pass the test, in order.
template <std::size_t Count, class TTokens>
constexpr std::array<std::size_t, Count> IndicesOf(const TTokens& tokens,
                                                   bool (*test)(TPlaneToken)) {
    std::array<std::size_t, Count> indices{};
    std::size_t found = 0;
    for (std::size_t token = 0; token < tokens.size(); ++token) {
        if (test(tokens[token])) {
            indices[found++] = token;
        }
    }
    return indices;
}
template <class TTokens> constexpr bool StartsRun(const TTokens& tokens, std::size_t token) {
    return IsNumber(tokens[token]) && (token == 0 || !IsNumber(tokens[token - 1]));
}

} // namespace plane_line_shape_detail

template <const auto& Tokens> struct TPlaneLineShape {
    static constexpr const auto& TokenKinds = Tokens;
    static constexpr std::size_t TokenCount = Tokens.size();
    static constexpr std::size_t SpaceCount = TokenCount - 1;

    // The brackets, which stand alone, the tokens that may be any plain
    // token (the texture and the flags), and the numbers.
    static constexpr auto Symbols =
        plane_line_shape_detail::IndicesOf<plane_line_shape_detail::CountOf(
            Tokens, plane_line_shape_detail::IsSymbol)>(Tokens, plane_line_shape_detail::IsSymbol);
    static constexpr auto PlainTokens =
        plane_line_shape_detail::IndicesOf<plane_line_shape_detail::CountOf(
            Tokens, plane_line_shape_detail::IsPlain)>(Tokens, plane_line_shape_detail::IsPlain);
    static constexpr auto Numbers =
        plane_line_shape_detail::IndicesOf<plane_line_shape_detail::CountOf(
            Tokens, plane_line_shape_detail::IsNumber)>(Tokens, plane_line_shape_detail::IsNumber);
    static_assert(plane_line_shape_detail::CountOf(Tokens, plane_line_shape_detail::IsTexture) == 1,
                  "a plane line names one texture");
    static constexpr std::size_t TextureToken =
        plane_line_shape_detail::IndicesOf<1>(Tokens, plane_line_shape_detail::IsTexture)[0];

    // The numbers stand in runs of tokens that follow each other.
    struct TRun {
        std::size_t First;
        std::size_t Last;
    };
    static constexpr std::size_t RunCount = [] {
        std::size_t runs = 0;
        for (std::size_t token = 0; token < TokenCount; ++token) {
            runs += plane_line_shape_detail::StartsRun(Tokens, token) ? 1U : 0U;
        }
        return runs;
    }();
    static constexpr std::array<TRun, RunCount> NumberRuns = [] {
        std::array<TRun, RunCount> runs{};
        std::size_t run = 0;
        for (std::size_t token = 0; token < TokenCount; ++token) {
            if (plane_line_shape_detail::StartsRun(Tokens, token)) {
                runs[run++].First = token;
            }
            if (plane_line_shape_detail::IsNumber(Tokens[token])) {
                runs[run - 1].Last = token;
            }
        }
        return runs;
    }();

    // What each byte of a line must be, by the index of its token, as the
    // vector code looks it up: a bracket's own byte, or one of these kinds.
    // Indices past the last token are of no kind.
    static constexpr char NumberKind = 1;
    static constexpr char PlainKind = 2;
    static constexpr char NoKind = 3;
    static constexpr std::size_t KindIndices = 32;
    static_assert(TokenCount <= KindIndices, "the kinds of a line are looked up in 32 bytes");
    static constexpr std::array<char, KindIndices> Kinds = [] {
        std::array<char, KindIndices> kinds{};
        for (std::size_t index = 0; index < KindIndices; ++index) {
            const TPlaneToken token = index < TokenCount ? Tokens[index] : TPlaneToken::Number;
            kinds[index] = index >= TokenCount                        ? NoKind
                           : plane_line_shape_detail::IsSymbol(token) ? static_cast<char>(token)
                           : plane_line_shape_detail::IsPlain(token)  ? PlainKind
                                                                      : NumberKind;
        }
        return kinds;
    }();
};

using TQuakePlaneLine = TPlaneLineShape<QuakePlaneTokens>;
using TValvePlaneLine = TPlaneLineShape<ValvePlaneTokens>;

} // namespace kestrelx
