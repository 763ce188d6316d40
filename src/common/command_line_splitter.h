// The cutting of one command-line string into the program's name and its
// parameters, for a platform that hands the command line over whole instead
// of as a list of words. Its rules are the program's own, not those of any C
// runtime: a backslash means nothing, and quotes only join characters.
#pragma once

#include "common/platform.h"

#include <string_view>

namespace kestrelx {

// Characters of codes 1 to 32 separate words and a run of them is one
// separator; a double quote opens a stretch, ended by the next one or by the
// end of the string, whose characters all belong to the word; stretches with
// no separator between them form one word; a pair of quotes where a word
// would begin stands for nothing. The first word is the program's name; the
// others are the parameters, where the empty word that a lone quote at the
// very end gives is none. A NUL byte ends the string. A word is kept whole
// however long it is.
TProgramParameters SplitCommandLine(std::string_view commandLine);

} // namespace kestrelx
