// Number formatting shared by the diagnostics and the summary.
#pragma once

#include <cstdint>
#include <string>

namespace kestrelx {

// The decimal text of a number, padded on the left with spaces to a field of
// the given width; a wider number is written in full.
inline std::string RightAligned(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), ' ');
    }
    return digits;
}

} // namespace kestrelx
