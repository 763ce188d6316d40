#include "common/command_line_splitter.h"

#include <string>
#include <utility>

namespace kestrelx {

namespace {

constexpr unsigned char LowestSeparator = 1;
constexpr unsigned char HighestSeparator = 32;
constexpr char Quote = '"';
constexpr std::string_view QuotePair = "\"\"";

// Space, tab and every other control character; bytes of 128 and above are
// letters of some code page and belong to words.
bool IsSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code >= LowestSeparator && code <= HighestSeparator;
}

// The position where the next word begins, or the end of the string.
std::size_t SkipToWord(std::string_view text, std::size_t pos) {
    for (;;) {
        while (pos < text.size() && IsSeparator(text[pos])) {
            ++pos;
        }
        if (text.substr(pos, QuotePair.size()) != QuotePair) {
            return pos;
        }
        pos += QuotePair.size();
    }
}

// Reads the word that begins at pos and moves pos past it.
std::string ReadWord(std::string_view text, std::size_t& pos) {
    std::string word;
    while (pos < text.size() && !IsSeparator(text[pos])) {
        if (text[pos] != Quote) {
            word += text[pos++];
            continue;
        }
        const std::size_t close = text.find(Quote, pos + 1);
        const std::size_t stretchEnd = close == std::string_view::npos ? text.size() : close;
        word.append(text.substr(pos + 1, stretchEnd - pos - 1));
        pos = close == std::string_view::npos ? text.size() : close + 1;
    }
    return word;
}

} // namespace

TProgramParameters SplitCommandLine(std::string_view commandLine) {
    const std::string_view text = commandLine.substr(0, commandLine.find('\0'));
    TProgramParameters result;
    std::size_t pos = SkipToWord(text, 0);
    result.ProgramPath = ReadWord(text, pos);
    for (pos = SkipToWord(text, pos); pos < text.size(); pos = SkipToWord(text, pos)) {
        std::string word = ReadWord(text, pos);
        if (!word.empty()) {
            result.Parameters.push_back(std::move(word));
        }
    }
    return result;
}

} // namespace kestrelx
