/*
 * Checks, on tables of inputs and expected texts, the functions that make text fit for output:
 * JSON strings, single lines, artifact URIs, normalized paths and columns in code points. Inputs
 * are raw bytes that need not be valid UTF-8, and the JSON and column tests treat broken sequences
 * alike, byte by byte. Where Windows and other platforms read a path differently, a case holds
 * both answers and Expected picks the one for the platform of the build.
 */
#include "diagnostics/text_escapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

// Serves both the JSON strings and the URIs; the expected JSON includes its enclosing quotes.
struct TTextCase {
    std::string Input;
    std::string Expected;
};

TEST(JsonString, EscapesControlBytesAndEveryByteOutsideWellFormedUtf8) {
    const std::vector<TTextCase> cases = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
        {"\t\n\r\x01\x1f", "\"\\u0009\\u000a\\u000d\\u0001\\u001f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x7f~ ", "\"\x7f~ \""},
        // Well-formed sequences of each length, at the edges of their ranges.
        {"\xC2\x80\xC3\xA9\xDF\xBF", "\"\xC2\x80\xC3\xA9\xDF\xBF\""},
        {"\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",
         "\"\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\""},
        {"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         "\"\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\""},
        // Overlong forms.
        {"\xC0\xAF\xC1\xBF", "\"\\u00c0\\u00af\\u00c1\\u00bf\""},
        {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},
        {"\xF0\x8F\xBF\xBF", "\"\\u00f0\\u008f\\u00bf\\u00bf\""},
        // Surrogates.
        {"\xED\xA0\x80\xED\xBF\xBF", "\"\\u00ed\\u00a0\\u0080\\u00ed\\u00bf\\u00bf\""},
        // Above U+10FFFF, and bytes that begin nothing.
        {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
        {"\xF5\x80\x80\x80\xF8\xFF\xFE", "\"\\u00f5\\u0080\\u0080\\u0080\\u00f8\\u00ff\\u00fe\""},
        // Continuation bytes alone, and sequences cut short by a byte or by the end.
        {"\x80\xBF", "\"\\u0080\\u00bf\""},
        {"\xE2\x82x", "\"\\u00e2\\u0082x\""},
        {"\xC3\xC3\xA9", "\"\\u00c3\xC3\xA9\""},
        {"\xF0\x9F\x98", "\"\\u00f0\\u009f\\u0098\""},
        {"a\xC3", "\"a\\u00c3\""},
    };
    for (const TTextCase& test : cases) {
        std::string json;
        AppendJsonString(json, test.Input);
        EXPECT_EQ(test.Expected, json) << test.Input;
    }
}

TEST(OneLine, ShowsControlBytesOtherThanTabAsQuestionMarks) {
    std::string text = "kept ";
    // The length of 13 is given because the text holds a NUL byte, at which a plain literal would
    // end. What the string held before the call must stay in front.
    AppendOnOneLine(text, std::string("a\tb\nc\rd\x01\x1f\x7f\xff\0e", 13));
    EXPECT_EQ("kept a\tb?c?d??\x7f\xff?e", text);
}

// Relative paths keep their "." and ".." segments, while absolute ones are resolved, with ".." at
// the root dropped. A colon in a relative path is encoded because "ab:c.map" would otherwise read
// as a URI with the scheme "ab". Encoding goes by bytes, so a letter of two bytes gives two
// escapes.
TEST(ArtifactUri, PercentEncodesAndMakesFileUrisOfAbsolutePaths) {
    const std::vector<TTextCase> cases = {
        {"a b/c.map", "a%20b/c.map"},
        {"<stdin>", "%3Cstdin%3E"},
        {"./a.map", "./a.map"},
        {"x/../a.map", "x/../a.map"},
        {"Az09-._~/x.MAP", "Az09-._~/x.MAP"},
        {"100%#?.map", "100%25%23%3F.map"},
        {"\xC3\xA9\x01.map", "%C3%A9%01.map"},
        {"ab:c.map", "ab%3Ac.map"},
        {"", ""},
        {"/m/a.map", "file:///m/a.map"},
        {"/m/x/../a.map", "file:///m/a.map"},
        {"//m//a.map", "file:///m/a.map"},
        {"/../a.map", "file:///a.map"},
        {"/m/a:b.map", "file:///m/a%3Ab.map"},
    };
    for (const TTextCase& test : cases) {
        EXPECT_EQ(test.Expected, ArtifactUri(test.Input)) << test.Input;
    }
}

// On Windows "\" separates folders as "/" does; elsewhere it is a byte of a
// file's name, and a URI that turned it into "/" would name another file.
struct TPlatformCase {
    std::string Input;
    std::string OnPosix;
    std::string OnWindows;
};

#ifdef _WIN32
// Returns a reference into the case, which must outlive its use; the loops below keep their cases
// in a vector for that long.
const std::string& Expected(const TPlatformCase& test) {
    return test.OnWindows;
}
#else
const std::string& Expected(const TPlatformCase& test) {
    return test.OnPosix;
}
#endif

