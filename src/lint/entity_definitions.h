// The entity classes that a game or mod defines, read from the FGD and DEF
// files that editors read for it: which class names exist, and whether each
// is a point class (placed at a point, without brushes) or a solid class
// (made of brushes).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx {

enum class TClassKind { Point, Solid };

class TEntityDefinitions {
public:
    // Reads the files in the order given, an included file where its
    // @include stands, each file once however often it is named or
    // included. A fault raises EDefinitionsError.
    static TEntityDefinitions Read(const std::vector<std::string>& fileNames);

    // The kind of a class, its name compared byte for byte; none for a name
    // that no file defines. func_group is always a solid class: editors
    // write it for groups and layers, whatever the game's files say.
    std::optional<TClassKind> KindOf(std::string_view className) const;

    // Defines a class; a later definition of the same name replaces the
    // earlier one.
    void Define(std::string_view className, TClassKind kind);

private:
    std::map<std::string, TClassKind, std::less<>> Classes;
};

} // namespace kestrelx
