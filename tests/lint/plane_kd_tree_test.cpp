#include "lint/plane_kd_tree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace kestrelx {
namespace {

// The planes that the repeated-plane rule reports, asked of the tree: a
// plane with the same plane before it and none among those reported.
std::vector<std::size_t> TreeReports(const std::vector<TPlaneKey>& keys) {
    TPlaneKdTree tree;
    for (const TPlaneKey& key : keys) {
        tree.AddPlane(key);
    }
    tree.Build();
    std::vector<std::size_t> reported;
    for (std::size_t plane = 0; plane < keys.size(); ++plane) {
        if (tree.HasSameEarlier(plane) && !tree.HasSameMarked(plane)) {
            reported.push_back(plane);
            tree.Mark(plane);
        }
    }
    return reported;
}

// The same, by comparing every pair.
std::vector<std::size_t> PairwiseReports(const std::vector<TPlaneKey>& keys) {
    std::vector<std::size_t> reported;
    for (std::size_t plane = 0; plane < keys.size(); ++plane) {
        bool sameEarlier = false;
        for (std::size_t earlier = 0; earlier < plane && !sameEarlier; ++earlier) {
            sameEarlier = IsSamePlane(keys[earlier], keys[plane]);
        }
        bool sameReported = false;
        for (const std::size_t other : reported) {
            sameReported = sameReported || IsSamePlane(keys[other], keys[plane]);
        }
        if (sameEarlier && !sameReported) {
            reported.push_back(plane);
        }
    }
    return reported;
}

TEST(PlaneKdTree, TellsTheSamePlaneByEachTolerance) {
    const TPlaneKey plane = {0, 0, 1, 64};
    struct Case {
        TPlaneKey Other;
        bool Same;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 64}, true},           {{0.9e-5, -0.9e-5, 1 - 0.9e-5, 64.0099}, true},
        {{1.1e-5, 0, 1, 64}, false},     {{0, -1.1e-5, 1, 64}, false},
        {{0, 0, 1 - 1.1e-5, 64}, false}, {{0, 0, 1, 63.9899}, false},
        {{0, 0, -1, -64}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Same, IsSamePlane(plane, c.Other)) << c.Other[0] << ' ' << c.Other[3];
        EXPECT_EQ(c.Same, IsSamePlane(c.Other, plane)) << c.Other[0] << ' ' << c.Other[3];
    }
}

// Brushes of many planes crowded about a few planes, on steps of a little
// under half of each tolerance, so that many pairs are the same plane and
// many miss by one step; some planes come many times over. The tree must
// report what comparing every pair reports.
TEST(PlaneKdTree, ReportsAsComparingEveryPairDoes) {
    const std::vector<TPlaneKey> centres = {
        {0, 0, 1, 0}, {0, 0, 1, 0.5}, {0.6, 0.8, 0, -32}, {-0.6, 0.8, 0, 1e6}};
    std::mt19937 random(22);
    std::uniform_int_distribution<int> centre(0, static_cast<int>(centres.size()) - 1);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> again(0, 9);
    for (const std::size_t size : std::vector<std::size_t>{0, 1, 2, 32, 33, 200, 3000}) {
        std::vector<TPlaneKey> keys;
        while (keys.size() < size) {
            if (!keys.empty() && again(random) == 0) {
                keys.push_back(keys[static_cast<std::size_t>(again(random)) % keys.size()]);
                continue;
            }
            TPlaneKey key = centres[static_cast<std::size_t>(centre(random))];
            for (std::size_t k = 0; k < 3; ++k) {
                key[k] += 0.4e-5 * step(random);
            }
            key[3] += 0.004 * step(random);
            keys.push_back(key);
        }
        EXPECT_EQ(PairwiseReports(keys), TreeReports(keys)) << size;
    }
}

} // namespace
} // namespace kestrelx
