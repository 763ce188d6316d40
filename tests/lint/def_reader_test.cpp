/*
 * Feeds small texts to TDefReader and checks the class kinds it records and the faults it reports.
 * ReadDef runs one reading: the classes go into the definitions object of the caller, and a thrown
 * EDefinitionsError comes back as plain text. A test therefore first compares that text and then,
 * where the reading should succeed, asks KindOf about names. The last test bounds the work done on
 * a long text rather than a rule of the format.
 */
#include "lint/def_reader.h"

#include "lint/definitions_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrelx {
namespace {

using TKinds = std::vector<std::pair<std::string, std::optional<TClassKind>>>;

constexpr auto Point = TClassKind::Point;
constexpr auto Solid = TClassKind::Solid;

// The fault's message, or "" when the text reads.
std::string ReadDef(const std::string& text, TEntityDefinitions& definitions) {
    try {
        // The name given here is what the expected messages begin with, as in "t.def:2: ...".
        TDefReader(text, "t.def", definitions).Read();
    } catch (const EDefinitionsError& fault) {
        // Only this type is turned into text. Another exception leaves the function and fails the
        // running test.
        return fault.Message();
    }
    return "";
}

// A kind of nullopt in Kinds means that the text must not define that name.
struct TTextCase {
    const char* What;
    std::string Text;
    TKinds Kinds;
};

// A class is solid when a '?' standing as a word of its own follows the colour. Anything else
// there, or nothing, makes it a point class: "(1 1 1)?" gives Solid, "(1 1 1) ?x" gives Point.
TEST(DefReader, TellsSolidClassesFromPointClasses) {
    const std::vector<TTextCase> cases = {
        {"a point and a solid class",
         "/*QUAKED light (0 1 0) (-8 -8 -8) (8 8 8) START_OFF\nText\n*/\n"
         "/*QUAKED func_door (0 .5 .8) ? START_OPEN\n*/",
         {{"light", Point}, {"func_door", Solid}}},
        {"'?' right after the colour, and a word that only begins with it",
         "/*QUAKED a (1 1 1)?\n*/\n/*QUAKED b (1 1 1) ?x */",
         {{"a", Solid}, {"b", Point}}},
        {"nothing after the colour", "/*QUAKED c (1 1 1)", {{"c", Point}}},
        {"definitions anywhere in the text",
         "code(); /*QUAKED d (1 0 0) ? */ more /*QUAKED e (1 0 0) (0 0 0) (1 1 1)",
         {{"d", Solid}, {"e", Point}}},
        {"only the exact mark begins a definition",
         "/*QUAKED\tf (1 1 1) ?\n/*quaked g (1 1 1) ?\n/* QUAKED h (1 1 1) ?",
         {{"f", std::nullopt}, {"g", std::nullopt}, {"h", std::nullopt}}},
        {"the colour right after the name, or on the next line",
         "/*QUAKED i(1 1 1) ?\n/*QUAKED j\r\n(1 1 1)\r\n?",
         {{"i", Solid}, {"j", Solid}}},
        {"the colour is the text up to the next ')'", "/*QUAKED k junk (1 1 1) ?", {{"k", Solid}}},
        {"a byte order mark at the start", "\xEF\xBB\xBF/*QUAKED l (1 1 1) ?", {{"l", Solid}}},
        {"the last definition wins",
         "/*QUAKED m (1 1 1) ?\n/*QUAKED m (1 1 1) (0 0 0) (1 1 1)",
         {{"m", Point}}},
        {"names byte for byte",
         "/*QUAKED Light (1 1 1) ?",
         {{"Light", Solid}, {"light", std::nullopt}}},
    };
    for (const TTextCase& test : cases) {
        // A new object for each case: "light" of the first case would otherwise still be defined
        // in the last, which expects it to be unknown.
        TEntityDefinitions definitions;
        EXPECT_EQ("", ReadDef(test.Text, definitions)) << test.What;
        for (const auto& [name, kind] : test.Kinds) {
            EXPECT_EQ(kind, definitions.KindOf(name)) << test.What << ": " << name;
        }
    }
}

TEST(DefReader, TellsTheLineOfABrokenDefinition) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\n/*QUAKED ", "t.def:2: expected the class name after /*QUAKED"},
        {"/*QUAKED \n\n(1 1 1)", "t.def:1: expected the class name after /*QUAKED"},
        {"\n\n/*QUAKED a ?", "t.def:3: expected the colour of class 'a' in parentheses"},
        {"/*QUAKED a\n(1 1 1 ?", "t.def:2: this '(' of a colour is not closed by ')'"},
        {"/*QUAKED a (1 1) ?", "t.def:1: expected three numbers in the colour of class 'a'"},
        {"/*QUAKED a (\n1 1 1 1) ?", "t.def:1: expected three numbers in the colour of class 'a'"},
        {"/*QUAKED a () ?", "t.def:1: expected three numbers in the colour of class 'a'"},
        {"/*QUAKED a (1 1 1) ?\r\n*/\r\n/*QUAKED b (0 0) */",
         "t.def:3: expected three numbers in the colour of class 'b'"},
    };
    for (const auto& [text, fault] : cases) {
        TEntityDefinitions definitions;
        EXPECT_EQ(fault, ReadDef(text, definitions)) << ::testing::PrintToString(text);
    }
}

// Definitions that all find one colour far on read it once: a reading that
// read it for each of them would take many minutes here, not milliseconds.
TEST(DefReader, ReadsAColourThatManyDefinitionsShareOnce) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "/*QUAKED a ";
    }
    // This is the only '(' in the text, so all 100000 definitions reach the same colour. Reading
    // its million spaces for each would be about 1e11 steps.
    text += "(1 1" + std::string(1000000, ' ') + "1) ?";
    TEntityDefinitions definitions;
    EXPECT_EQ("", ReadDef(text, definitions));
    // The shared colour must still give the right kind: the '?' after it makes the class solid.
    EXPECT_EQ(Solid, definitions.KindOf("a"));
}

} // namespace
} // namespace kestrelx
