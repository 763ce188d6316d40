/*
 * Checks the bytes that a TLineWriter gathers in memory and the error it raises when its stream
 * refuses them.
 */
#include "common/line_writer.h"

#include "common/failures.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrelx {
namespace {

TEST(LineWriter, EndsEveryLineWithCarriageReturnAndLineFeed) {
    TLineWriter output;
    output.WriteLine("first");
    // The bare "\n" passes through Write unchanged; the next WriteLine ends the open line after
    // "b".
    output.Write("a\nb");
    output.WriteLine("");
    output.WriteLine("");
    EXPECT_EQ("first\r\na\nb\r\n\r\n", output.Text());
}

TEST(LineWriter, FailedWriteIsAnInOutFailure) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full here";
    }
    {
        // The block destroys the writer before its stream is closed.
        TLineWriter output(full);
        output.WriteLine("lost");
        EXPECT_THROW(output.Flush(), EInOutError);
    }
    std::fclose(full);
}

} // namespace
} // namespace kestrelx
