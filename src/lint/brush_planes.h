// The plane rules of a brush: a plane whose three points lie in a line has
// no normal, and compilers drop the brush or stop; a brush that holds the
// same plane twice is one that compilers reject.
#pragma once

#include "lint/plane_kd_tree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrelx {

// What a plane rule finds in one plane of a brush. Tag is the caller's name
// for the plane, as given to TBrushPlanes::AddPlane.
struct TPlaneFinding {
    enum TRule : std::uint8_t { PointsInLine, Repeated };

    TRule Rule;
    std::size_t Tag;

    bool operator==(const TPlaneFinding&) const = default;
};

// Collects the planes of one brush, then judges them. The memory stays from
// brush to brush, so that a map of millions of planes costs no allocation
// per brush; the normals are computed when the brush is judged, long after
// the points were stored, so that reading them never waits on the stores.
class TBrushPlanes {
public:
    // A plane's three points A, B and C, in that order, each as x, y, z.
    using TPoints = std::array<double, 9>;

    // Forgets the planes, to begin the next brush.
    void Clear() { PlaneCount = 0; }
    // A new plane of the brush, whose points the caller stores in the place
    // returned (valid up to the next call) before the brush is judged.
    TPoints& AddPlane(std::size_t tag) {
        if (PlaneCount == PlaneRoom) {
            Planes.resize(PlaneRoom * 2 + MinimumRoom);
            PlaneRoom = Planes.size();
        }
        TPlane& plane = Planes[PlaneCount++];
        plane.Tag = tag;
        return plane.Points;
    }
    // Appends what the rules find in the planes added since Clear, in the
    // planes' order: a plane whose points lie in a line; else a plane that is
    // the same plane as an earlier one of the brush and as none reported
    // already, so that a plane the brush holds several times is reported
    // once, at its first repetition.
    void Judge(std::vector<TPlaneFinding>& findings);
    // The planes added since Clear, and the tag of each.
    std::size_t PlanesAdded() const { return PlaneCount; }
    std::size_t TagOf(std::size_t plane) const { return Planes[plane].Tag; }

private:
    enum class TShape : std::uint8_t {
        InLine,
        // Takes part in the repeated-plane rule, as the next plane of Tree.
        Compared,
        // No rule finds anything in it: its normal or its distance from the
        // origin is not finite, and no other plane is within a tolerance of
        // such a plane.
        Unjudged,
    };

    // A plane as added, its points; then its normal, computed when the brush
    // is judged; and its unit normal and distance, computed only when a
    // comparison needs them (a brush of boxes needs none).
    struct TPlane {
        TPoints Points;
        std::size_t Tag;
        TShape Shape;
        // The coordinate in which the normal is longest, and its sign.
        std::uint8_t Axis;
        bool Negative;
        bool Keyed;
        // The directions (DirectionBit) of the earlier planes that may be
        // the same plane as this one, as AreSame's first test tells.
        std::uint8_t Matches;
        std::array<double, 3> Normal;
        double SquaredLength;
        TPlaneKey Key;
    };
    static constexpr std::size_t MinimumRoom = 16;

    // What the rules read of a plane's normal before any comparison.
    struct TDirections {
        TShape Shape;
        // The plane's own direction (DirectionBit), which it matches too.
        std::uint8_t Direction;
        std::uint8_t Matches;
        double SquaredLength;
    };

    std::span<TPlane> BrushPlanes() { return {Planes.data(), PlaneCount}; }
    std::span<const TPlane> BrushPlanes() const { return {Planes.data(), PlaneCount}; }
    static TDirections DirectionsOf(const std::array<double, 3>& normal);
    static TDirections DirectionsOfPoints(const TPoints& points);
    template <unsigned Axis> static TDirections SharedCoordinateDirections(const TPoints& points);
    static void ComputeNormal(TPlane& plane);
    static std::uint8_t DirectionBit(std::uint8_t axis, bool negative) {
        return static_cast<std::uint8_t>(1U << (axis * 2U + (negative ? 1U : 0U)));
    }
    const TPlaneKey& KeyOf(TPlane& plane);
    bool HasNoFindingByDirections() const;
    void JudgeByTree(std::vector<TPlaneFinding>& findings);
    bool JudgeByPairs(std::vector<TPlaneFinding>& findings);
    bool AreSame(TPlane& earlier, TPlane& later);

    // The brush's planes are the first PlaneCount; the rest are room kept.
    std::vector<TPlane> Planes;
    std::size_t PlaneCount = 0;
    // The size of Planes, kept apart: a plane's size is no power of two, and
    // the vector's size is a division.
    std::size_t PlaneRoom = 0;
    // The compared planes of a brush judged pair by pair, so far.
    std::vector<TPlane*> Compared;
    std::vector<TPlane*> Reported;
    TPlaneKdTree Tree;
};

} // namespace kestrelx
