// The tests that a token is one of the map's numbers.
#pragma once

#include <string_view>

namespace kestrelx {

// True for the whole numbers of the map: an optional sign and decimal digits
// within 32 bits (but not -2147483648), or "$" and hexadecimal digits up to
// FFFFFFFF, after any leading spaces.
bool IsIntegerText(std::string_view text);

// The quick test that IsIntegerText makes first: true for a decimal of at
// most eight characters, which no limit can reject; false for every other
// text. Public for the test that compares it with the full reading.
bool IsShortDecimal(std::string_view text);

// True for the decimal numbers that today's editors write: an optional sign,
// decimal digits with at most one "." among them (at least one digit in all),
// then perhaps an exponent ("e" or "E", an optional sign and digits). No range
// limit. Modern maps accept them wherever a whole number stands.
bool IsDecimalText(std::string_view text);

} // namespace kestrelx
