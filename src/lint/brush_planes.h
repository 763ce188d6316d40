// The plane rules of a brush: a plane whose three points lie in a line has
// no normal, and compilers drop the brush or stop; a brush that holds the
// same plane twice is one that compilers reject.
#pragma once

#include "lint/plane_kd_tree.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
// per brush.
class TBrushPlanes {
public:
    // A plane's three points A, B and C, in that order, each as x, y, z.
    using TPoints = std::array<double, 9>;

    // Forgets the planes, to begin the next brush.
    void Clear();
    void AddPlane(const TPoints& points, std::size_t tag);
    // Appends what the rules find in the planes added since Clear, in the
    // planes' order: a plane whose points lie in a line; else a plane that is
    // the same plane as an earlier one of the brush and as none reported
    // already, so that a plane the brush holds several times is reported
    // once, at its first repetition.
    void Judge(std::vector<TPlaneFinding>& findings);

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

    // A plane as added: its normal and its first point, and its unit normal
    // and distance, computed only when a comparison needs them (a brush of
    // boxes needs none).
    struct TPlane {
        std::size_t Tag;
        TShape Shape;
        // The coordinate in which the normal is longest, and its sign.
        std::uint8_t Axis;
        bool Negative;
        bool Keyed;
        std::array<double, 3> Normal;
        double SquaredLength;
        std::array<double, 3> First;
        TPlaneKey Key;
    };

    const TPlaneKey& KeyOf(TPlane& plane);
    void JudgeByTree(std::vector<TPlaneFinding>& findings);
    void JudgeByPairs(std::vector<TPlaneFinding>& findings);
    bool AreSame(TPlane& earlier, TPlane& later);

    std::vector<TPlane> Planes;
    // The compared planes of a brush judged pair by pair.
    std::vector<TPlane*> Compared;
    std::vector<TPlane*> Reported;
    TPlaneKdTree Tree;
};

} // namespace kestrelx
