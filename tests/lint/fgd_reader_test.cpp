/*
 * Runs TFgdReader over short texts and checks what it hands out by its three ways: class kinds put
 * into a TEntityDefinitions, a callback for each @include, and an EDefinitionsError at the first
 * fault. ReadFgd gathers all three in one TRead, so a test makes a single call and looks at the
 * part it is about. No files are opened here: an include is only noted, with its line and with
 * what had been defined by then.
 */
#include "lint/fgd_reader.h"

#include "lint/definitions_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrelx {
namespace {

using TKinds = std::vector<std::pair<std::string, std::optional<TClassKind>>>;

// One call of the include callback, as the reader made it.
struct TInclude {
    std::string Name;
    std::size_t Line;
    // Whether the class "before" was defined when the include was read.
    bool AfterBefore;
    // Compares the name, the line and the flag, so that whole lists of includes can be checked
    // with one EXPECT_EQ.
    bool operator==(const TInclude&) const = default;
};

// Fault is empty when the text was read to its end. Definitions and Includes keep what was
// gathered before a fault.
struct TRead {
    TEntityDefinitions Definitions;
    std::vector<TInclude> Includes;
    std::string Fault;
};

TRead ReadFgd(const std::string& text) {
    TRead read;
    // The reader fills read.Definitions while the callback looks into the same object, so both
    // work on this one local until Read is done.
    TFgdReader reader(
        text, "t.fgd", read.Definitions, [&read](std::string_view name, std::size_t line) {
            // The name is copied because the text may be a temporary of the caller, gone once
            // ReadFgd returns. KindOf is asked during the call, since afterwards it could not tell
            // whether "before" came earlier or later than the include.
            read.Includes.push_back(
                TInclude{std::string(name), line, read.Definitions.KindOf("before").has_value()});
        });
    try {
        reader.Read();
    } catch (const EDefinitionsError& fault) {
        read.Fault = fault.Message();
    }
    return read;
}

constexpr auto Point = TClassKind::Point;
constexpr auto Solid = TClassKind::Solid;

// Kinds lists the names to look up, with nullopt for a name that must not be defined.
struct TTextCase {
    const char* What;
    std::string Text;
    TKinds Kinds;
};

// Only @SolidClass gives Solid. The point, NPC, key frame, move and filter classes give Point, and
// a base class or another kind of definition gives nothing. Several cases put a lone bracket or
// parenthesis into a string or comment and then define one more class: that class is found only if
// the construct before it was closed at the right place.
TEST(FgdReader, DefinesTheClassesOfEachKind) {
    const std::vector<TTextCase> cases = {
        {"every kind of class",
         "@SolidClass = worldspawn : \"World\" []\n@PointClass = light []\n"
         "@NPCClass = monster []\n@KeyFrameClass = key []\n@MoveClass = mover []\n"
         "@FilterClass = filter []\n@BaseClass = Targetname []",
         {{"worldspawn", Solid},
          {"light", Point},
          {"monster", Point},
          {"key", Point},
          {"mover", Point},
          {"filter", Point},
          {"Targetname", std::nullopt}}},
        {"kinds without regard to case, names with it",
         "@solidclass = a []\n@POINTCLASS = b []\n@bAsEcLaSs = c []",
         {{"a", Solid}, {"b", Point}, {"c", std::nullopt}, {"B", std::nullopt}}},
        {"attributes with and without arguments",
         "@PointClass base(Targetname, Target) size(-8 -8 -8, 8 8 8) color(255 0 0)\n"
         "  model({ \"path\": \":progs/x.mdl\", \"skin\": 1 }) studio(\"models/(odd.mdl\")\n"
         "  halfgridsnap iconsprite (\"sprites/s.spr\") = thing : \"A thing\" [ ]",
         {{"thing", Point}}},
        {"parentheses and braces nest in an argument; a stray closer is text",
         "@PointClass model({{ spawnflags & 1 -> { \"path\": \"a)}\" }, \"b\" }}) "
         "flags(a } b) = x []",
         {{"x", Point}}},
        {"nested brackets, strings and comments in a body",
         "@SolidClass = door : \"Door\" [\n spawnflags(flags) = [ 1 : \"Starts [open\" : 0 ]\n"
         " sounds(choices) : \"Sound ] here\" : 0 = [ 0 : \"None\" 1 : \"Stone\" ]\n"
         " // a comment with ] and [\n]\n@PointClass = after []",
         {{"door", Solid}, {"after", Point}}},
        {"strings across lines, descriptions joined by +",
         "@PointClass = a : \"one\nline two [\" + \n \"three\" + \"four\" [\n]",
         {{"a", Point}}},
        {"comments wherever white space may stand",
         "// head\n@PointClass // kind\n base(X) // attribute\n = // name next\n b // name\n"
         " : \"d\" // body next\n [ ] // end\n@PointClass = c [] // no line end",
         {{"b", Point}, {"c", Point}}},
        {"every kind of white space", "@PointClass\v=\fa\r\n\t[]", {{"a", Point}}},
        {"the class name ends at white space or ':' only",
         "@PointClass = a:\"d\"[]\n@PointClass = b-c.d(e) []",
         {{"a", Point}, {"b-c.d(e)", Point}}},
        {"other kinds passed over, with a body or up to the next @",
         "@mapsize(-16384, 16384)\n@MaterialExclusion\n[\n \"tools\" \"[\" \n]\n"
         "@AutoVisGroup = \"Brushes\" [ \"Triggers\" [ \"trigger_once\" ] ]\n"
         "@Version 3 \"an @ in a string\" // and @ in a comment\n@PointClass = kept []",
         {{"kept", Point}, {"trigger_once", std::nullopt}, {"Brushes", std::nullopt}}},
        {"the last definition read wins; a base class defines none",
         "@PointClass = x []\n@SolidClass = x []\n@SolidClass = y []\n@BaseClass = y []",
         {{"x", Solid}, {"y", Solid}}},
        {"a byte order mark at the start", "\xEF\xBB\xBF@PointClass = a []", {{"a", Point}}},
        {"no definitions at all", " \n// only a comment\n", {{"a", std::nullopt}}},
    };
    for (const TTextCase& test : cases) {
        // Each case gets its own definitions. The name "a" is used by many of them, and the last
        // one expects it to be unknown.
        const TRead read = ReadFgd(test.Text);
        EXPECT_EQ("", read.Fault) << test.What;
        for (const auto& [name, kind] : test.Kinds) {
            EXPECT_EQ(kind, read.Definitions.KindOf(name)) << test.What << ": " << name;
        }
    }
}

TEST(FgdReader, ReadsEachIncludeWhereItStands) {
    const TRead read = ReadFgd("@include \"base.fgd\"\n@PointClass = before []\n"
                               "// @include \"commented.fgd\"\n@include\n \"sub/other (1).def\"\n"
                               "@include\"\"");
    EXPECT_EQ("", read.Fault);
    const std::vector<TInclude> expected = {
        {"base.fgd", 1, false}, {"sub/other (1).def", 4, true}, {"", 6, true}};
    EXPECT_EQ(expected, read.Includes);
}

// Fault is the whole message, beginning with the name that ReadFgd gives to the reader.
struct TFaultCase {
    std::string Text;
    std::string Fault;
};

// An unclosed construct is told at the line of its opening mark. For a missing part it is the line
// of what stands there instead: 3 for "@PointClass = a\n\nfoo []". When the text ends there, it is
// the line of the last thing read, so "@PointClass = a\n\n" gives 1 and not 3.
TEST(FgdReader, TellsTheLineWhereABrokenConstructBegins) {
    // A class name runs on to white space or ':', so "light[]" is taken whole as the name and the
    // body is then missing. With a string left open inside a body, the string is blamed and not
    // the '['. A ')' inside an open '{' does not close the '(' before it.
    const std::vector<TFaultCase> cases = {
        {"@PointClass = a : \"open\n\n", "t.fgd:1: this string is not closed by '\"'"},
        {"@PointClass = a [\n \"x\" \n", "t.fgd:1: this '[' is not closed by ']'"},
        {"\n@PointClass = a [ [ ]", "t.fgd:2: this '[' is not closed by ']'"},
        {"@PointClass = a [ \"x ] \n\n", "t.fgd:1: this string is not closed by '\"'"},
        {"@PointClass = a []\n@PointClass size(1 2\n = b []",
         "t.fgd:2: this '(' is not closed by ')'"},
        {"@PointClass model({ \"a\" )\n = b []", "t.fgd:1: this '(' is not closed by ')'"},
        {"@PointClass = light[]", "t.fgd:1: expected '[' and the body of class 'light[]'"},
        {"@PointClass = a\n\n", "t.fgd:1: expected '[' and the body of class 'a'"},
        {"@PointClass = a\n\nfoo []", "t.fgd:3: expected '[' and the body of class 'a'"},
        {"@PointClass base(X)\n[ ]",
         "t.fgd:2: expected '=' and the class name after the attributes"},
        {"@PointClass base(X) : \"d\" []",
         "t.fgd:1: expected '=' and the class name after the attributes"},
        {"@SolidClass", "t.fgd:1: expected '=' and the class name after the attributes"},
        {"@PointClass = \n : \"d\" []", "t.fgd:2: expected the class name after '='"},
        {"\n@PointClass =", "t.fgd:2: expected the class name after '='"},
        {"@PointClass = a : []", "t.fgd:1: expected a description in quotes"},
        {"@PointClass = a : \"d\" +\n []", "t.fgd:2: expected a description in quotes"},
        {"@include base.fgd", "t.fgd:1: expected the name of a file in quotes after @include"},
        {"@PointClass = a []\n]\n", "t.fgd:2: expected '@' and a definition"},
        {"@PointClass = a []\n\"stray\"", "t.fgd:2: expected '@' and a definition"},
        {"@PointClass = a []\n\xEF\xBB\xBF", "t.fgd:2: expected '@' and a definition"},
        {"\xEF\xBB\xBF\n\n@MaterialExclusion [", "t.fgd:3: this '[' is not closed by ']'"},
        {"@PointClass = a [] // c\n@SolidClass = b",
         "t.fgd:2: expected '[' and the body of class 'b'"},
        {"@PointClass = a [] // \"\n@SolidClass = \"b",
         "t.fgd:2: expected '[' and the body of class '\"b'"},
    };
    for (const TFaultCase& test : cases) {
        // PrintToString shows line breaks as escapes, which keeps the failing text readable in the
        // output.
        EXPECT_EQ(test.Fault, ReadFgd(test.Text).Fault) << ::testing::PrintToString(test.Text);
    }
}

} // namespace
} // namespace kestrelx
