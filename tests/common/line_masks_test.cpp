// The search for a byte, a vector at a time: every place of the byte sought
// against every end of the search, across the steps of the vectors.
#include "common/line_masks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kestrelx {
namespace {

TEST(LineMasksTest, FindEitherByteFindsTheFirstWithinTheSearchOnly) {
    constexpr std::size_t Length = 70;
    for (std::size_t place = 0; place < Length; ++place) {
        // The byte sought at one place, its other choice two places later,
        // and the bytes with the top bit set that a signed test would confuse.
        std::string bytes(Length + SearchOverrun, '\xcd');
        bytes[place] = '\r';
        if (place + 2 < Length) {
            bytes[place + 2] = '\n';
        }
        for (std::size_t from = 0; from <= place; from += 7) {
            for (std::size_t end = from; end <= Length; ++end) {
                const std::size_t expected = place < end ? place : end;
                EXPECT_EQ(expected, FindEitherByte(bytes.data(), from, end, '\r', '\n'))
                    << "place " << place << " from " << from << " end " << end;
                EXPECT_EQ(expected, FindEitherByte(bytes.data(), from, end, '\r', '\r'));
            }
        }
        EXPECT_EQ(Length, FindEitherByte(bytes.data(), 0, Length, '\x1a', '\x1a'));
    }
}

} // namespace
} // namespace kestrelx
