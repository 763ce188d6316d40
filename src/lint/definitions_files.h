// The files of one reading of the entity definitions: each is opened for
// reading only, read by the reader of its name's ending, and read once by
// its real path, so that files that include each other, directly or through
// others, and a file named twice are read once.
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

    // Reads the file of an @include, named relative to the folder of the
    // file that includes it.
    void ReadIncluded(const std::string& includingName, std::string_view name, std::size_t line);
    void ReadText(const std::string& fileName, const std::string& text, TFormat format);
    static bool FormatOf(std::string_view fileName, TFormat& format);
    // True the first time that a file of this real path is met.
    bool FirstVisit(const std::string& fileName);

    TEntityDefinitions& Definitions;
    std::set<std::string> RealPaths;
};

} // namespace kestrelx
