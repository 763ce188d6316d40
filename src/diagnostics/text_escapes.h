// The byte rules that the renderings of the tool command line share: a
// diagnostic of the gnu format stays on one line whatever bytes its map holds,
// a JSON string is well-formed UTF-8 whatever bytes it carries, and a path of
// a SARIF log is a URI with its columns counted in code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx {

// The length of the well-formed UTF-8 sequence that begins at text[at]: 1 to
// 4, or 0 when none begins there (a continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF, a sequence cut short).
std::size_t WellFormedSequenceLength(std::string_view text, std::size_t at);

// Appends the text with every byte below 0x20 other than tab written as "?",
// so that no byte of a map can break a line of output.
void AppendOnOneLine(std::string& target, std::string_view text);

// Appends the text as a JSON string, quotes included: '"' and '\' escaped,
// the other bytes below 0x20 and every byte that is not part of a well-formed
// UTF-8 sequence as \u00xx of its own value.
void AppendJsonString(std::string& target, std::string_view text);

// The folders of a path are separated by "/", and on Windows by "\" too;
// elsewhere a "\" is a byte of a file's name.

// True for a path that names a file from a root: its first byte a separator,
// or a letter and ":" first (a Windows drive), on every platform.
bool IsAbsolutePath(std::string_view path);

// An absolute path with "/" separators and its "." and ".." segments resolved
// by their text alone, as std::filesystem::path::lexically_normal resolves
// them: doubled separators become one, ".." above the root is dropped, a path
// that ends in a folder keeps its "/". A drive's path is resolved as on
// Windows, on every platform.
std::string LexicallyNormalPath(std::string_view path);

// Appends the path with every byte other than A-Z a-z 0-9 - . _ ~ / written as
// %XX of its value.
void AppendPercentEncoded(std::string& target, std::string_view path);

// The URI of a map's path in a SARIF log: its separators written "/", then
// percent-encoded (a "\" of a file's name as %5C);
// an absolute path as a file URI of its lexically normal form, a drive's ":"
// kept (a drive without a root folder, "C:a.map", taken from its root).
std::string ArtifactUri(std::string_view path);

// The 1-based column, counted in code points, of the byte at the 1-based byte
// column of a line: each well-formed UTF-8 sequence before it counts one, and
// so does each other byte. Bytes that the line does not hold count one each.
std::int64_t CodePointColumn(std::string_view line, std::int64_t byteColumn);

} // namespace kestrelx
