// The texture name tree: byte order, counts, the empty name, and walks over a
// tree as high as it has names.
#include "catalogue/bin_tree.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

std::string Listing(const TBinTree& tree) {
    std::string text;
    tree.AppendInOrder(text);
    return text;
}

TEST(BinTreeTest, OrdersNamesByUnsignedBytes) {
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"ab", "abc"},      // a leading part sorts first
        {"abc", "abd"},     // the first differing byte decides
        {"Z", "a"},         // no case folding
        {"*", "+"},         // 42 before 43
        {"+", "0"},         // 43 before the digits
        {"9", "A"},         // the digits before the capitals
        {"z", "\x80"},      // 128 and up after all ASCII
        {"a\x7f", "a\x80"}, // ... in any place
        {"a\xff", "b"},     // a high byte later on does not outweigh the first
        {"\x80", "\xff"},   // high bytes among themselves
        {"\x01", "\x7f"},   // control bytes are bytes like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.before + "\" before \"" + c.after + "\"");
        const std::string expected = c.before + "\r\n" + c.after + "\r\n";
        TBinTree smallerFirst;
        EXPECT_EQ(0, smallerFirst.Add(c.before));
        EXPECT_EQ(0, smallerFirst.Add(c.after));
        EXPECT_EQ(expected, Listing(smallerFirst));
        TBinTree largerFirst;
        EXPECT_EQ(0, largerFirst.Add(c.after));
        EXPECT_EQ(0, largerFirst.Add(c.before));
        EXPECT_EQ(expected, Listing(largerFirst));
        EXPECT_EQ(1, largerFirst.Add(c.before));
        EXPECT_EQ(1, largerFirst.Add(c.after));
    }
}

TEST(BinTreeTest, CountsEachNameApart) {
    TBinTree tree;
    EXPECT_EQ(0, tree.Add("b"));
    EXPECT_EQ(0, tree.Add("a"));
    EXPECT_EQ(0, tree.Add("c"));
    EXPECT_EQ(1, tree.Add("a"));
    EXPECT_EQ(2, tree.Add("a"));
    EXPECT_EQ(1, tree.Add("c"));
    EXPECT_EQ(1, tree.Add("b"));
    EXPECT_EQ(3, tree.Add("a"));
    EXPECT_EQ("a\r\nb\r\nc\r\n", Listing(tree));
}

TEST(BinTreeTest, ListsNothingForANewTree) {
    TBinTree tree;
    EXPECT_EQ("", Listing(tree));
    std::string text = "kept\r\n";
    tree.AppendInOrder(text);
    EXPECT_EQ("kept\r\n", text);
}

TEST(BinTreeTest, AppendsAfterWhatTheTextHolds) {
    TBinTree tree;
    tree.Add("wall");
    tree.Add("floor");
    std::string text = "first line\r\n";
    tree.AppendInOrder(text);
    EXPECT_EQ("first line\r\nfloor\r\nwall\r\n", text);
}

TEST(BinTreeTest, NeverCountsNorListsTheEmptyName) {
    TBinTree tree;
    EXPECT_EQ(0, tree.Add(""));
    EXPECT_EQ(0, tree.Add(""));
    EXPECT_EQ("", Listing(tree));

    // The vacant root takes the first real name.
    EXPECT_EQ(0, tree.Add("m"));
    EXPECT_EQ("m", tree.Name);

    // Below a named root the empty name leaves a vacant leaf on the left edge,
    // which the next name that reaches it fills.
    EXPECT_EQ(0, tree.Add(""));
    EXPECT_EQ(0, tree.Add(""));
    ASSERT_NE(nullptr, tree.Left);
    EXPECT_EQ("", tree.Left->Name);
    EXPECT_EQ("m\r\n", Listing(tree));

    EXPECT_EQ(0, tree.Add("a"));
    EXPECT_EQ("a", tree.Left->Name);
    EXPECT_EQ(nullptr, tree.Left->Left);
    EXPECT_EQ(1, tree.Add("a"));
    EXPECT_EQ(0, tree.Add(""));
    EXPECT_EQ("a\r\nm\r\n", Listing(tree));
}

TEST(BinTreeTest, CountStopsAtItsLargestValue) {
    TBinTree tree;
    tree.Add("sky1");
    tree.Count = std::numeric_limits<std::int32_t>::max() - 1;
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), tree.Add("sky1"));
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), tree.Add("sky1"));
}

// A tree as high as it has names: what a directory in sorted order makes. The
// chain is linked by hand, one node per name, so that its cost stays linear;
// then Add walks it to the bottom, the listing walks all of it and the
// destructor dismantles it, on a thread whose stack is far too small for one
// call per level.
struct TChainRun {
    std::vector<std::string> names; // in the order in which they hang below each other
    bool descending = false;
    std::string beyondLast; // sorts past the deepest name
    std::int32_t firstAdd = -1;
    std::int32_t secondAdd = -1;
    std::int32_t deepestAdd = -1;
    std::string listing;
};

std::unique_ptr<TBinTree> LinkedChain(const std::vector<std::string>& names, bool descending) {
    auto root = std::make_unique<TBinTree>();
    TBinTree* node = root.get();
    node->Name = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        std::unique_ptr<TBinTree>& child = descending ? node->Left : node->Right;
        child = std::make_unique<TBinTree>();
        node = child.get();
        node->Name = names[i];
    }
    return root;
}

