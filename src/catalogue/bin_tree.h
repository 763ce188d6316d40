// The store behind the texture catalogue: an unbalanced binary search tree of
// names in plain unsigned byte order, with a count per name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kestrelx {

class TBinTree {
public:
    TBinTree() = default;
    // Dismantles the subtrees one node at a time: a directory loaded in sorted
    // order makes a chain as high as it has names, too deep for recursion.
    ~TBinTree();
    TBinTree(const TBinTree&) = delete;
    TBinTree& operator=(const TBinTree&) = delete;

    // Stores a name that is not yet present (result 0) or counts one that is
    // (result: its new count, 1 or more). The empty name is never stored.
    std::int32_t Add(std::string_view name);
    // Appends every name, in ascending byte order, each followed by CR LF.
    void AppendInOrder(std::string& text) const;

    std::string Name;
    std::int32_t Count = 0;
    std::unique_ptr<TBinTree> Left;
    std::unique_ptr<TBinTree> Right;

private:
    // The nodes of the names held, by name, kept by the node that Add is
    // asked of once the tree has grown deep: a name held is found here, and a
    // new name hangs below its nearest neighbour in order, found here too,
    // without walking the tree, whose height is the number of names when they
    // arrive sorted.
    using TNodesByName = std::map<std::string_view, TBinTree*>;
    std::unique_ptr<TNodesByName> NodesByName;

    std::int32_t AddByWalking(std::string_view name);
    std::int32_t AddByIndex(std::string_view name);
    TNodesByName NodesInOrder();
    TBinTree* PlaceOfNewName(std::string_view name, TNodesByName::const_iterator next);
    template <class TNode, class TVisit> static void WalkInOrder(TNode* top, TVisit visit);
};

} // namespace kestrelx
