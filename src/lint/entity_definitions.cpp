/*
 * Fills the table of classes from the listed files and answers lookups by name; the readers call
 * back into Define while Read runs.
 */
#include "lint/entity_definitions.h"

#include "lint/definitions_files.h"

namespace kestrelx {

namespace {

constexpr std::string_view GroupClass = "func_group";

} // namespace

TEntityDefinitions TEntityDefinitions::Read(const std::vector<std::string>& fileNames) {
    TEntityDefinitions definitions;
    // One object serves the whole list, so a file included by the first name is not read again for
    // the second.
    TDefinitionsFiles files(definitions);
    for (const std::string& fileName : fileNames) {
        files.ReadListed(fileName);
    }
    return definitions;
}

std::optional<TClassKind> TEntityDefinitions::KindOf(std::string_view className) const {
    if (className == GroupClass) {
        return TClassKind::Solid;
    }
    // The map's transparent comparison allows lookup by view, without building a string.
    const auto found = Classes.find(className);
    if (found == Classes.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TEntityDefinitions::Define(std::string_view className, TClassKind kind) {
    const auto found = Classes.find(className);
    if (found == Classes.end()) {
        Classes.emplace(className, kind);
    } else {
        found->second = kind;
    }
}

} // namespace kestrelx
