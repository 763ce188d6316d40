#include "lint/brush_planes.h"

#include "lexer/number_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

using TPoints = TBrushPlanes::TPoints;

constexpr TPlaneFinding::TRule InLine = TPlaneFinding::PointsInLine;
constexpr TPlaneFinding::TRule Repeated = TPlaneFinding::Repeated;

// Each plane's tag is its position in the brush.
std::vector<TPlaneFinding> JudgeBrush(TBrushPlanes& brush, const std::vector<TPoints>& planes) {
    brush.Clear();
    for (std::size_t tag = 0; tag < planes.size(); ++tag) {
        brush.AddPlane(tag) = planes[tag];
    }
    std::vector<TPlaneFinding> findings;
    brush.Judge(findings);
    return findings;
}

// The plane z = height, its normal up.
TPoints Floor(double height) {
    return {0, 0, height, 1, 0, height, 0, 1, height};
}

// The floor through the origin, its normal turned by about tilt * 1e-5
// towards -x.
TPoints TiltedFloor(double tilt) {
    return {0, 0, 0, 100000, 0, tilt, 0, 1, 0};
}

const TPoints WestWall = {0, 0, 0, 0, 1, 0, 0, 0, 1};
const TPoints SouthWall = {0, 0, 0, 0, 0, 1, 1, 0, 0};
// The floor through the origin, by other points.
const TPoints OtherFloor = {5, 7, 0, 6, 7, 0, 5, 8, 0};
// The same points as Floor(0) in another order: the normal points down.
const TPoints Ceiling = {0, 0, 0, 0, 1, 0, 1, 0, 0};
const TPoints DiagonalLine = {0, 0, 0, 1, 1, 1, 2, 2, 2};
const TPoints SamePoint = {3, 3, 3, 3, 3, 3, 3, 3, 3};

TEST(BrushPlanes, FindsPointsInALine) {
    struct Case {
        std::string Name;
        TPoints Points;
        bool InLine;
    };
    const std::vector<Case> cases = {
        {"whole numbers in a line", DiagonalLine, true},
        {"one point three times", SamePoint, true},
        {"two points the same", {0, 0, 0, 0, 0, 0, 5, 1, 2}, true},
        {"decimals in a line", {0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 2.5, 2.5, 2.5}, true},
        {"whole numbers not in a line", {0, 0, 0, 1, 0, 0, 0, 1, 0}, false},
        // The squared length of the normal is 8.1e-7, then 1.21e-6.
        {"decimals nearly in a line", {0, 0, 0, 1, 0, 0, 2, 0.0009, 0}, true},
        {"decimals just off a line", {0, 0, 0, 1, 0, 0, 2, 0.0011, 0}, false},
        // The rule measures the normal, not the angle between the points.
        {"long and thin", {0, 0, 0, 100000, 0, 0, 200000, 0.000001, 0}, false},
    };
    TBrushPlanes brush;
    for (const Case& c : cases) {
        const std::vector<TPlaneFinding> expected =
            c.InLine ? std::vector<TPlaneFinding>{{InLine, 0}} : std::vector<TPlaneFinding>{};
        EXPECT_EQ(expected, JudgeBrush(brush, {c.Points})) << c.Name;
    }
}

TEST(BrushPlanes, FindsRepeatedPlanesOnce) {
    struct Case {
        std::string Name;
        std::vector<TPoints> Planes;
        std::vector<TPlaneFinding> Expected;
    };
    const std::vector<Case> cases = {
        {"three different planes", {Floor(0), WestWall, SouthWall}, {}},
        {"the same points again", {Floor(0), WestWall, Floor(0)}, {{Repeated, 2}}},
        {"the same plane by other points", {Floor(0), WestWall, OtherFloor}, {{Repeated, 2}}},
        {"the same points facing the other way", {Floor(0), Ceiling}, {}},
        {"distances within 0.01", {Floor(0), Floor(0.0099)}, {{Repeated, 1}}},
        {"distances just over 0.01 apart", {Floor(0), Floor(0.0101)}, {}},
        {"normals within 1e-5", {Floor(0), TiltedFloor(0.9)}, {{Repeated, 1}}},
        {"normals just over 1e-5 apart", {Floor(0), TiltedFloor(1.1)}, {}},
        {"one plane three times", {Floor(0), Floor(0), WestWall, Floor(0)}, {{Repeated, 1}}},
        // The third is the same plane as the second, which is reported.
        {"a chain of near planes", {Floor(0), Floor(0.006), Floor(0.012)}, {{Repeated, 1}}},
        {"a chain of four near planes",
         {Floor(0), Floor(0.006), Floor(0.012), Floor(0.018)},
         {{Repeated, 1}, {Repeated, 3}}},
        // The third is the first plane to repeat one: of the first.
        {"the repetition between two planes",
         {Floor(0), Floor(0.012), Floor(0.006)},
         {{Repeated, 2}}},
        {"planes in a line take no part",
         {DiagonalLine, Floor(0), DiagonalLine, SamePoint},
         {{InLine, 0}, {InLine, 2}, {InLine, 3}}},
        {"in plane order", {Floor(0), Floor(0), DiagonalLine}, {{Repeated, 1}, {InLine, 2}}},
    };
    // One object for all brushes: nothing of a brush may stay for the next.
    TBrushPlanes brush;
    for (const Case& c : cases) {
        EXPECT_EQ(c.Expected, JudgeBrush(brush, c.Planes)) << c.Name;
    }
}

