// Random numbers and texts changed at random, the same on every run, for the
// tests that two readings (two kernels, or reads of two sizes) agree whatever a
// change breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx::testing {

class TRandomNumbers {
public:
    explicit TRandomNumbers(std::uint64_t seed) : State(seed) {}

    // A number below the range, which must not be 0.
    std::uint64_t Next(std::uint64_t range) {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return (State >> 33) % range;
    }
    // One of the bytes.
    char Pick(std::string_view bytes) { return bytes[Next(bytes.size())]; }

private:
    std::uint64_t State;
};

class TRandomChanges {
public:
    // The bytes that changes bring in, and the seed of the sequence.
    TRandomChanges(std::string_view bytes, std::uint64_t seed) : Bytes(bytes), Random(seed) {}

    // The text with one to three bytes changed, none before keepFrom.
    std::string Change(std::string text, std::size_t keepFrom = 0) {
        for (std::uint64_t changes = 1 + Random.Next(3); changes-- > 0;) {
            const std::size_t at = keepFrom + Random.Next(text.size() - keepFrom);
            const char byte = Random.Pick(Bytes);
            switch (Random.Next(3)) {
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
    std::string Bytes;
    TRandomNumbers Random;
};

} // namespace kestrelx::testing