void* WalkChain(void* argument) {
    auto& run = *static_cast<TChainRun*>(argument);
    std::unique_ptr<TBinTree> tree = LinkedChain(run.names, run.descending);
    run.firstAdd = tree->Add(run.beyondLast);
    run.secondAdd = tree->Add(run.beyondLast);
    run.deepestAdd = tree->Add(run.names.back());
    tree->AppendInOrder(run.listing);
    tree.reset();
    return nullptr;
}

void RunOnSmallStack(TChainRun& run) {
    constexpr long SmallStack = 64 * 1024;
    // The smallest stack that the system allows may itself be larger.
    const auto stackSize = static_cast<std::size_t>(std::max<long>(SmallStack, PTHREAD_STACK_MIN));
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, stackSize));
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes, WalkChain, &run));
    ASSERT_EQ(0, pthread_join(thread, nullptr));
    pthread_attr_destroy(&attributes);
}

// "t" and five digits, so that the names sort as their numbers do.
std::string NumberedName(int number) {
    constexpr std::size_t DigitCount = 5;
    const std::string digits = std::to_string(number);
    std::string name = "t";
    name.append(DigitCount - digits.size(), '0');
    name.append(digits);
    return name;
}

TEST(BinTreeTest, WalksAChainOfTwentyThousandLevelsWithoutRecursion) {
    constexpr int ChainLength = 20000;
    std::vector<std::string> ascending;
    for (int i = 1; i <= ChainLength; ++i) {
        ascending.push_back(NumberedName(i));
    }
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        TChainRun run;
        run.descending = descending;
        run.names = ascending;
        run.beyondLast = NumberedName(ChainLength + 1);
        std::vector<std::string> sorted = ascending;
        sorted.push_back(run.beyondLast);
        if (descending) {
            std::reverse(run.names.begin(), run.names.end());
            run.beyondLast = NumberedName(0);
            sorted.back() = run.beyondLast;
            std::sort(sorted.begin(), sorted.end());
        }
        std::string expected;
        for (const std::string& name : sorted) {
            expected += name + "\r\n";
        }
        RunOnSmallStack(run);
        EXPECT_EQ(0, run.firstAdd);
        EXPECT_EQ(1, run.secondAdd);
        EXPECT_EQ(1, run.deepestAdd);
        EXPECT_EQ(expected, run.listing);
    }
}

TEST(BinTreeTest, ListsNamesAddedInAscendingOrder) {
    TBinTree tree;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = NumberedName(i);
        EXPECT_EQ(0, tree.Add(name));
        expected += name + "\r\n";
    }
    EXPECT_EQ(expected, Listing(tree));
}

// The tree that a walk from the top builds, one level at a time: the shape
// that Add must make, however it finds the place of a new name.
void AddByWalking(TBinTree& tree, const std::string& name) {
    TBinTree* node = &tree;
    while (!node->Name.empty()) {
        if (name == node->Name) {
            return;
        }
        // std::string compares its bytes as unsigned.
        std::unique_ptr<TBinTree>& child = name < node->Name ? node->Left : node->Right;
        if (!child) {
            child = std::make_unique<TBinTree>();
        }
        node = child.get();
    }
    node->Name = name;
}

// Each node's name, its left subtree and its right subtree, in brackets.
std::string Shape(const TBinTree* tree) {
    return tree == nullptr ? "-"
                           : "(" + tree->Name + " " + Shape(tree->Left.get()) + " " +
                                 Shape(tree->Right.get()) + ")";
}

// Past a walk of some levels Add finds the places by an index of the names:
// sorted names and a zigzag make chains deep enough for that, a shuffle does
// not, and the mixed names come after a chain and after a shuffle.
TEST(BinTreeTest, HangsEachNewNameWhereAWalkFromTheTopWould) {
    constexpr int NameCount = 400;
    std::vector<std::string> names;
    for (int i = 0; i < NameCount; ++i) {
        names.push_back(NumberedName(i));
    }
    std::vector<std::string> shuffled = names;
    std::mt19937 random(15);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<std::string> descending(names.rbegin(), names.rend());
    std::vector<std::string> zigzag;
    for (std::size_t i = 0; i < names.size() / 2; ++i) {
        zigzag.push_back(names[i]);
        zigzag.push_back(names[names.size() - 1 - i]);
    }
    // Repeats, the empty name at the start, amid and after, bytes above 127,
    // names between, below and above those of the chain.
    const std::vector<std::string> mixed = {"", "m",    "",  "\xe9z", "b",       "m",      "", "a",
                                            "", "\xe9", "z", "b",     "t00150x", "t00001", ""};
    std::vector<std::string> chainThenMixed(names.begin(), names.begin() + NameCount / 2);
    chainThenMixed.insert(chainThenMixed.end(), mixed.begin(), mixed.end());
    std::vector<std::string> shuffleThenMixed = shuffled;
    shuffleThenMixed.insert(shuffleThenMixed.end(), mixed.begin(), mixed.end());
    for (const auto& order :
         {names, descending, shuffled, zigzag, mixed, chainThenMixed, shuffleThenMixed}) {
        TBinTree added;
        TBinTree walked;
        for (const std::string& name : order) {
            added.Add(name);
            AddByWalking(walked, name);
        }
        EXPECT_EQ(Shape(&walked), Shape(&added)) << "first name " << order.front();
    }
}

} // namespace
} // namespace kestrelx
