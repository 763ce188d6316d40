#include "catalogue/wad_entry_checker.h"

#include "common/line_writer.h"

namespace kestrelx {

TWadEntryChecker::TWadEntryChecker(bool silent, TLineWriter& output)
    : Silent(silent), Output(output) {}

TWadEntryChecker::~TWadEntryChecker() = default;

void TWadEntryChecker::AddWadFile(std::string_view) {}

bool TWadEntryChecker::IsTextureKnown(std::string_view name) {
    return Names.Add(name) > 0;
}

std::string TWadEntryChecker::ListTextures() const {
    std::string text;
    Names.AppendInOrder(text);
    return text;
}

} // namespace kestrelx
