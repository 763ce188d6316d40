/*
 * Cuts a map's bytes into lines, sorts the lines by how they begin, and sums up the tokens of
 * plane lines in counters that Report turns into text. Add stores an unended line in Line until
 * its end arrives, then EndLine sends it through AddLine to AddPlaneLine, which gives each number
 * a part of the plane. Finish has to follow the last Add and precede Report, or a last line
 * without a line end is left out. Nothing here sets the counters back, so a second map needs a new
 * object.
 */
#include "plane_statistics.h"

#include <algorithm>
#include <cstdio>

namespace kestrelx::bench {

namespace {

// Both limits belong to the lower class: 8 bytes is short, 9 and 16 are middle, 17 is long. Report
// spells these figures out in its text, so the two change together.
constexpr std::size_t ShortDecimalBytes = 8;
constexpr std::size_t MiddleDecimalBytes = 16;
constexpr std::uint64_t MedianPerMille = 500;
constexpr std::uint64_t NinetiethPerMille = 900;
constexpr std::uint64_t PerMille = 1000;
constexpr std::size_t PlanePoints = 3;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The digits of a number from `at`, with at most one point when `point` is
// allowed; returns the place after them and whether a digit was among them.
std::size_t SkipDigits(std::string_view text, std::size_t at, bool point, bool& digit,
                       bool& hadPoint) {
    for (; at < text.size(); ++at) {
        if (IsDigit(text[at])) {
            digit = true;
        } else if (point && text[at] == '.' && !hadPoint) {
            // The flag lets one point through; at a second one, as in "1.2.3", the scan stops and
            // NumberKind refuses what is left.
            hadPoint = true;
        } else {
            break;
        }
    }
    return at;
}

// 0 when the token is no number, 1 for a whole number, 2 for decimal text.
int NumberKind(std::string_view token) {
    std::size_t at = 0;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
        ++at;
    }
    bool digit = false;
    bool point = false;
    // One digit flag serves both sides of the point, so "5." and ".5" are numbers while "-" and
    // "." are not.
    at = SkipDigits(token, at, true, digit, point);
    if (!digit) {
        return 0;
    }
    bool exponent = false;
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        if (at < token.size() && (token[at] == '-' || token[at] == '+')) {
            ++at;
        }
        bool exponentDigit = false;
        bool unused = false;
        // The exponent gets its own digit flag, or the digits before it would make "1e" pass. No
        // point is allowed here, so "1e2.5" is refused below.
        at = SkipDigits(token, at, false, exponentDigit, unused);
        if (!exponentDigit) {
            return 0;
        }
        exponent = true;
    }
    if (at != token.size()) {
        return 0;
    }
    // An exponent alone is enough for decimal text: "1e3" gives 2, "-16" gives 1.
    return point || exponent ? 2 : 1;
}

std::string Percent(std::uint64_t part, std::uint64_t whole) {
    char text[32];
    // A map without plane lines or decimals has a whole of zero, which prints as 0.0% instead of
    // dividing by it.
    const double share =
        whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    std::snprintf(text, sizeof text, "%.1f%%", share);
    return text;
}

std::string Count(std::uint64_t value) {
    return std::to_string(value);
}

} // namespace

// The extra slot, at index LengthTableSize, takes the lines too long for a slot of their own.
TPlaneStatistics::TPlaneStatistics() : PlaneLineLengths(LengthTableSize + 1, 0) {}

void TPlaneStatistics::Add(std::string_view bytes) {
    Bytes += bytes.size();
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (c != '\n' && c != '\r') {
            continue;
        }
        // The flag outlives a call, so a CR LF split between two pieces is still one line end. The
        // flag is not cleared at ordinary bytes, hence the test of the place: in CR, "ab", LF the
        // start is 1 but the LF is at 3, so it ends a line of its own.
        const bool carriageReturnLineFeed = c == '\n' && AfterCarriageReturn && at == start;
        Line.append(bytes.substr(start, at - start));
        start = at + 1;
        if (carriageReturnLineFeed) {
            // The LF right after a CR: the CR ended the line already.
            AfterCarriageReturn = false;
            // The CR was counted as a lone one when it came, so it moves to the pairs here.
            // Calling EndLine again would count an empty line after each CR LF.
            --CarriageReturns;
            ++CarriageReturnLineFeeds;
            continue;
        }
        AfterCarriageReturn = c == '\r';
        ++(c == '\r' ? CarriageReturns : LineFeeds);
        EndLine();
    }
    if (start < bytes.size()) {
        // Bytes have followed the CR by now. Were the flag kept, an LF at the start of the next
        // piece would pass for the second half of a CR LF, and the line held in Line would not end
        // there.
        AfterCarriageReturn = false;
        Line.append(bytes.substr(start));
    }
}

void TPlaneStatistics::Finish() {
    // After a closing line end Line is empty, so no extra line is counted, and a second call
    // changes nothing.
    if (!Line.empty()) {
        EndLine();
    }
}

void TPlaneStatistics::EndLine() {
    AddLine(Line);
    Line.clear();
}

void TPlaneStatistics::AddLine(std::string_view line) {
    ++Lines;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return;
    }
    // The compare is cut short at the end of the line, so a lone "/" is simply unequal.
    if (line.compare(first, 2, "//") == 0) {
        ++CommentLines;
    } else if (line[first] == '(') {
        AddPlaneLine(line);
    }
}

