// A k-d tree over the planes of one brush, as the repeated-plane rule
// compares them, so that a brush of very many planes is judged in about
// n log n steps instead of comparing every pair of its planes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kestrelx {

// A plane as the repeated-plane rule compares it: the three coordinates of
// its unit normal, then its distance from the origin along that normal. All
// four are finite.
using TPlaneKey = std::array<double, 4>;

// The tolerances with which compilers merge planes: of each coordinate of
// the unit normal, and of the distance.
constexpr double PlaneNormalTolerance = 1e-5;
constexpr double PlaneDistanceTolerance = 0.01;

// True when two planes are the same plane: each coordinate of the unit
// normals within PlaneNormalTolerance of the other's, and the distances
// within PlaneDistanceTolerance. Inline: a map asks it for every pair of
// planes of every brush.
inline bool IsSamePlane(const TPlaneKey& p, const TPlaneKey& q) {
    return std::abs(p[0] - q[0]) <= PlaneNormalTolerance &&
           std::abs(p[1] - q[1]) <= PlaneNormalTolerance &&
           std::abs(p[2] - q[2]) <= PlaneNormalTolerance &&
           std::abs(p[3] - q[3]) <= PlaneDistanceTolerance;
}

// The planes are numbered in the order they are added; the tree answers
// whether a plane has the same plane among the planes numbered before it, or
// among the planes marked so far.
class TPlaneKdTree {
public:
    // Forgets the planes, keeping the memory for the next brush.
    void Clear();
    void AddPlane(const TPlaneKey& key);
    // Builds the tree over the planes added; call it once, before the
    // questions.
    void Build();
    // Whether a plane numbered below `plane` is the same plane as it.
    bool HasSameEarlier(std::size_t plane) const;
    // Whether a marked plane is the same plane as `plane`, which must come
    // after every marked plane.
    bool HasSameMarked(std::size_t plane) const;
    void Mark(std::size_t plane);

private:
    // A box of the tree: the planes at Order[Begin, End), with the bounds of
    // their keys, and the lowest plane number among them, all planes and
    // marked planes.
    struct TNode {
        TPlaneKey Low;
        TPlaneKey High;
        std::size_t Begin;
        std::size_t End;
        std::size_t Parent;
        std::size_t Left;
        std::size_t Right;
        std::size_t FirstPlane;
        std::size_t FirstMarked;
    };

    std::size_t MakeNode(std::size_t begin, std::size_t end, std::size_t parent);
    void SplitNode(std::size_t node);
    bool HasSame(std::size_t node, const TPlaneKey& key, std::size_t before, bool marked) const;
    bool LeafHasSame(const TNode& node, const TPlaneKey& key, std::size_t before,
                     bool marked) const;

    std::vector<TPlaneKey> Keys;
    std::vector<std::size_t> MarkedPlanes;
    // The tree, for a brush of more planes than a leaf holds; else none.
    std::vector<bool> Marked;
    // The plane numbers, grouped so that each node's planes lie together.
    std::vector<std::size_t> Order;
    std::vector<std::size_t> LeafOf;
    std::vector<TNode> Nodes;
};

} // namespace kestrelx
