#include "diagnostics/text_escapes.h"

#include <vector>

namespace kestrelx {

namespace {

constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char FirstMultiByte = 0x80;
constexpr char ShownControlByte = '?';
constexpr std::string_view HexDigitsLower = "0123456789abcdef";
constexpr std::string_view HexDigitsUpper = "0123456789ABCDEF";
constexpr std::string_view FileScheme = "file://";

// On Windows "\" separates folders as "/" does, and "C:" names a drive;
// elsewhere both are bytes of a file's name like any other, which a URI
// keeps (as %5C and %3A) so that it names the same file.
#ifdef _WIN32
constexpr bool WindowsPaths = true;
#else
constexpr bool WindowsPaths = false;
#endif

// What the first byte of a multi-byte sequence allows: the length of the
// sequence and the range of its second byte, which rules out the overlong
// forms (E0, F0), the surrogates (ED) and what lies above U+10FFFF (F4).
struct TLeadByteRule {
    std::size_t Length = 0;
    unsigned char SecondLow = 0x80;
    unsigned char SecondHigh = 0xBF;
};

// E0 and ED are tested before the wider range E1 to EF; ED lies inside that range and would
// otherwise get the full second byte range, letting surrogates through.
TLeadByteRule LeadByteRule(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    // Length 0 marks a byte that cannot begin a multi-byte sequence: a continuation byte, C0, C1,
    // or F5 and above.
    return {};
}

bool IsContinuationByte(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

void AppendEscapedByte(std::string& target, unsigned char byte) {
    target += "\\u00";
    target += HexDigitsLower[byte >> 4];
    target += HexDigitsLower[byte & 0x0F];
}

bool IsLetter(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool StartsWithDrive(std::string_view path) {
    return WindowsPaths && path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

// "/" counts as unreserved so that the separators of a path survive. ":" does not, so a relative
// name with a colon cannot be read as a URI with a scheme.
bool IsUnreservedInPath(char byte) {
    return IsLetter(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
           byte == '_' || byte == '~' || byte == '/';
}

bool IsFolderSeparator(char byte) {
    return byte == '/' || (WindowsPaths && byte == '\\');
}

std::string WithForwardSlashes(std::string_view path) {
    std::string result(path);
    for (char& byte : result) {
        if (IsFolderSeparator(byte)) {
            byte = '/';
        }
    }
    return result;
}

// The segments of a path below its root with "." and ".." resolved, and
// whether the path ends in a folder: after a "/", a "." or a ".." that took
// a segment away.
struct TResolvedSegments {
    std::vector<std::string_view> Kept;
    bool EndsInFolder = false;
};

// A ".." takes away the segment before it, unless that is itself a kept "..". In a path without a
// root, "../../a" therefore keeps both, while "a/../b" leaves "b".
void ResolveSegment(TResolvedSegments& resolved, std::string_view segment, bool rooted) {
    if (segment == ".") {
        resolved.EndsInFolder = true;
    } else if (segment != "..") {
        resolved.Kept.push_back(segment);
        resolved.EndsInFolder = false;
    } else if (!resolved.Kept.empty() && resolved.Kept.back() != "..") {
        resolved.Kept.pop_back();
        resolved.EndsInFolder = true;
    } else if (rooted) {
        // Nothing lies above the root: its ".." stays at the root.
        resolved.EndsInFolder = true;
    } else {
        resolved.Kept.push_back(segment);
        resolved.EndsInFolder = false;
    }
}

TResolvedSegments ResolvedSegments(std::string_view below, bool rooted) {
    TResolvedSegments resolved;
    std::size_t begin = 0;
    while (begin < below.size()) {
        std::size_t end = below.find('/', begin);
        if (end == std::string_view::npos) {
            end = below.size();
        }
        // A doubled separator is one: its empty segment is passed over.
        if (end > begin) {
            ResolveSegment(resolved, below.substr(begin, end - begin), rooted);
        }
        // Steps over the separator. When the last segment had none, this lands one past the end
        // and the loop stops.
        begin = end + 1;
    }
    // The loop passes over empty segments and so never sees a final "/", which is noted here.
    if (!below.empty() && below.back() == '/') {
        resolved.EndsInFolder = true;
    }
    return resolved;
}

} // namespace

// Returns 0 for a byte that begins no well-formed sequence, including one cut off by the end of
// the text. The caller has to pass a position inside the text, and to step on by itself after a 0.
std::size_t WellFormedSequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < FirstMultiByte) {
        return 1;
    }
    const TLeadByteRule rule = LeadByteRule(lead);
    if (rule.Length == 0 || text.size() - at < rule.Length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < rule.SecondLow || second > rule.SecondHigh) {
        return 0;
    }
    for (std::size_t next = 2; next < rule.Length; ++next) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[at + next]))) {
            return 0;
        }
    }
    return rule.Length;
}