// A plane whose normal is not finite is neither in a line nor the same as
// another plane, even one by the same points.
TEST(BrushPlanes, JudgesNoPlaneWithoutAFiniteNormal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = NumberValue("1e200");
    const double infinity = NumberValue("1e400");
    const std::vector<TPoints> planes = {
        {0, 0, 0, huge, 0, 0, 0, huge, 0},
        {0, 0, 0, huge, 0, 0, 0, huge, 0},
        {infinity, 0, 0, 1, 0, 0, 0, 1, 0},
        {infinity, 0, 0, 1, 0, 0, 0, 1, 0},
        {infinity, 0, 0, infinity, 0, 0, infinity, 0, 0},
        {nan, 0, 0, 1, 0, 0, 0, 1, 0},
        {nan, 0, 0, 1, 0, 0, 0, 1, 0},
        {0, 0, 0, 1, 0, 0, 0, 1, 0},
    };
    TBrushPlanes brush;
    EXPECT_EQ(std::vector<TPlaneFinding>{}, JudgeBrush(brush, planes));
}

TEST(BrushPlanes, AppendsToTheFindingsAndReturnsTheTags) {
    TBrushPlanes brush;
    std::vector<TPlaneFinding> findings = {{InLine, 99}};
    brush.AddPlane(40) = Floor(0);
    brush.AddPlane(41) = DiagonalLine;
    brush.AddPlane(42) = Floor(0);
    brush.Judge(findings);
    EXPECT_EQ((std::vector<TPlaneFinding>{{InLine, 99}, {InLine, 41}, {Repeated, 42}}), findings);
    brush.Clear();
    findings.clear();
    brush.Judge(findings);
    EXPECT_EQ(std::vector<TPlaneFinding>{}, findings);
}

// The sides of a prism of very many sides, then each side again 0.005
// further out: each side of the second round, and only those, repeats one.
TEST(BrushPlanes, JudgesABrushOfVeryManyPlanes) {
    constexpr std::size_t Sides = 50000;
    constexpr double Radius = 100000;
    std::vector<TPoints> planes;
    for (const double shift : {0.0, 0.005}) {
        for (std::size_t side = 0; side < Sides; ++side) {
            const double angle = 2 * std::numbers::pi * static_cast<double>(side) / Sides;
            const double c = std::cos(angle);
            const double s = std::sin(angle);
            const double ax = (Radius + shift) * c;
            const double ay = (Radius + shift) * s;
            planes.push_back({ax, ay, 0, ax - s, ay + c, 0, ax, ay, 1});
        }
    }
    std::vector<TPlaneFinding> expected;
    for (std::size_t side = 0; side < Sides; ++side) {
        expected.push_back({Repeated, Sides + side});
    }
    TBrushPlanes brush;
    EXPECT_EQ(expected, JudgeBrush(brush, planes));
}

// What the rules find, computed as they are defined: every plane's unit
// normal and distance, and every pair compared.
std::vector<TPlaneFinding> DefinedFindings(const std::vector<TPoints>& planes) {
    std::vector<TPlaneFinding> findings;
    std::vector<std::array<double, 4>> keys;
    std::vector<std::size_t> tags;
    std::vector<std::size_t> reported;
    for (std::size_t tag = 0; tag < planes.size(); ++tag) {
        const TPoints& p = planes[tag];
        const double nx = (p[4] - p[1]) * (p[8] - p[2]) - (p[5] - p[2]) * (p[7] - p[1]);
        const double ny = (p[5] - p[2]) * (p[6] - p[0]) - (p[3] - p[0]) * (p[8] - p[2]);
        const double nz = (p[3] - p[0]) * (p[7] - p[1]) - (p[4] - p[1]) * (p[6] - p[0]);
        const double squared = nx * nx + ny * ny + nz * nz;
        if (squared < 1e-6) {
            findings.push_back({InLine, tag});
            continue;
        }
        const double length = std::sqrt(squared);
        const double ux = nx / length, uy = ny / length, uz = nz / length;
        const std::array<double, 4> key = {ux, uy, uz, ux * p[0] + uy * p[1] + uz * p[2]};
        const auto same = [&](std::size_t other) { return IsSamePlane(keys[other], key); };
        bool sameEarlier = false;
        for (std::size_t earlier = 0; earlier < keys.size(); ++earlier) {
            sameEarlier = sameEarlier || same(earlier);
        }
        bool sameReported = false;
        for (const std::size_t other : reported) {
            sameReported = sameReported || same(other);
        }
        if (sameEarlier && !sameReported) {
            findings.push_back({Repeated, tag});
            reported.push_back(keys.size());
        }
        keys.push_back(key);
        tags.push_back(tag);
    }
    return findings;
}

