// Counts what a map's plane lines are made of, so that a generated map can be
// set beside a map saved by an editor: how many plane lines there are and of
// which shape, how many hold a decimal number, how long the decimal tokens
// are, how long the lines are and in which part of a plane the decimals
// stand (the three points, the Valve 220 texture axes, or the offsets,
// rotation and scales after the texture).
//
// A line ends at LF, CR LF or CR, which are counted apart; a plane line is a
// line whose first byte other than a space or tab is '('. Its length leaves
// out the line end. A decimal token is a number (an optional sign, digits
// with at most one point and at least one digit, perhaps an exponent) that
// has a point or an exponent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx::bench {

class TPlaneStatistics {
public:
    TPlaneStatistics();

    // The bytes of a map, piece by piece, in order; a line may run on from
    // one piece into the next.
    void Add(std::string_view bytes);
    // Takes in the last line, when it has no line end.
    void Finish();
    // The figures, several lines of text, each ending with a line feed.
    std::string Report(std::string_view name) const;

private:
    // The parts of a plane line that hold numbers.
    enum TPart : std::size_t { Points, Axes, AfterTexture, PartCount };
    // Decimal tokens by length: up to 8 bytes, 9 to 16, longer.
    static constexpr std::size_t LengthClassCount = 3;
    // Lines longer than this are counted together at the end of the table of
    // lengths; only the longest of them is kept exactly.
    static constexpr std::size_t LengthTableSize = 1 << 16;

    void EndLine();
    void AddLine(std::string_view line);
    void AddPlaneLine(std::string_view line);
    void AddToken(std::string_view token, TPart part, bool& decimalLine);
    std::uint64_t LengthAtShare(std::uint64_t perMille) const;

    std::string Line;
    bool AfterCarriageReturn = false;
    std::uint64_t Bytes = 0;
    std::uint64_t Lines = 0;
    std::uint64_t LineFeeds = 0;
    std::uint64_t CarriageReturnLineFeeds = 0;
    std::uint64_t CarriageReturns = 0;
    std::uint64_t CommentLines = 0;
    std::uint64_t PlaneLines = 0;
    std::uint64_t ValvePlaneLines = 0;
    std::uint64_t DecimalPlaneLines = 0;
    std::uint64_t LongestPlaneLine = 0;
    std::vector<std::uint64_t> PlaneLineLengths;
    std::array<std::uint64_t, PartCount> Numbers{};
    std::array<std::uint64_t, PartCount> Decimals{};
    std::array<std::uint64_t, LengthClassCount> DecimalLengths{};
    std::uint64_t LongestDecimal = 0;
};

} // namespace kestrelx::bench
