/*
 * Strips the byte order mark and turns offsets into line numbers, counting on from the last place
 * asked for.
 */
#include "lint/definitions_text.h"

#include <algorithm>
#include <iterator>

namespace kestrelx {

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    return text;
}

std::size_t TLineCounter::LineAt(std::size_t place) {
    place = std::min(place, Text.size());
    // Line holds the number for Counted, so an earlier place cannot be reached by counting on, and
    // the count restarts from the top.
    if (place < Counted) {
        Counted = 0;
        Line = 1;
    }
    const auto from = Text.begin() + static_cast<std::ptrdiff_t>(Counted);
    const auto to = Text.begin() + static_cast<std::ptrdiff_t>(place);
    Line += static_cast<std::size_t>(std::count(from, to, '\n'));
    Counted = place;
    return Line;
}

} // namespace kestrelx