void TPlaneStatistics::AddPlaneLine(std::string_view line) {
    ++PlaneLines;
    LongestPlaneLine = std::max<std::uint64_t>(LongestPlaneLine, line.size());
    // Lines of 65536 bytes or more share the last slot, which keeps the index inside the table.
    ++PlaneLineLengths[std::min(line.size(), LengthTableSize)];
    // Tokens up to the third ')' belong to the points, the next one is the
    // texture, and after it the numbers stand in an axis between '[' and ']'
    // or outside them.
    std::size_t closed = 0;
    bool texture = false;
    bool axis = false;
    bool valve = false;
    bool decimalLine = false;
    std::size_t at = 0;
    while (at < line.size()) {
        if (IsBlank(line[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at])) {
            ++at;
        }
        const std::string_view token = line.substr(start, at - start);
        if (closed < PlanePoints) {
            // Tokens are split at blanks alone, so a bracket counts only when it stands by itself.
            // The brackets go to AddToken too, which passes over them as no numbers.
            closed += token == ")" ? 1U : 0U;
            AddToken(token, Points, decimalLine);
        } else if (!texture) {
            // The name is skipped without a look at it, so a texture called "123" adds no number.
            texture = true;
        } else if (token == "[" || token == "]") {
            // For "[ 1 0 0 -16 ] [ 0 -1 0 0 ] 0 1 1" after the texture, eight numbers go to Axes
            // and three to AfterTexture.
            axis = token == "[";
            valve = true;
        } else {
            AddToken(token, axis ? Axes : AfterTexture, decimalLine);
        }
    }
    ValvePlaneLines += valve ? 1 : 0;
    DecimalPlaneLines += decimalLine ? 1 : 0;
}

void TPlaneStatistics::AddToken(std::string_view token, TPart part, bool& decimalLine) {
    const int kind = NumberKind(token);
    if (kind == 0) {
        return;
    }
    // Whole numbers count here as well, since this is the figure that the decimal share of each
    // part is divided by.
    ++Numbers[part];
    if (kind == 1) {
        return;
    }
    decimalLine = true;
    ++Decimals[part];
    LongestDecimal = std::max<std::uint64_t>(LongestDecimal, token.size());
    const std::size_t lengthClass =
        token.size() <= ShortDecimalBytes ? 0 : (token.size() <= MiddleDecimalBytes ? 1 : 2);
    ++DecimalLengths[lengthClass];
}

// The length of the plane line at the given share of them, counted from the
// shortest (the nearest rank).
std::uint64_t TPlaneStatistics::LengthAtShare(std::uint64_t perMille) const {
    if (PlaneLines == 0) {
        return 0;
    }
    // Rounds up in whole numbers: 5 lines at 500 per mille give (2500 + 999) / 1000 = 3, the
    // middle line. The rank is at least 1, as a rank of 0 would be met at length 0 by no line at
    // all.
    const std::uint64_t rank =
        std::max<std::uint64_t>(1, (PlaneLines * perMille + PerMille - 1) / PerMille);
    std::uint64_t seen = 0;
    for (std::size_t length = 0; length < LengthTableSize; ++length) {
        seen += PlaneLineLengths[length];
        if (seen >= rank) {
            return length;
        }
    }
    // Reached when the rank falls in the shared last slot, where single lengths are unknown; the
    // longest line stands for them.
    return LongestPlaneLine;
}

std::string TPlaneStatistics::Report(std::string_view name) const {
    std::uint64_t decimals = 0;
    std::uint64_t numbers = 0;
    for (std::size_t part = 0; part < PartCount; ++part) {
        decimals += Decimals[part];
        numbers += Numbers[part];
    }
    std::string text(name);
    text += ": " + Count(Bytes) + " bytes, " + Count(Lines) + " lines (line ends: LF " +
            Count(LineFeeds) + ", CR LF " + Count(CarriageReturnLineFeeds) + ", CR " +
            Count(CarriageReturns) + "), " + Count(CommentLines) + " comment lines\n";
    text += "  plane lines:            " + Count(PlaneLines) + " (Valve 220 " +
            Percent(ValvePlaneLines, PlaneLines) + ")\n";
    text += "  with a decimal number:  " + Percent(DecimalPlaneLines, PlaneLines) + "\n";
    text += "  decimal tokens:         " + Count(decimals) + " of " + Count(numbers) +
            " numbers; up to 8 bytes " + Percent(DecimalLengths[0], decimals) + ", 9 to 16 " +
            Percent(DecimalLengths[1], decimals) + ", over 16 " +
            Percent(DecimalLengths[2], decimals) + " (longest " + Count(LongestDecimal) + ")\n";
    text += "  line length in bytes:   median " + Count(LengthAtShare(MedianPerMille)) +
            ", 90th percentile " + Count(LengthAtShare(NinetiethPerMille)) + ", longest " +
            Count(LongestPlaneLine) + "\n";
    // These shares are of all decimals, so they add up to about 100%; the next line divides by the
    // numbers of each part instead, so 10 decimals among 40 axis numbers read 25%.
    text += "  decimals stand in:      points " + Percent(Decimals[Points], decimals) + ", axes " +
            Percent(Decimals[Axes], decimals) + ", offsets/rotation/scales " +
            Percent(Decimals[AfterTexture], decimals) + "\n";
    text += "  decimal share of each:  points " + Percent(Decimals[Points], Numbers[Points]) +
            ", axes " + Percent(Decimals[Axes], Numbers[Axes]) + ", offsets/rotation/scales " +
            Percent(Decimals[AfterTexture], Numbers[AfterTexture]) + "\n";
    return text;
}

} // namespace kestrelx::bench
