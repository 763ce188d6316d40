#include "catalogue/bin_tree.h"

namespace kestrelx {

TBinTree::~TBinTree() = default;

std::int32_t TBinTree::Add(std::string_view) {
    return 0;
}

void TBinTree::AppendInOrder(std::string&) const {}

} // namespace kestrelx
