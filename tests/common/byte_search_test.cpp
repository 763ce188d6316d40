#include "common/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kestrelx {
namespace {

// Every length up to a few blocks, at every place of the wanted byte and
// without it, each run ending where its memory ends (so that a sanitizer
// sees a read beyond it), against the C library's memchr. The other bytes
// hold the wanted byte's neighbours and values above 127, and the wanted
// byte stands twice where it can, to show that the first one is found.
TEST(FindByte, FindsWhatMemchrFinds) {
    constexpr std::size_t LongestRun = 3 * 64 + 17;
    for (const char byte : {'\x1a', '\0', '\xff', '\x80', 'a'}) {
        for (std::size_t count = 0; count <= LongestRun; ++count) {
            for (std::size_t place = 0; place <= count; ++place) {
                const auto run = std::make_unique<char[]>(count + 1);
                char* bytes = run.get() + 1; // not aligned to a vector
                for (std::size_t at = 0; at < count; ++at) {
                    bytes[at] = static_cast<char>(byte + 1 + static_cast<char>(at % 3) * 64);
                }
                if (place < count) {
                    bytes[place] = byte;
                    bytes[count - 1] = byte;
                }
                ASSERT_EQ(std::memchr(bytes, static_cast<unsigned char>(byte), count),
                          FindByte(bytes, count, byte))
                    << "byte " << int{byte} << ", count " << count << ", place " << place;
            }
        }
    }
}

} // namespace
} // namespace kestrelx