// Replaces byte for byte, so the length and every byte column stay as they were, and a caret
// placed by column still fits. Tabs are kept.
void AppendOnOneLine(std::string& target, std::string_view text) {
    for (const char byte : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // all show as "?".
        const bool control = static_cast<unsigned char>(byte) < FirstPrintable && byte != '\t';
        target += control ? ShownControlByte : byte;
    }
}

void AppendJsonString(std::string& target, std::string_view text) {
    target += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '"' || byte == '\\') {
            target += '\\';
            target += static_cast<char>(byte);
            ++at;
        } else if (byte < FirstPrintable) {
            AppendEscapedByte(target, byte);
            ++at;
        } else if (const std::size_t length = WellFormedSequenceLength(text, at); length > 0) {
            target.append(text.substr(at, length));
            at += length;
        } else {
            AppendEscapedByte(target, byte);
            ++at;
        }
    }
    target += '"';
}

bool IsAbsolutePath(std::string_view path) {
    return (!path.empty() && IsFolderSeparator(path[0])) || StartsWithDrive(path);
}

std::string LexicallyNormalPath(std::string_view path) {
    const std::string slashed = WithForwardSlashes(path);
    const std::string_view text = slashed;
    const std::size_t driveEnd = StartsWithDrive(text) ? 2 : 0;
    const bool rooted = driveEnd < text.size() && text[driveEnd] == '/';
    std::string result(text.substr(0, driveEnd));
    if (rooted) {
        result += '/';
    }
    const TResolvedSegments resolved =
        ResolvedSegments(text.substr(driveEnd + (rooted ? 1 : 0)), rooted);
    for (std::size_t segment = 0; segment < resolved.Kept.size(); ++segment) {
        if (segment > 0) {
            result += '/';
        }
        result.append(resolved.Kept[segment]);
    }
    if (resolved.EndsInFolder && !resolved.Kept.empty() && resolved.Kept.back() != "..") {
        result += '/';
    }
    // GCC 12 at -O3 takes an assignment of "." here for an overlapping copy.
    return result.empty() ? std::string(1, '.') : result;
}

void AppendPercentEncoded(std::string& target, std::string_view path) {
    for (const char byte : path) {
        if (IsUnreservedInPath(byte)) {
            target += byte;
        } else {
            // The value has to be unsigned, since it is shifted to index the digits.
            const auto value = static_cast<unsigned char>(byte);
            target += '%';
            target += HexDigitsUpper[value >> 4];
            target += HexDigitsUpper[value & 0x0F];
        }
    }
}

std::string ArtifactUri(std::string_view path) {
    if (!IsAbsolutePath(path)) {
        std::string uri;
        AppendPercentEncoded(uri, WithForwardSlashes(path));
        return uri;
    }
    std::string rooted = WithForwardSlashes(path);
    // Done before normalising, so that ".." cannot climb above the drive. "C:maps\a b.map" becomes
    // "C:/maps/a b.map", and what follows the drive is then encoded as "/maps/a%20b.map".
    if (StartsWithDrive(rooted) && (rooted.size() == 2 || rooted[2] != '/')) {
        // A file URI cannot say "the current folder of drive C:": the path is
        // taken from the drive's root, so that it still names a file there.
        rooted.insert(2, 1, '/');
    }
    const std::string normal = LexicallyNormalPath(rooted);
    std::string uri(FileScheme);
    std::string_view rest = normal;
    if (StartsWithDrive(rest)) {
        // A file URI's path begins with "/", and the drive's ":" is its own.
        uri += '/';
        uri.append(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    AppendPercentEncoded(uri, rest);
    return uri;
}

// Counts the characters before the token and adds 1. A malformed byte counts as one character, so
// the loop always moves on.
std::int64_t CodePointColumn(std::string_view line, std::int64_t byteColumn) {
    if (byteColumn <= 1) {
        return 1;
    }
    const auto before = static_cast<std::size_t>(byteColumn - 1);
    const std::string_view held = line.substr(0, before);
    std::int64_t codePoints = 0;
    std::size_t at = 0;
    while (at < held.size()) {
        const std::size_t length = WellFormedSequenceLength(held, at);
        at += length > 0 ? length : 1;
        ++codePoints;
    }
    // Where the line is shorter than the column asks, each byte it lacks counts as one character.
    // With an empty line and byte column 5, that is 0 + 4 + 1 = 5.
    return codePoints + static_cast<std::int64_t>(before - held.size()) + 1;
}

} // namespace kestrelx
