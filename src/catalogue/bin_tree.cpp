// The texture name tree. Every walk goes one level at a time in a loop rather
// than by recursion, because the height of the tree is the number of names
// when they arrive sorted, as they often do in a WAD2 directory.
#include "catalogue/bin_tree.h"

#include "common/failures.h"
#include "common/line_writer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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
        return NodesByName ? AddByIndex(name) : AddByWalking(name);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

// A walk from the top, one level at a time, as long as the tree is shallow,
// as a shuffled directory makes it; a walk longer than that, which sorted
// names make, hands this and every later name to the index of the names.
std::int32_t TBinTree::AddByWalking(std::string_view name) {
    constexpr std::size_t LongestWalk = 128;
    TBinTree* node = this;
    for (std::size_t level = 0;; ++level) {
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
        if (level == LongestWalk) {
            NodesByName = std::make_unique<TNodesByName>(NodesInOrder());
            return AddByIndex(name);
        }
        std::unique_ptr<TBinTree>& child = order < 0 ? node->Left : node->Right;
        if (!child) {
            child = std::make_unique<TBinTree>();
        }
        node = child.get();
    }
}

std::int32_t TBinTree::AddByIndex(std::string_view name) {
    // The index orders the names as CompareNames does: a string_view's
    // bytes compare as unsigned.
    const auto next = NodesByName->lower_bound(name);
    if (next != NodesByName->end() && next->first == name) {
        next->second->Count = RaisedCount(next->second->Count);
        return next->second->Count;
    }
    TBinTree* node = PlaceOfNewName(name, next);
    // A vacant node takes the name; storing the empty name leaves it vacant.
    node->Name.assign(name);
    node->Count = 0;
    if (!name.empty()) {
        NodesByName->emplace_hint(next, node->Name, node);
    }
    return 0;
}

// The vacant node where a walk from the top would leave a new name: the
// right child of the next smaller name when it has none, else the left child
// of the next larger one, which then has none but perhaps a vacant node
// that the empty name left there (the smallest place of all).
TBinTree* TBinTree::PlaceOfNewName(std::string_view name, TNodesByName::const_iterator next) {
    if (Name.empty()) {
        return this;
    }
    if (name.empty()) {
        next = NodesByName->begin();
    }
    if (next != NodesByName->begin()) {
        TBinTree* smaller = std::prev(next)->second;
        if (!smaller->Right) {
            smaller->Right = std::make_unique<TBinTree>();
            return smaller->Right.get();
        }
    }
    TBinTree* larger = next->second;
    if (!larger->Left) {
        larger->Left = std::make_unique<TBinTree>();
    }
    return larger->Left.get();
}

// The nodes whose left subtree is being walked wait on a stack of their own,
// kept on the heap, so that a chain of any height is walked.
template <class TNode, class TVisit> void TBinTree::WalkInOrder(TNode* top, TVisit visit) {
    std::vector<TNode*> waiting;
    TNode* node = top;
    while (node != nullptr || !waiting.empty()) {
        while (node != nullptr) {
            waiting.push_back(node);
            node = node->Left.get();
        }
        node = waiting.back();
        waiting.pop_back();
        if (!node->Name.empty()) {
            visit(*node);
        }
        node = node->Right.get();
    }
}

// The names that the tree holds before its first Add, as its fields may have
// been given them.
TBinTree::TNodesByName TBinTree::NodesInOrder() {
    TNodesByName nodes;
    WalkInOrder(this,
                [&nodes](TBinTree& node) { nodes.emplace_hint(nodes.end(), node.Name, &node); });
    return nodes;
}

void TBinTree::AppendInOrder(std::string& text) const {
    try {
        WalkInOrder(this, [&text](const TBinTree& node) {
            text.append(node.Name);
            text.append(LineEnd);
        });
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace kestrelx
