#include "lint/entity_definitions.h"

#include "lint/definitions_error.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrelx {
namespace {

constexpr auto Point = TClassKind::Point;
constexpr auto Solid = TClassKind::Solid;

// The macro has to expand to a string. It needs no slash at its end, as the test adds "/game.fgd".
const std::string Fixtures = KESTRELX_DEFS_FIXTURES;

// A temporary folder of definitions files, written by the test.
class TDefsFolder {
public:
    std::string Write(const std::string& name, std::string_view text) const {
        // Makes the subfolder of a name such as "sub/loop_b.fgd" before the file is written. It
        // does nothing when the folder is already there.
        std::filesystem::create_directories((Folder.Path() / name).parent_path());
        return Folder.Write(name, text);
    }
    // Only joins the names and creates nothing, so a test can also name a file that does not
    // exist. An empty name gives the folder with a separator at its end.
    std::string Path(const std::string& name) const { return (Folder.Path() / name).string(); }

private:
    testing::TTempFolder Folder;
};

// The fault's message, or "" when the files read.
std::string ReadFaultOf(const std::vector<std::string>& fileNames) {
    try {
        // The definitions are dropped, as only a failure matters here.
        TEntityDefinitions::Read(fileNames);
    } catch (const EDefinitionsError& fault) {
        return fault.Message();
    }
    return "";
}

TEST(EntityDefinitions, ReadsTheFixturesOfEveryConstruct) {
    const TEntityDefinitions definitions = TEntityDefinitions::Read({Fixtures + "/game.fgd"});
    // The names with nullopt must stay unknown. Lookup takes the name exactly: "gate " with a
    // space at its end is not "gate".
    const std::vector<std::pair<std::string, std::optional<TClassKind>>> kinds = {
        {"worldspawn", Solid},   {"start_spot", Point},        {"gate", Solid},
        {"guard", Point},        {"path_key", Point},          {"path_mover", Point},
        {"filter_name", Point},  {"spot_light", Solid},        {"info_null", Point},
        {"item_potion", Point},  {"trigger_gust", Solid},      {"item_key", Point},
        {"func_group", Solid},   {"Targetname", std::nullopt}, {"Angle", std::nullopt},
        {"gate ", std::nullopt}, {"Moving", std::nullopt},     {"tools", std::nullopt},
    };
    for (const auto& [name, kind] : kinds) {
        EXPECT_EQ(kind, definitions.KindOf(name)) << name;
    }
}

// The kind of func_group does not depend on the files: an object that read none knows it, and a
// file that calls it a point class cannot change it. The name still has to match in case.
TEST(EntityDefinitions, FuncGroupIsAlwaysSolid) {
    TDefsFolder folder;
    const std::string file = folder.Write("g.fgd", "@PointClass = func_group []");
    EXPECT_EQ(Solid, TEntityDefinitions::Read({file}).KindOf("func_group"));
    EXPECT_EQ(Solid, TEntityDefinitions().KindOf("func_group"));
    EXPECT_EQ(std::nullopt, TEntityDefinitions().KindOf("Func_Group"));
}

// Listed holds names inside the test's folder, in the order they are given to Read.
struct TOrderCase {
    const char* What;
    std::vector<std::string> Listed;
    std::optional<TClassKind> Kind;
};

// Files that define the class "x", each as one kind, in every order.
TEST(EntityDefinitions, TheLastDefinitionReadWins) {
    TDefsFolder folder;
    folder.Write("point.fgd", "@PointClass = x []");
    // The endings are written in mixed case on purpose: the format must be told from the ending
    // without regard to case.
    folder.Write("solid.DEF", "/*QUAKED x (1 1 1) ?");
    folder.Write("include_then_point.FGD", "@include \"solid.DEF\"\n@PointClass = x []");
    folder.Write("point_then_include.Fgd", "@PointClass = x []\n@include \"solid.DEF\"");
    // The second include names the same file by another spelling, so a file must be recognised by
    // more than the text of its name. The folder "sub" exists by the time of reading because
    // loop_b.fgd is written into it.
    folder.Write("self.fgd", "@include \"self.fgd\"\n@include \"./sub/../self.fgd\"\n"
                             "@SolidClass = x []");
    // Both starts end in Solid. From loop_a, x becomes Point, then loop_b skips its include of
    // loop_a and sets Solid. From loop_b, loop_a is read first and sets Point, its include of
    // loop_b is skipped, and loop_b then sets Solid. Each include is found relative to the folder
    // of the file that holds it.
    folder.Write("loop_a.fgd", "@PointClass = x []\n@include \"sub/loop_b.fgd\"");
    folder.Write("sub/loop_b.fgd", "@include \"../loop_a.fgd\"\n@SolidClass = x []");
    const std::vector<TOrderCase> cases = {
        {"files in the order given", {"point.fgd", "solid.DEF"}, Solid},
        {"files in the other order", {"solid.DEF", "point.fgd"}, Point},
        {"an include where it stands, before", {"include_then_point.FGD"}, Point},
        {"an include where it stands, after", {"point_then_include.Fgd"}, Solid},
        // Read once: the second naming of a file and its inclusion add nothing.
        {"a file named twice", {"point.fgd", "solid.DEF", "point.fgd"}, Solid},
        {"a named file that was included", {"include_then_point.FGD", "solid.DEF"}, Point},
        {"a file that includes itself", {"self.fgd"}, Solid},
        {"files that include each other", {"loop_a.fgd"}, Solid},
        {"files that include each other, the other first", {"sub/loop_b.fgd"}, Solid},
    };
    for (const TOrderCase& test : cases) {
        std::vector<std::string> listed;
        for (const std::string& name : test.Listed) {
            listed.push_back(folder.Path(name));
        }
        EXPECT_EQ(test.Kind, TEntityDefinitions::Read(listed).KindOf("x")) << test.What;
    }
}

TEST(EntityDefinitions, NamesTheFileThatHoldsTheFault) {
    TDefsFolder folder;
    ASSERT_EQ(0, mkfifo(folder.Path("pipe.fgd").c_str(), 0600));
    std::filesystem::create_directories(folder.Path("folder.def"));
    folder.Write("missing_include.fgd", "@PointClass = a []\n@include \"sub/none.fgd\"");
    folder.Write("odd_include.fgd", "@include \"names.txt\"");
    folder.Write("pipe_include.fgd", "\n@include \"pipe.fgd\"");
    folder.Write("top.fgd", "@include \"sub/middle.fgd\"");
    folder.Write("sub/middle.fgd", "@PointClass = a []\n@include \"inner.def\"");
    folder.Write("sub/inner.def", "/*QUAKED ok (1 1 1) ?\n/*QUAKED broken (1 1) ?");
    folder.Write("broken.fgd", "@PointClass = a [");
    const std::string at = folder.Path("");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        // The reason is the C library's text, as for a map.
        {{"none.fgd"}, at + "none.fgd: cannot open: No such file or directory"},
        {{"names.txt"}, at + "names.txt: cannot open: the name ends in neither .fgd nor .def"},
        {{"pipe.fgd"}, at + "pipe.fgd: cannot open: not a regular file"},
        {{"folder.def"}, at + "folder.def: cannot open: not a regular file"},
        {{"missing_include.fgd"},
         at + "missing_include.fgd:2: cannot read the file of this @include: No such file or "
              "directory"},
        {{"odd_include.fgd"},
         at + "odd_include.fgd:1: the file of this @include ends in neither .fgd nor .def"},
        {{"pipe_include.fgd"},
         at + "pipe_include.fgd:2: cannot read the file of this @include: not a regular file"},
        {{"top.fgd"},
         at + "sub/inner.def:2: expected three numbers in the colour of class 'broken'"},
        // The first fault ends the reading: the files after it are not opened.
        {{"broken.fgd", "none.fgd"}, at + "broken.fgd:1: this '[' is not closed by ']'"},
    };
    for (const auto& [names, fault] : cases) {
        std::vector<std::string> listed;
        for (const std::string& name : names) {
            listed.push_back(folder.Path(name));
        }
        EXPECT_EQ(fault, ReadFaultOf(listed)) << names.front();
    }
}

