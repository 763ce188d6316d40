#include "lint/plane_kd_tree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace kestrelx {

namespace {

constexpr TPlaneKey Tolerance = {PlaneNormalTolerance, PlaneNormalTolerance, PlaneNormalTolerance,
                                 PlaneDistanceTolerance};
// A box of at most this many planes is a leaf, whose planes are compared
// with the plane asked about one by one; a brush of no more planes, as most
// are, needs no tree.
constexpr std::size_t LeafSize = 32;
constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

// Rounding keeps the order of differences: a <= b gives a - x <= b - x as
// computed. So when even the bound nearest to key is too far by the same
// subtraction that IsSamePlane makes, every key within the bounds is, and
// when both bounds are near enough, every key within them is.
bool BoundsExclude(const TPlaneKey& low, const TPlaneKey& high, const TPlaneKey& key) {
    for (std::size_t k = 0; k < key.size(); ++k) {
        if (low[k] - key[k] > Tolerance[k] || key[k] - high[k] > Tolerance[k]) {
            return true;
        }
    }
    return false;
}

bool BoundsInclude(const TPlaneKey& low, const TPlaneKey& high, const TPlaneKey& key) {
    for (std::size_t k = 0; k < key.size(); ++k) {
        if (!(high[k] - key[k] <= Tolerance[k] && key[k] - low[k] <= Tolerance[k])) {
            return false;
        }
    }
    return true;
}

// The coordinate in which the keys of a box spread widest, measured in
// tolerances, so that a split there parts the most planes that are not the
// same.
std::size_t WidestCoordinate(const TPlaneKey& low, const TPlaneKey& high) {
    std::size_t widest = 0;
    double widestSpread = -1;
    for (std::size_t k = 0; k < low.size(); ++k) {
        const double spread = (high[k] - low[k]) / Tolerance[k];
        if (spread > widestSpread) {
            widest = k;
            widestSpread = spread;
        }
    }
    return widest;
}

std::ptrdiff_t Offset(std::size_t at) {
    return static_cast<std::ptrdiff_t>(at);
}

} // namespace

void TPlaneKdTree::Clear() {
    Keys.clear();
    Nodes.clear();
    MarkedPlanes.clear();
}

void TPlaneKdTree::AddPlane(const TPlaneKey& key) {
    Keys.push_back(key);
}

void TPlaneKdTree::Build() {
    Nodes.clear();
    MarkedPlanes.clear();
    // A usual brush: its planes are compared pair by pair, and a tree would
    // cost more to build than it saves.
    if (Keys.size() <= LeafSize) {
        return;
    }
    Order.resize(Keys.size());
    std::iota(Order.begin(), Order.end(), std::size_t{0});
    LeafOf.assign(Keys.size(), None);
    Marked.assign(Keys.size(), false);
    MakeNode(0, Keys.size(), None);
}

std::size_t TPlaneKdTree::MakeNode(std::size_t begin, std::size_t end, std::size_t parent) {
    TNode node;
    node.Low = Keys[Order[begin]];
    node.High = node.Low;
    node.Begin = begin;
    node.End = end;
    node.Parent = parent;
    node.Left = None;
    node.Right = None;
    node.FirstPlane = Order[begin];
    node.FirstMarked = None;
    for (std::size_t at = begin; at < end; ++at) {
        const TPlaneKey& key = Keys[Order[at]];
        for (std::size_t k = 0; k < key.size(); ++k) {
            node.Low[k] = std::min(node.Low[k], key[k]);
            node.High[k] = std::max(node.High[k], key[k]);
        }
        node.FirstPlane = std::min(node.FirstPlane, Order[at]);
    }
    const std::size_t id = Nodes.size();
    Nodes.push_back(node);
    if (end - begin <= LeafSize) {
        for (std::size_t at = begin; at < end; ++at) {
            LeafOf[Order[at]] = id;
        }
    } else {
        SplitNode(id);
    }
    return id;
}

void TPlaneKdTree::SplitNode(std::size_t node) {
    const std::size_t begin = Nodes[node].Begin;
    const std::size_t end = Nodes[node].End;
    const std::size_t middle = begin + (end - begin) / 2;
    const std::size_t k = WidestCoordinate(Nodes[node].Low, Nodes[node].High);
    std::nth_element(Order.begin() + Offset(begin), Order.begin() + Offset(middle),
                     Order.begin() + Offset(end),
                     [this, k](std::size_t a, std::size_t b) { return Keys[a][k] < Keys[b][k]; });
    // The children are made first: making them moves the nodes.
    const std::size_t left = MakeNode(begin, middle, node);
    const std::size_t right = MakeNode(middle, end, node);
    Nodes[node].Left = left;
    Nodes[node].Right = right;
}

bool TPlaneKdTree::HasSameEarlier(std::size_t plane) const {
    if (!Nodes.empty()) {
        return HasSame(0, Keys[plane], plane, false);
    }
    for (std::size_t earlier = 0; earlier < plane; ++earlier) {
        if (IsSamePlane(Keys[earlier], Keys[plane])) {
            return true;
        }
    }
    return false;
}

bool TPlaneKdTree::HasSameMarked(std::size_t plane) const {
    if (!Nodes.empty()) {
        return HasSame(0, Keys[plane], plane, true);
    }
    for (const std::size_t marked : MarkedPlanes) {
        if (IsSamePlane(Keys[marked], Keys[plane])) {
            return true;
        }
    }
    return false;
}

void TPlaneKdTree::Mark(std::size_t plane) {
    MarkedPlanes.push_back(plane);
    if (Nodes.empty()) {
        return;
    }
    Marked[plane] = true;
    // A box that holds a marked plane already lies in boxes that do too.
    for (std::size_t at = LeafOf[plane]; at != None && Nodes[at].FirstMarked > plane;
         at = Nodes[at].Parent) {
        Nodes[at].FirstMarked = plane;
    }
}

// Whether the box `at` holds a plane numbered below `before` (and marked,
// when `marked`) that is the same plane as key.
bool TPlaneKdTree::HasSame(std::size_t at, const TPlaneKey& key, std::size_t before,
                           bool marked) const {
    const TNode& node = Nodes[at];
    const std::size_t first = marked ? node.FirstMarked : node.FirstPlane;
    if (first >= before || BoundsExclude(node.Low, node.High, key)) {
        return false;
    }
    if (BoundsInclude(node.Low, node.High, key)) {
        return true;
    }
    if (node.Left == None) {
        return LeafHasSame(node, key, before, marked);
    }
    return HasSame(node.Left, key, before, marked) || HasSame(node.Right, key, before, marked);
}

bool TPlaneKdTree::LeafHasSame(const TNode& node, const TPlaneKey& key, std::size_t before,
                               bool marked) const {
    for (std::size_t at = node.Begin; at < node.End; ++at) {
        const std::size_t plane = Order[at];
        if (plane < before && (!marked || Marked[plane]) && IsSamePlane(Keys[plane], key)) {
            return true;
        }
    }
    return false;
}

} // namespace kestrelx
