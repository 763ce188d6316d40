// Where a rendering of the tool command line writes a map's text: standard
// output in the end, possibly after the maps before it are complete.
#pragma once

#include <string_view>

namespace kestrelx {

class TTextOutput {
public:
    virtual ~TTextOutput() = default;
    virtual void Write(std::string_view text) = 0;
    // Writes one item of a list that runs across the maps of a run (the
    // results of a SARIF log): the output puts the separator "," before
    // every item but the run's first.
    virtual void WriteListItem(std::string_view text) = 0;
};

} // namespace kestrelx