TEST(ArtifactUri, TakesABackslashAsThePlatformDoes) {
    const std::vector<TPlatformCase> cases = {
        {"a\\b.map", "a%5Cb.map", "a/b.map"},
        {"maps\\sub\\a.map", "maps%5Csub%5Ca.map", "maps/sub/a.map"},
        {"\\m\\a.map", "%5Cm%5Ca.map", "file:///m/a.map"},
        {"/m\\..\\a.map", "file:///m%5C..%5Ca.map", "file:///a.map"},
        {"C:\\m\\a.map", "C%3A%5Cm%5Ca.map", "file:///C:/m/a.map"},
    };
    for (const TPlatformCase& test : cases) {
        EXPECT_EQ(Expected(test), ArtifactUri(test.Input)) << test.Input;
    }
}

// With drives, the colon after the letter stays unencoded and the letter keeps its case. A path
// relative to a drive's current folder, such as "C:a.map", is placed below the drive's root.
// Elsewhere "C:" is the start of an ordinary relative name, so its "." segment stays and its colon
// is encoded.
TEST(ArtifactUri, TakesADriveAsThePlatformDoes) {
    const std::vector<TPlatformCase> cases = {
        {"c:/m/./a b.map", "c%3A/m/./a%20b.map", "file:///c:/m/a%20b.map"},
        {"C:a.map", "C%3Aa.map", "file:///C:/a.map"},
        {"C:../x/a.map", "C%3A../x/a.map", "file:///C:/x/a.map"},
        {"C:", "C%3A", "file:///C:/"},
    };
    for (const TPlatformCase& test : cases) {
        EXPECT_EQ(Expected(test), ArtifactUri(test.Input)) << test.Input;
    }
}

// Without drives "C:" is a folder name that ".." cancels, so "C:/.." leaves "."; with drives it is
// a root that ".." cannot leave. "C:../a" stays whole on both, unlike in a URI: it is either a
// folder named "C:.." or a step up from a current folder that the path does not tell.
TEST(LexicallyNormalPath, ResolvesDotSegmentsBelowADrive) {
    const std::vector<TPlatformCase> separated = {
        {"C:/m/../a", "C:/a", "C:/a"},   {"C:/..", ".", "C:/"},
        {"C:/m/x/../../..", ".", "C:/"}, {"C:/a/", "C:/a/", "C:/a/"},
        {"C:../a", "C:../a", "C:../a"},  {"C:a/../b", "b", "C:b"},
        {"C:\\..", "C:\\..", "C:/"},     {"C:\\a\\", "C:\\a\\", "C:/a/"},
    };
    for (const TPlatformCase& test : separated) {
        EXPECT_EQ(Expected(test), LexicallyNormalPath(test.Input)) << test.Input;
    }
}

// The standard library supplies the expected result, so the cases with "\" need no answer per
// platform. A trailing separator is part of the comparison: "/a/b/.." gives "/a/", not "/a".
TEST(LexicallyNormalPath, ResolvesRootedPathsAsTheStandardLibraryDoes) {
    const std::vector<std::string> paths = {
        "/",
        "/a",
        "/a/",
        "/a/.",
        "/a/..",
        "/a/../..",
        "/../a",
        "/a//b",
        "/a/./b/",
        "/a/b/../../c",
        "/a/b/..",
        "/.",
        "/./",
        "/a/b/../.",
        "/..",
        "/a/.../b",
        "/a/..b/.c",
        "/a/b/c/../../d/./e/..",
        "/m/x/../a.map",
        "/a/../../b/",
        "/a/./../b",
        // A "\" separates folders only where the platform says so.
        "/a\\..\\b",
        "/a\\b/..",
        "/a/b\\..\\../c",
        "/a\\.\\",
    };
    for (const std::string& path : paths) {
        EXPECT_EQ(std::filesystem::path(path).lexically_normal().generic_string(),
                  LexicallyNormalPath(path))
            << path;
    }
}

// Columns count from 1 on both sides. In the line of two three-byte signs and "(", the bracket at
// byte 7 is in column 3. Bytes past the line's end count one each: after one two-byte letter, byte
// 3 is column 2 and byte 5 is column 4.
TEST(CodePointColumn, CountsEachWellFormedSequenceAndEachOtherByteAsOne) {
    struct TCase {
        std::string Line;
        std::int64_t ByteColumn;
        std::int64_t Expected;
    };
    const std::vector<TCase> cases = {
        {"abc", 3, 3},
        {"abc", 1, 1},
        {"", 1, 1},
        {"\xC3\xA9 x", 4, 3},
        {"\xF0\x9F\x98\x80x", 5, 2},
        {"\xE2\x82\xAC\xE2\x82\xAC(", 7, 3},
        {"\xFF\xFE x", 4, 4},
        {"\xE2\x82x", 3, 3},
        {"\xED\xA0\x80x", 4, 4},
        // The end of the input stands one past the line's last byte.
        {"\xC3\xA9", 3, 2},
        // Bytes that the line does not hold (a line too long to gather).
        {"", 7, 7},
        {"\xC3\xA9", 5, 4},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(test.Expected, CodePointColumn(test.Line, test.ByteColumn))
            << test.Line << " at " << test.ByteColumn;
    }
}

} // namespace
} // namespace kestrelx
