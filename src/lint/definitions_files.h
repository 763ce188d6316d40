// The files of one reading of the entity definitions: each is opened for
// reading only, read by the reader of its name's ending, and read once by
// its real path, so that files that include each other, directly or through
// others, and a file named twice are read once. An included file is read
// where its @include stands, inside the reading of the file that includes
// it, so the chains of @include are bounded in depth.
#pragma once

#include "lint/entity_definitions.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kestrelx {

class TDefinitionsFiles {
public:
    explicit TDefinitionsFiles(TEntityDefinitions& definitions) : Definitions(definitions) {}

    // Reads a file named on the command line, and the files it includes.
    void ReadListed(const std::string& fileName);

private:
    enum class TFormat { Fgd, Def };

    // The depth of a file in a chain of @include: a file named on the command
    // line lies at depth 0, a file that it includes at depth 1, and so on.
    // Each depth holds a reading and its file's text at once, so the chain
    // stops at DeepestFile: an @include in a file of that depth, whose file
    // would lie one deeper, is a fault at its line. It is one whether or not
    // its file was read before, so that the fault follows from the text of
    // the chain alone, not from the order of the files named.
    static constexpr std::size_t DeepestFile = 63;

    // Reads the file of an @include, named relative to the folder of the
    // file that includes it, which lies at the given depth.
    void ReadIncluded(const std::string& includingName, std::size_t includingDepth,
                      std::string_view name, std::size_t line);
    void ReadText(const std::string& fileName, std::size_t depth, const std::string& text,
                  TFormat format);
    static bool FormatOf(std::string_view fileName, TFormat& format);
    // True the first time that a file of this real path is met.
    bool FirstVisit(const std::string& fileName);

    TEntityDefinitions& Definitions;
    std::set<std::string> RealPaths;
};

} // namespace kestrelx
