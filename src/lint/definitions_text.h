// What the FGD and the DEF files of the entity definitions share: their white
// space, the byte order mark that editors on Windows write, and the line of a
// place in the text.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrelx {

// Space, tab, CR, LF, VT and FF.
inline bool IsDefinitionsBlank(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// The text without the UTF-8 byte order mark at its start, if it has one. The
// mark holds no line end, so lines are counted in what is left as in the file.
std::string_view WithoutByteOrderMark(std::string_view text);

// The line of a place in a text, lines counted at LF from 1. Places asked for
// in increasing order cost one pass over the text in all, so that a file of
// many includes or definitions is read in linear time.
class TLineCounter {
public:
    explicit TLineCounter(std::string_view text) : Text(text) {}
    std::size_t LineAt(std::size_t place);

private:
    std::string_view Text;
    std::size_t Counted = 0;
    std::size_t Line = 1;
};

} // namespace kestrelx
