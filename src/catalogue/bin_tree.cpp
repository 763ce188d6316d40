// The texture name tree. Every walk goes one level at a time in a loop rather
// than by recursion, because the height of the tree is the number of names
// when they arrive sorted, as they often do in a WAD2 directory.
#include "catalogue/bin_tree.h"

#include "common/failures.h"
#include "common/line_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace kestrelx {

namespace {

// Plain byte order: the first differing byte decides, taken as unsigned, and a
// leading part sorts before the longer name. memcmp compares unsigned bytes.
int CompareNames(std::string_view left, std::string_view right) {
    const std::size_t common = std::min(left.size(), right.size());
    if (common > 0) {
        const int order = std::memcmp(left.data(), right.data(), common);
        if (order != 0) {
            return order;
        }
    }
    if (left.size() == right.size()) {
        return 0;
    }
    return left.size() < right.size() ? -1 : 1;
}

// A count that has reached the largest value stays there, so a name that is
// known stays known however often it is looked up.
std::int32_t RaisedCount(std::int32_t count) {
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
}

// Rotates every left child up until the node in hand has none, then frees it
// and goes on with its right subtree. Each freed node has no children left, so
// its own destructor does no further work, and no memory is needed on the way.
void Dismantle(std::unique_ptr<TBinTree> subtree) noexcept {
    while (subtree) {
        if (subtree->Left) {
            std::unique_ptr<TBinTree> left = std::move(subtree->Left);
            subtree->Left = std::move(left->Right);
            left->Right = std::move(subtree);
            subtree = std::move(left);
        } else {
            std::unique_ptr<TBinTree> right = std::move(subtree->Right);
            subtree = std::move(right);
        }
    }
}

} // namespace

TBinTree::~TBinTree() {
    Dismantle(std::move(Left));
    Dismantle(std::move(Right));
}

std::int32_t TBinTree::Add(std::string_view name) {
    try {
        TBinTree* node = this;
        for (;;) {
            // A vacant node takes the name; storing the empty name leaves it vacant.
            if (node->Name.empty()) {
                node->Name.assign(name);
                node->Count = 0;
                return 0;
            }
            const int order = CompareNames(name, node->Name);
            if (order == 0) {
                node->Count = RaisedCount(node->Count);
                return node->Count;
            }
            std::unique_ptr<TBinTree>& child = order < 0 ? node->Left : node->Right;
            if (!child) {
                child = std::make_unique<TBinTree>();
            }
            node = child.get();
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

// The nodes whose left subtree is being listed wait on a stack of their own,
// kept on the heap, so that a chain of any height is listed.
void TBinTree::AppendInOrder(std::string& text) const {
    try {
        std::vector<const TBinTree*> waiting;
        const TBinTree* node = this;
        while (node != nullptr || !waiting.empty()) {
            while (node != nullptr) {
                waiting.push_back(node);
                node = node->Left.get();
            }
            node = waiting.back();
            waiting.pop_back();
            if (!node->Name.empty()) {
                text.append(node->Name);
                text.append(LineEnd);
            }
            node = node->Right.get();
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace kestrelx
