// The two fixed screens: help (/?) and about (/A).
#pragma once

#include <string_view>

namespace kestrelx {

class TLineWriter;

// The second line of the usage error, and a line of the help screen.
inline constexpr std::string_view FormatLine =
    "Format:   KESTRELX [ [ [/S|/I] [/V] [/T] [mapfile] ] |/A|/?|/C wadfile ] ";

void PrintHelp(TLineWriter& output);
void PrintAbout(TLineWriter& output);

} // namespace kestrelx
