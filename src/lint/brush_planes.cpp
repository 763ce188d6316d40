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
TNormal PlaneNormal(const TBrushPlanes::TPoints& p) {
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
TPlaneKey OrientedPlane(const TNormal& n, double squaredLength, const TBrushPlanes::TPoints& p) {
    const double length = std::sqrt(squaredLength);
    const double ux = n.X / length;
    const double uy = n.Y / length;
    const double uz = n.Z / length;
    return {ux, uy, uz, ux * p[0] + uy * p[1] + uz * p[2]};
}

} // namespace

void TBrushPlanes::Clear() {
    Planes.clear();
    Tree.Clear();
}

void TBrushPlanes::AddPlane(const TPoints& points, std::size_t tag) {
    const TNormal n = PlaneNormal(points);
    const double squaredLength = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
    if (!std::isfinite(squaredLength)) {
        Planes.push_back({tag, TShape::Unjudged});
        return;
    }
    if (squaredLength < InLineLimit) {
        Planes.push_back({tag, TShape::InLine});
        return;
    }
    const TPlaneKey key = OrientedPlane(n, squaredLength, points);
    if (!std::isfinite(key[3])) {
        Planes.push_back({tag, TShape::Unjudged});
        return;
    }
    Tree.AddPlane(key);
    Planes.push_back({tag, TShape::Compared});
}

void TBrushPlanes::Judge(std::vector<TPlaneFinding>& findings) {
    Tree.Build();
    std::size_t compared = 0;
    for (const TPlane& plane : Planes) {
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
