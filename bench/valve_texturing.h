// The texture alignment of the planes of a modern map, as today's editors
// save it: Valve 220 texture axes, a rotation and two scales, with the
// numbers that their arithmetic in doubles leaves, written as the shortest
// text that reads back as the same double (`1.0000000000000002`,
// `0.7071067811865476`, `-0.00000000000000006123233995736766`).
//
// Each brush gets one way of having its faces textured: left on the grid,
// scaled, moved or turned with the texture locked to it, textures turned by
// an angle, sloped faces from dragged vertices (whose points have fractions
// too), or brought over from an older editor that wrote single precision.
// The shares are set so that a generated map has about the make-up of maps
// saved by the editors of recent years: about half the plane lines hold a
// decimal, three quarters of the decimals are over 16 bytes long, and they
// stand mostly in the axes and the scales, seldom in the points.
#pragma once

#include "bench_random.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx::bench {

class TValveTexturing {
public:
    // Draws from the map generator's own random numbers, so that a seed
    // still makes one map.
    explicit TValveTexturing(TBenchRandom& random) : Random(random) {}

    // Chooses how the faces of the next brush are textured.
    void NextBrush();
    // Appends one coordinate of a plane's point.
    void AppendCoordinate(std::string& text, std::int32_t value);
    // Appends the texture axes, rotation and scales of a face square to the
    // axis given (0 for x, 1 for y, 2 for z), with a space before each.
    void AppendAlignment(std::string& text, std::size_t axis);

private:
    enum class TWay { Grid, Scaled, Locked, Turned, Sloped, SinglePrecision };
    // A number as written, its minus sign apart so that one table of texts
    // serves both signs.
    struct TNumber {
        bool Negative = false;
        std::string_view Text = "0";
    };
    struct TAlignment {
        std::array<TNumber, 4> U;
        std::array<TNumber, 4> V;
        TNumber Rotation;
        TNumber XScale = {false, "1"};
        TNumber YScale = {false, "1"};
    };

    TWay PickWay();
    TAlignment GridAlignment(std::size_t axis);
    void Lock(TAlignment& alignment, std::size_t axis);
    void Turn(TAlignment& alignment, std::size_t axis, bool singlePrecision);
    void Slope(TAlignment& alignment);
    void Scale(TAlignment& alignment, bool longScales);
    TNumber Signed(std::string_view text);
    static void AppendNumber(std::string& text, const TNumber& number);

    TBenchRandom& Random;
    TWay Way = TWay::Grid;
    // How many more coordinates of the plane's points may have a fraction.
    std::uint32_t FractionsLeft = 2;
};

} // namespace kestrelx::bench
