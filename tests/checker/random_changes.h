// Texts changed at random, the same on every run: a few bytes replaced,
// inserted or removed, for tests that two readings of a text agree whatever
// a change breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx::testing {

class TRandomChanges {
public:
    // The bytes that changes bring in, and the seed of the sequence.
    TRandomChanges(std::string_view bytes, std::uint64_t seed) : Bytes(bytes), State(seed) {}

    // The text with one to three bytes changed, none before keepFrom.
    std::string Change(std::string text, std::size_t keepFrom = 0) {
        for (std::uint64_t changes = 1 + Next(3); changes-- > 0;) {
            const std::size_t at = keepFrom + Next(text.size() - keepFrom);
            const char byte = Bytes[Next(Bytes.size())];
            switch (Next(3)) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        return text;
    }

private:
    std::uint64_t Next(std::uint64_t range) {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return (State >> 33) % range;
    }

    std::string Bytes;
    std::uint64_t State;
};

} // namespace kestrelx::testing
