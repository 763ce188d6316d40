#include "reading/nibble_classes.h"

#include "reading/byte_classes.h"

#include <gtest/gtest.h>

namespace kestrelx {
namespace {

// The classes of a byte as a kernel finds them with the tables: a shuffle of
// the table of low halves, which gives 0 for a byte from 0x80 on, and of the
// table of high halves, in common.
unsigned ShuffledClassesOf(unsigned byte) {
    constexpr unsigned ShuffleZeroes = 0x80;
    constexpr TNibbleTable<16> Low = LowNibbleTable<16>();
    constexpr TNibbleTable<16> High = HighNibbleTable<16>();
    const unsigned low = (byte & ShuffleZeroes) != 0 ? 0U : Low.Bytes[byte % 16];
    return low & High.Bytes[byte >> 4];
}

// Every byte value is of a class of bytes by the nibble tables just when it
// is by ByteClasses: the vector kernels read the classes that the scan reads.
// The line feeds, and the NULs among the double quotes, slashes and NULs,
// are found by compares instead.
TEST(NibbleClasses, ClassifyEveryByteAsTheTableOfByteClasses) {
    for (const TByteClassBit byteClass : {BlankByte, QuoteSlashOrNulByte, CarriageReturnByte,
                                          DigitByte, SignByte, PointByte, NumberTextByte}) {
        const unsigned nibbleBits = NibbleBitsOf(byteClass);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const bool byCompare = byteClass == QuoteSlashOrNulByte && byte == 0;
            const bool expected =
                IsOfByteClass(static_cast<unsigned char>(byte), byteClass) && !byCompare;
            EXPECT_EQ(expected, (ShuffledClassesOf(byte) & nibbleBits) != 0)
                << "byte " << byte << ", class " << byteClass;
        }
    }
}

} // namespace
} // namespace kestrelx
