// The random numbers of the benchmark data. A generator of its own, rather
// than a standard engine and distribution, so that the same seed makes the
// same map byte for byte with every compiler and library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelx::bench {

class TBenchRandom {
public:
    explicit TBenchRandom(std::uint64_t seed) : State(seed) {}

    std::uint64_t Next() {
        // The SplitMix64 step: cheap, and good enough for picking map pieces.
        State += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = State;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A number from 0 to bound - 1; bound is at least 1.
    std::uint32_t Below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }

    // A number from low to high, both included.
    std::int32_t Between(std::int32_t low, std::int32_t high) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
        return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + Below(span));
    }

    // True once in every `times` calls on average.
    bool OneIn(std::uint32_t times) { return Below(times) == 0; }

    template <typename T> const T& Pick(const std::vector<T>& items) {
        return items[Below(static_cast<std::uint32_t>(items.size()))];
    }

    template <typename T, std::size_t N> const T& Pick(const T (&items)[N]) {
        return items[Below(static_cast<std::uint32_t>(N))];
    }

    template <typename T> void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const std::size_t j = Below(static_cast<std::uint32_t>(i));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    std::uint64_t State;
};

} // namespace kestrelx::bench
