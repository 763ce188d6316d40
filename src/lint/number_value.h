// The value of a number of the map, as the plane rules of a brush compute
// with it: the same value on every platform, whichever dialect wrote it.
#pragma once

#include <string_view>

namespace kestrelx {

// The value of a text that is a number by the rules of either dialect.
// Integer text is its whole value, "$" text its hexadecimal value (0 to
// 4294967295), decimal text the nearest binary64 value. A decimal beyond the
// largest finite value is infinity, and one below the smallest nonzero value
// is zero, each with the text's sign. Any other text is NaN, which no plane
// rule judges.
double NumberValue(std::string_view text);

} // namespace kestrelx
