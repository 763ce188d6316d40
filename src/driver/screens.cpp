/*
 * Writes two fixed texts, line by line, to a TLineWriter that the caller passes in: a help screen
 * and an about screen. Each begins with a line joined at run time from a label and the shared
 * version string, and goes on with constant lines, from a list written in place for the help and
 * from an array for the about screen. The order of the literals is the order on the screen.
 * Nothing is kept between calls, so the two functions can be called in either order.
 */
#include "driver/screens.h"

#include "common/line_writer.h"

#include <initializer_list>
#include <string>

namespace kestrelx {

namespace {

// Both screens append this to a label padded to ten characters ("Program:  ", "About:    "), so a
// change here shows in both and the text starts in the same column as the other sections.
constexpr std::string_view Version = "KESTRELX - v. 0.5, 96.09.08.";

// The list holds views, not copies. The array behind a braced list lives until the calling
// statement ends, which is enough here because the lines are written before the return; the
// characters that the views point to must last as long.
void WriteLines(TLineWriter& output, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        output.WriteLine(line);
    }
}

// The about screen after its first line, which names the version.
constexpr std::string_view AboutLines[] = {
    "",
    "Author:   The KESTRELX developers.",
    "",
    "Syntax:   Syntax checks a Map file after a simplified set of rules:",
    "",
    "    Map             ->   Entity Entity_List ",
    "    Entity_List     ->   Entity Entity_List | <e> ",
    "    Entity          ->   { Key_Value_List Brush_List } ",
    "    Key_Value_List  ->   Key_Value Key_Value_List | <e> ",
    "    Key             ->   \"<any>\" ",
    "    Value           ->   \"<any>\" ",
    "    Brush_List      ->   Brush Brush_List | <e> ",
    "    Brush           ->   { plane plane plane plane plane_list } ",
    "    Plane_List      ->   Plane Plane_List | <e> ",
    "    Plane           ->   Point Point Point Texture <num> <num> <num> Flag Flag ",
    "    Point           ->   ( <num> <num> <num> ) ",
    "    Texture         ->   <anynw> ",
    "    Flag            ->   <anynw>",
    "",
    "    <e>             is nothing",
    "    <any>           is anything ",
    "    <anynw>         is anything that does not contain whitespace ",
    "    <num>           is an integer (qbsp accepts reals though)",
    "",
    "Comments: Anything starting with // to an EOL marker is considered a comment.",
    "",
    "Strict  : Qbsp accepts a slightly more loose syntax then the above;",
    "          Sometimes Reals can be used instead of Integers. Keys and Brushes",
    "          can be mixed more freely. One can discus if the four Plane in a brush",
    "          is a syntax requirement.",
    "",
    "Semantic: If /T is not specified, the program will extract texture names from",
    "          wad files specified in \"wad\" keys in the order it meets them, and  ",
    "          check Texture definitions against this information. A warning will ",
    "          be issued if a Texture is not found",
    "          For each Entity, it is checked that a \"classname\" key is present.",
    "          if not, a warning will be issued.",
    "",
    "Recovery: The program will try and recover from all syntax errors. Recovery",
    "          will often fail when meeting errors in keys, or non-closed brushes",
    "          in non-closed entities. The program will assume a recovery fail",
    "          initiated loop after 20 errors and stop.",
    "",
    "Wadfiles: Wadfiles are assumed to be internally OK. This can cause some runtime",
    "          errors, if the wadfiles are broken. Try running with /T. If this",
    "          removes the runtime errors, the wadfiles internal dir probably is",
    "          incorrect.",
    "",
    "Contact:  Report problems, with the map that shows them, in the issue",
    "          tracker of the KESTRELX project.",
    "",
    "Returns:  The program will return the following errorlevel:",
    "          0 - Normal termination.",
    "          1 - Warnings were issued",
    "          2 - Errors were found",
    "          3 - Error in program options (Illegal option combination)",
};

} // namespace

void PrintHelp(TLineWriter& output) {
    // The label becomes a std::string first so that append can take the view; the joined temporary
    // lives until the end of this statement, and so through the call.
    output.WriteLine(std::string("Program:  ").append(Version));
    // The columns are made of spaces typed into the literals, so a changed option or description
    // has to be realigned by hand. A doubled backslash is one on the screen: "..\\gfx" prints as
    // ..\gfx.
    WriteLines(output,
               {
                   "",
                   "Purpose:  To check the known syntax of Quake Map Files.",
                   "          To provide more info on syntax errors.",
                   "          To give warnings about incorrect texture names.",
                   "          To provide multiple errors and warnings in one pass.",
                   "",
                   FormatLine,
                   "",
                   "          mapfile : mapfile for checking. Uses stdin else.",
                   "          wadfile : wadfile for listing texture names.",
                   "",
                   "          /S(ilent)        Only output on errors.",
                   "          /I(nformation)   Don't display item counts (ignored with /S).",
                   "          /V(erbose)       Don't quote offending lines.",
                   "          /T(exture)       Don't check texture names.",
                   "          /C(ontents)      Display texture contents of wad file.",
                   "          /A(bout)         Display additional information about KESTRELX.",
                   "",
                   "Examples: KESTRELX /T MyMap.map",
                   "            Checks MyMap, ignoring texture info",
                   "          KESTRELX /C ..\\gfx\\MyWad.wad > MyWad.dir",
                   "            Creates file 'MyWad.dir' with texture names from MyWad.wad",
               });
}

void PrintAbout(TLineWriter& output) {
    output.WriteLine(std::string("About:    ").append(Version));
    // The array is walked here because WriteLines takes an initializer_list, to which an array
    // does not convert. Its first entry is empty and separates the version line from the author.
    for (const std::string_view line : AboutLines) {
        output.WriteLine(line);
    }
}

} // namespace kestrelx