// Crowded brushes of planes a tolerance apart in every direction, turned
// every way and given in both orientations: the brush judges as the rules
// are defined, at every size up to and past the pair-by-pair limit.
TEST(BrushPlanes, JudgesCrowdedBrushesAsTheRulesAreDefined) {
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> direction(-1, 1);
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_int_distribution<int> pick(0, 3);
    TBrushPlanes brush;
    for (int round = 0; round < 300; ++round) {
        std::vector<TPoints> centres;
        for (int c = 0; c < 3; ++c) {
            const double dx = direction(random), dy = direction(random);
            centres.push_back({0, 0, 0, 64, 64 * dx, 64 * dy, 64 * dy, 64, 64 * dx});
        }
        const std::size_t size = static_cast<std::size_t>(round % 40);
        std::vector<TPoints> planes;
        while (planes.size() < size) {
            TPoints plane = centres[static_cast<std::size_t>(pick(random)) % centres.size()];
            if (pick(random) == 0) {
                std::swap(plane[3], plane[6]);
                std::swap(plane[4], plane[7]);
                std::swap(plane[5], plane[8]);
            }
            for (std::size_t k = 3; k < 9; ++k) {
                plane[k] += 3e-4 * step(random);
            }
            planes.push_back(plane);
        }
        EXPECT_EQ(DefinedFindings(planes), JudgeBrush(brush, planes)) << size;
    }
}

// A face of a box: three points at the given place in the axis, the second
// and third the first moved along the other two coordinates, in the order
// that makes the normal point along the axis on the far side, against it on
// the near side.
TPoints BoxFace(std::size_t axis, double at, bool farSide, const std::array<double, 4>& moves) {
    const std::size_t u = (axis + 1) % 3;
    const std::size_t v = (axis + 2) % 3;
    TPoints face{};
    for (std::size_t point = 0; point < 3; ++point) {
        face[point * 3 + axis] = at;
        face[point * 3 + u] = moves[0];
        face[point * 3 + v] = moves[1];
    }
    const bool swapped = (moves[2] * moves[3] < 0) == farSide;
    face[(swapped ? 6 : 3) + u] += moves[2];
    face[(swapped ? 3 : 6) + v] += moves[3];
    return face;
}

// Boxes, whose planes' points share a coordinate, each face by points picked
// anew and now and then left out, in a line, or given again by other points
// at a distance within the tolerance or beyond it: the brush judges as the
// rules are defined.
TEST(BrushPlanes, JudgesBoxesAsTheRulesAreDefined) {
    std::mt19937 random(2027);
    std::uniform_int_distribution<int> place(-4096, 4096);
    std::uniform_int_distribution<int> length(1, 64);
    std::uniform_int_distribution<int> pick(0, 7);
    const double shifts[] = {0, 0.004, 0.02};
    const auto signedLength = [&] { return (pick(random) % 2 == 0 ? 1 : -1) * length(random); };
    const auto moves = [&] {
        return std::array<double, 4>{1.0 * place(random), 1.0 * place(random), 1.0 * signedLength(),
                                     1.0 * signedLength()};
    };
    TBrushPlanes brush;
    for (int round = 0; round < 500; ++round) {
        std::vector<TPoints> planes;
        for (std::size_t face = 0; face < 6; ++face) {
            const double at = place(random);
            if (pick(random) == 0) {
                continue;
            }
            planes.push_back(BoxFace(face / 2, at, face % 2 == 1, moves()));
            if (pick(random) == 0) {
                std::copy_n(planes.back().begin() + 3, 3, planes.back().begin() + 6);
            }
            if (pick(random) == 0) {
                const double shift = shifts[static_cast<std::size_t>(pick(random)) % 3];
                planes.push_back(BoxFace(face / 2, at + shift, face % 2 == 1, moves()));
            }
        }
        EXPECT_EQ(DefinedFindings(planes), JudgeBrush(brush, planes)) << round;
    }
}

} // namespace
} // namespace kestrelx
