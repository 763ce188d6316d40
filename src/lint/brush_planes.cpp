// Built with floating-point contraction off: a fused multiply-add would round
// the normals differently, and a plane would be judged differently on
// processors whose compilers fuse by default.
#include "lint/brush_planes.h"

#include <cmath>

namespace kestrelx {

namespace {

// Below this squared length a normal is taken for none. For points of whole
// numbers that are not in a line it is at least 1, so the rule is exact on
// every map drawn on a grid.
constexpr double InLineLimit = 1e-6;

struct TNormal {
    double X;
    double Y;
    double Z;
};

// (B - A) x (C - A), each coordinate computed as written.
TNormal PlaneNormal(const std::array<double, 9>& p) {
    const double ax = p[0];
    const double ay = p[1];
    const double az = p[2];
    const double bx = p[3];
    const double by = p[4];
    const double bz = p[5];
    const double cx = p[6];
    const double cy = p[7];
    const double cz = p[8];
    return {(by - ay) * (cz - az) - (bz - az) * (cy - ay),
            (bz - az) * (cx - ax) - (bx - ax) * (cz - az),
            (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)};
}

// The unit normal, each coordinate divided by the length, and the distance
// of A from the origin along it.
TPlaneKey OrientedPlane(const std::array<double, 3>& n, double squaredLength,
                        const std::array<double, 9>& a) {
    const double length = std::sqrt(squaredLength);
    const double ux = n[0] / length;
    const double uy = n[1] / length;
    const double uz = n[2] / length;
    return {ux, uy, uz, ux * a[0] + uy * a[1] + uz * a[2]};
}

// AreSame's first test: the later plane's normal in the earlier one's
// longest coordinate, given its sign.
bool PassesAxisTest(double coordinate, double squaredLength) {
    return coordinate != 0 && !(coordinate * coordinate < 0.25 * squaredLength);
}

// A brush of no more compared planes is judged pair by pair, as the tree
// would judge it.
constexpr std::size_t MostPlanesByPairs = 32;

} // namespace

void TBrushPlanes::Clear() {
    PlaneCount = 0;
    Tree.Clear();
}

// The longest coordinate is taken as the one of the largest square: where
// two squares round alike, either coordinate passes AreSame's first test with
// room to spare. A coordinate whose square is at least a quarter of the
// squared length is not 0, as the squared length is at least InLineLimit.
void TBrushPlanes::ComputeNormal(TPlane& plane) {
    const TNormal n = PlaneNormal(plane.Points);
    const double xx = n.X * n.X;
    const double yy = n.Y * n.Y;
    const double zz = n.Z * n.Z;
    const double squaredLength = xx + yy + zz;
    plane.Normal = {n.X, n.Y, n.Z};
    plane.SquaredLength = squaredLength;
    plane.Keyed = false;
    if (!std::isfinite(squaredLength)) {
        plane.Shape = TShape::Unjudged;
        return;
    }
    if (squaredLength < InLineLimit) {
        plane.Shape = TShape::InLine;
        return;
    }
    plane.Shape = TShape::Compared;
    // Computed without branches: the planes of a box take each coordinate
    // in turn, which no guess would follow.
    const unsigned notX = static_cast<unsigned>(xx < yy) | static_cast<unsigned>(xx < zz);
    plane.Axis = static_cast<std::uint8_t>(notX * (2U - static_cast<unsigned>(yy >= zz)));
    plane.Negative = plane.Normal[plane.Axis] < 0;
    const double quarter = 0.25 * squaredLength;
    plane.Matches = static_cast<std::uint8_t>(
        static_cast<unsigned>(xx >= quarter) << (0U + static_cast<unsigned>(n.X < 0)) |
        static_cast<unsigned>(yy >= quarter) << (2U + static_cast<unsigned>(n.Y < 0)) |
        static_cast<unsigned>(zz >= quarter) << (4U + static_cast<unsigned>(n.Z < 0)));
}

// Most brushes are judged pair by pair, in one pass; one that turns out to
// have too many compared planes for it is judged again by the tree.
void TBrushPlanes::Judge(std::vector<TPlaneFinding>& findings) {
    const std::size_t found = findings.size();
    if (!JudgeByPairs(findings)) {
        findings.resize(found);
        JudgeByTree(findings);
    }
}

const TPlaneKey& TBrushPlanes::KeyOf(TPlane& plane) {
    if (!plane.Keyed) {
        plane.Key = OrientedPlane(plane.Normal, plane.SquaredLength, plane.Points);
        plane.Keyed = true;
    }
    return plane.Key;
}

// Two planes are the same only when their unit normals are within 1e-5 in
// each coordinate. The longest coordinate of the earlier one's unit normal is
// at least 1/sqrt(3) long, so the later one's must have its sign and be at
// least about 0.577 of its length: half is a bound that no rounding reaches.
// Most pairs fail it, and need no square root and no division.
bool TBrushPlanes::AreSame(TPlane& earlier, TPlane& later) {
    const double coordinate = later.Normal[earlier.Axis];
    if ((coordinate < 0) != earlier.Negative || !PassesAxisTest(coordinate, later.SquaredLength)) {
        return false;
    }
    return IsSamePlane(KeyOf(earlier), KeyOf(later));
}

// A plane with an infinite distance is the same as no other: its
// comparisons are false. A plane is compared with the earlier ones only when
// one of them has a direction that it matches: the planes of a box match
// none. False, the findings of the brush to be dropped, when the brush has
// more compared planes than MostPlanesByPairs.
bool TBrushPlanes::JudgeByPairs(std::vector<TPlaneFinding>& findings) {
    Compared.clear();
    Reported.clear();
    std::uint8_t earlierDirections = 0;
    for (TPlane& plane : BrushPlanes()) {
        ComputeNormal(plane);
        if (plane.Shape == TShape::InLine) {
            findings.push_back({TPlaneFinding::PointsInLine, plane.Tag});
            continue;
        }
        if (plane.Shape != TShape::Compared) {
            continue;
        }
        if (Compared.size() == MostPlanesByPairs) {
            return false;
        }
        bool sameEarlier = false;
        if ((plane.Matches & earlierDirections) != 0) {
            for (std::size_t earlier = 0; earlier < Compared.size() && !sameEarlier; ++earlier) {
                sameEarlier = AreSame(*Compared[earlier], plane);
            }
        }
        earlierDirections |= DirectionBit(plane.Axis, plane.Negative);
        Compared.push_back(&plane);
        bool sameReported = false;
        for (std::size_t other = 0; sameEarlier && other < Reported.size() && !sameReported;
             ++other) {
            sameReported = AreSame(*Reported[other], plane);
        }
        if (sameEarlier && !sameReported) {
            findings.push_back({TPlaneFinding::Repeated, plane.Tag});
            Reported.push_back(&plane);
        }
    }
    return true;
}

// The tree holds planes whose four numbers are all finite: a plane whose
// distance is not takes no part.
void TBrushPlanes::JudgeByTree(std::vector<TPlaneFinding>& findings) {
    for (TPlane& plane : BrushPlanes()) {
        ComputeNormal(plane);
        if (plane.Shape != TShape::Compared) {
            continue;
        }
        if (std::isfinite(KeyOf(plane)[3])) {
            Tree.AddPlane(plane.Key);
        } else {
            plane.Shape = TShape::Unjudged;
        }
    }
    Tree.Build();
    std::size_t compared = 0;
    for (const TPlane& plane : BrushPlanes()) {
        if (plane.Shape == TShape::InLine) {
            findings.push_back({TPlaneFinding::PointsInLine, plane.Tag});
        } else if (plane.Shape == TShape::Compared) {
            if (Tree.HasSameEarlier(compared) && !Tree.HasSameMarked(compared)) {
                findings.push_back({TPlaneFinding::Repeated, plane.Tag});
                Tree.Mark(compared);
            }
            ++compared;
        }
    }
}

} // namespace kestrelx