// A chain of files in a folder of its own, f0.fgd including f1.fgd and so
// on, each @include on line 2; the last file includes the given name, or
// nothing.
std::string WriteChain(const TDefsFolder& folder, const std::string& chain, int files,
                       const std::string& lastIncludes = "") {
    // Built by appends: GCC 12 at -O3 warns of an overlap that a sum of a
    // literal and a string cannot have.
    const auto fileName = [](int file) {
        std::string name(1, 'f');
        name += std::to_string(file);
        name += ".fgd";
        return name;
    };
    for (int file = 0; file < files; ++file) {
        const bool last = file + 1 == files;
        const std::string next = last ? lastIncludes : fileName(file + 1);
        std::string text = "@PointClass = c";
        text += std::to_string(file);
        text += " []\n";
        if (!next.empty()) {
            text += "@include \"";
            text += next;
            text += "\"\n";
        }
        folder.Write(chain + "/" + fileName(file), text);
    }
    return folder.Path(chain + "/" + fileName(0));
}

// The file named is at depth 0 and the file that the nth @include of a chain
// names at depth n: a chain of 64 files reaches depth 63, the deepest read,
// and the 64th @include is the fault, in the file that holds it. It is one
// even when its file was read before, so that it does not depend on the order
// of the files named.
TEST(EntityDefinitions, IncludesNestUpToDepth63) {
    TDefsFolder folder;
    const std::string deepest = WriteChain(folder, "deepest", 64);
    const TEntityDefinitions read = TEntityDefinitions::Read({deepest});
    EXPECT_EQ(Point, read.KindOf("c0"));
    EXPECT_EQ(Point, read.KindOf("c63"));
    const std::string fault = "2: the file of this @include would lie 64 includes deep, beyond "
                              "the 63 allowed";
    EXPECT_EQ(folder.Path("too_deep/f63.fgd:") + fault,
              ReadFaultOf({WriteChain(folder, "too_deep", 65)}));
    EXPECT_EQ(folder.Path("looped/f63.fgd:") + fault,
              ReadFaultOf({WriteChain(folder, "looped", 64, "f0.fgd")}));
    EXPECT_EQ("", ReadFaultOf({WriteChain(folder, "looped_above", 63, "f0.fgd")}));
}

} // namespace
} // namespace kestrelx
