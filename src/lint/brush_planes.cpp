// Built with floating-point contraction off: a fused multiply-add would round
// the normals differently, and a plane would be judged differently on
// processors whose compilers fuse by default.
#include "lint/brush_planes.h"

#include <bit>
#include <cmath>

namespace kestrelx {

namespace {

// Below this squared length a normal is taken for none. For points of whole
// numbers that are not in a line it is at least 1, so the rule is exact on
// every map drawn on a grid.
constexpr double InLineLimit = 1e-6;

// (B - A) x (C - A), each coordinate computed as written.
std::array<double, 3> PlaneNormal(const std::array<double, 9>& p) {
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

// The longest coordinate is taken as the one of the largest square: where
// two squares round alike, either coordinate passes AreSame's first test with
// room to spare.
std::uint8_t LongestCoordinate(double xx, double yy, double zz) {
    const unsigned notX = static_cast<unsigned>(xx < yy) | static_cast<unsigned>(xx < zz);
    return static_cast<std::uint8_t>(notX * (2U - static_cast<unsigned>(yy >= zz)));
}

// The directions (TBrushPlanes::DirectionBit) that a normal matches, by the
// coordinates whose squares reach a quarter of the squared length (x, y, z
// from the lowest bit) and, three bits higher, the coordinates below 0.
constexpr auto MatchedDirections = [] {
    std::array<std::uint8_t, 64> directions{};
    for (unsigned index = 0; index < directions.size(); ++index) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            if ((index >> axis & 1U) != 0) {
                directions[index] |=
                    static_cast<std::uint8_t>(1U << (axis * 2 + (index >> (axis + 3) & 1U)));
            }
        }
    }
    return directions;
}();

} // namespace

// The longest coordinate's square is at least a third of the squared length:
// its direction is among those matched, and it is the one matched where a
// normal matches one direction only, as the planes of a box do. A coordinate
// whose square is at least a quarter of the squared length is not 0, as the
// squared length is at least InLineLimit. Built into both of its callers,
// which ask it for every plane whose points share no coordinate.
[[gnu::always_inline]] inline TBrushPlanes::TDirections
TBrushPlanes::DirectionsOf(const std::array<double, 3>& n) {
    const double xx = n[0] * n[0];
    const double yy = n[1] * n[1];
    const double zz = n[2] * n[2];
    const double squaredLength = xx + yy + zz;
    TDirections directions{TShape::Compared, 0, 0, squaredLength};
    if (!std::isfinite(squaredLength)) {
        directions.Shape = TShape::Unjudged;
        return directions;
    }
    if (squaredLength < InLineLimit) {
        directions.Shape = TShape::InLine;
        return directions;
    }
    const double quarter = 0.25 * squaredLength;
    const unsigned matched = static_cast<unsigned>(xx >= quarter) |
                             static_cast<unsigned>(yy >= quarter) << 1U |
                             static_cast<unsigned>(zz >= quarter) << 2U;
    const unsigned negative = static_cast<unsigned>(n[0] < 0) |
                              static_cast<unsigned>(n[1] < 0) << 1U |
                              static_cast<unsigned>(n[2] < 0) << 2U;
    directions.Matches = MatchedDirections[matched | negative << 3U];
    directions.Direction = directions.Matches;
    if ((directions.Matches & (directions.Matches - 1U)) != 0) {
        const std::uint8_t axis = LongestCoordinate(xx, yy, zz);
        directions.Direction = DirectionBit(axis, n[axis] < 0);
    }
    return directions;
}

// DirectionsOf(PlaneNormal(p)) for a plane whose three points share the
// coordinate Axis, as a box's planes do: B - A and C - A are then 0 in Axis,
// and the normal's other coordinates are 0 too (their squares add nothing to
// the squared length), unless a difference in the other coordinates is not
// finite, which leaves the normal's coordinate in Axis not finite as well.
// So that coordinate alone tells the plane's directions: it is computed as
// PlaneNormal computes it, and the plane matches its own direction only.
template <unsigned Axis>
TBrushPlanes::TDirections TBrushPlanes::SharedCoordinateDirections(const TPoints& p) {
    constexpr unsigned U = (Axis + 1) % 3;
    constexpr unsigned V = (Axis + 2) % 3;
    const double n = (p[3 + U] - p[U]) * (p[6 + V] - p[V]) - (p[3 + V] - p[V]) * (p[6 + U] - p[U]);
    const double squaredLength = n * n;
    TDirections directions{TShape::Compared, 0, 0, squaredLength};
    if (!std::isfinite(squaredLength)) {
        directions.Shape = TShape::Unjudged;
    } else if (squaredLength < InLineLimit) {
        directions.Shape = TShape::InLine;
    } else {
        directions.Direction = DirectionBit(Axis, n < 0);
        directions.Matches = directions.Direction;
    }
    return directions;
}

// A difference of 0 is one of equal finite coordinates: a coordinate that is
// not finite leaves no difference of 0. The tests follow the planes of the
// brush, whose coordinates an editor's boxes take in no fixed order: there
// they are guessed wrong now and then, and cost about what they spare.
[[gnu::always_inline]] inline TBrushPlanes::TDirections
TBrushPlanes::DirectionsOfPoints(const TPoints& p) {
    if (p[3] - p[0] == 0 && p[6] - p[0] == 0) {
        return SharedCoordinateDirections<0>(p);
    }
    if (p[4] - p[1] == 0 && p[7] - p[1] == 0) {
        return SharedCoordinateDirections<1>(p);
    }
    if (p[5] - p[2] == 0 && p[8] - p[2] == 0) {
        return SharedCoordinateDirections<2>(p);
    }
    return DirectionsOf(PlaneNormal(p));
}

void TBrushPlanes::ComputeNormal(TPlane& plane) {
    plane.Normal = PlaneNormal(plane.Points);
    const TDirections directions = DirectionsOf(plane.Normal);
    const auto bit = static_cast<unsigned>(std::countr_zero(directions.Direction));
    plane.Shape = directions.Shape;
    plane.Axis = static_cast<std::uint8_t>(bit / 2);
    plane.Negative = (bit & 1U) != 0;
    plane.Matches = directions.Matches;
    plane.SquaredLength = directions.SquaredLength;
    plane.Keyed = false;
}

// Most brushes are boxes, which the directions of their planes judge alone;
// the others are judged pair by pair, in one pass, and one that turns out to
// have too many compared planes for it is judged again by the tree.
void TBrushPlanes::Judge(std::vector<TPlaneFinding>& findings) {
    if (HasNoFindingByDirections()) {
        return;
    }
    const std::size_t found = findings.size();
    if (!JudgeByPairs(findings)) {
        findings.resize(found);
        JudgeByTree(findings);
    }
}

// True where JudgeByPairs would find nothing, as it does in a brush without
// a plane in a line in which no plane matches the direction of an earlier
// one: it then compares no two planes. Nothing of the planes is kept, as
// nothing is compared; a brush with a plane in a line, seldom seen, is left
// to JudgeByPairs. Each compared plane adds its own direction, which it
// matches too: a brush of more than six compared planes is never judged
// here.
bool TBrushPlanes::HasNoFindingByDirections() const {
    std::uint8_t earlierDirections = 0;
    for (const TPlane& plane : BrushPlanes()) {
        const TDirections directions = DirectionsOfPoints(plane.Points);
        if (directions.Shape == TShape::InLine) {
            return false;
        }
        if (directions.Shape == TShape::Compared) {
            if ((directions.Matches & earlierDirections) != 0) {
                return false;
            }
            earlierDirections |= directions.Direction;
        }
    }
    return true;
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
    Tree.Clear();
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
