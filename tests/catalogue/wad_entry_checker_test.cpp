// The texture catalogue on WAD2 files built byte by byte in a temporary folder:
// the names it enters, the lines it writes and the failures of broken files.
#include "catalogue/wad_entry_checker.h"
#include "diagnostics/classic_rendering.h"

#include "common/failures.h"
#include "common/line_writer.h"
#include "test_files.h"
#include "wad_files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace kestrelx {
namespace {

namespace fs = std::filesystem;

using testing::Int32Bytes;
using testing::WadFile;
constexpr std::size_t HeaderSize = testing::WadHeaderSize;
// The offset field of the header is a signed 32-bit number, hence the cast; with this value the
// directory starts at the first byte behind the header.
constexpr auto DirectoryAfterHeader = static_cast<std::int32_t>(HeaderSize);
constexpr std::size_t EntrySize = testing::WadEntrySize;

// Builds the header alone, so that a test can pair a claimed count or offset with bytes that do
// not bear it out.
std::string Header(std::string_view identification, std::int32_t entryCount,
                   std::int32_t directoryOffset) {
    return testing::WadHeader(identification, entryCount, directoryOffset);
}

// The failure that an action raised, as "class: message", or "none".
template <typename Action> std::string FailureOf(Action action) {
    // Two failure classes are turned into text. An exception of another type passes through to the
    // calling test, so "none" means that the action returned normally.
    try {
        action();
    } catch (const EOutOfMemory& failure) {
        return "EOutOfMemory: " + failure.Message();
    } catch (const EInOutError& failure) {
        return "EInOutError: " + failure.Message();
    }
    return "none";
}

// While it lives, this process may hold only the address space that it holds
// now and a margin, so that reserving a gigabyte fails as it does on a machine
// short of memory.
class TAddressSpaceLimit {
public:
    // The soft limit alone is lowered. The hard limit keeps its saved value, which lets the
    // destructor raise the soft one again without special rights. The checks are EXPECT_EQ because
    // gtest's ASSERT macros return from the function, which a constructor does not allow.
    TAddressSpaceLimit() {
        EXPECT_EQ(0, getrlimit(RLIMIT_AS, &Saved));
        rlimit limited = Saved;
        // The smaller value wins, so a stricter limit already in force is not widened. With 100 MB
        // in use and no limit before, the process may grow to 356 MB.
        limited.rlim_cur = std::min<rlim_t>(Saved.rlim_cur, InUse() + Margin);
        EXPECT_EQ(0, setrlimit(RLIMIT_AS, &limited));
    }
    // Runs also when an exception leaves the scope, so the limit does not reach into later tests
    // of the same process.
    ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &Saved); }
    // A copy would put the saved limit back at its own end, while the first object was still meant
    // to hold the process down.
    TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
    TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

private:
    // 256 << 20 is 268,435,456 bytes: room for ordinary allocations, yet far below the nearly 2 GB
    // that the limited test must see refused.
    static constexpr rlim_t Margin = rlim_t{256} << 20;

    // The first field of /proc/self/statm: the pages of the address space.
    static rlim_t InUse() {
        std::ifstream statm("/proc/self/statm");
        // Stays 0 if the file cannot be read, which the check below then reports instead of
        // letting a limit of the bare margin pass unnoticed.
        rlim_t pages = 0;
        statm >> pages;
        EXPECT_GT(pages, rlim_t{0});
        // The count is in pages and the limit in bytes: 25,000 pages of 4,096 bytes make
        // 102,400,000.
        return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    }

    rlimit Saved{};
};

// gtest builds a new fixture for each test, so the folder and the collected lines start afresh
// there. Within one test Output keeps gathering, which is why loops that compare the lines of each
// round use a writer of their own.
class WadEntryCheckerTest : public ::testing::Test {
protected:
    // Returns the path of the written file, which the tests hand to the catalogue and also expect
    // word for word in its lines.
    std::string MakeFile(const std::string& name, const std::string& bytes) const {
        return Folder.Write(name, bytes);
    }

    // Whether this process still holds the file open.
    static bool IsOpen(const std::string& path) {
        // Linux shows each open descriptor of the process here as a symbolic link to the file it
        // refers to.
        for (const fs::directory_entry& descriptor : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            // A descriptor may be gone before its link is read, the one of this very listing among
            // them; the error code then yields an empty path that matches nothing. The wanted path
            // is resolved first because the links hold resolved paths, while the temporary folder
            // may be reached through a link.
            if (fs::read_symlink(descriptor.path(), ignored) == fs::weakly_canonical(path)) {
                return true;
            }
        }
        return false;
    }

    testing::TTempFolder Folder;
    TLineWriter Output;
};

TEST_F(WadEntryCheckerTest, ListsTheTexturesOfAWadFileLoweredAndSorted) {
    const std::string wad = MakeFile(
        "textures.wad", WadFile({{"WOOD1_1"}, {"+0SLIME"}, {"sky4"}, {"*Lava1"}, {"BRICK1_1"}}));
    TClassicRendering catalogueRendering(Output);
    TWadEntryChecker catalogue(false, catalogueRendering);
    catalogue.AddWadFile(wad);
    EXPECT_EQ("Adding wad file : " + wad + "\r\n", Output.Text());
    // The order is that of the byte values: '*' is 42, '+' is 43, and the letters follow. The
    // sorting sees the lowered names, so "BRICK1_1" does not come before the others for its
    // capitals.
    EXPECT_EQ("*lava1\r\n+0slime\r\nbrick1_1\r\nsky4\r\nwood1_1\r\n", catalogue.ListTextures());
    EXPECT_FALSE(IsOpen(wad));
}

TEST_F(WadEntryCheckerTest, TakesTheNameFieldUpToItsFirstZeroLoweringOnlyAToZ) {
    struct Case {
        std::string nameField;
        std::string listing;
    };
    // Names with a zero inside are built with an explicit length, since a plain literal would end
    // at that zero and the bytes behind it would not reach the file. The neighbours are '@' and
    // '[' around A to Z, '`' and '{' around a to z. The name that starts with a zero is empty and
    // gives no line in the listing.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOP", "abcdefghijklmnop\r\n"}, // 16 bytes, no terminating zero
        {std::string("sky4\0junk", 9), "sky4\r\n"},
        {std::string("\0hidden", 7), ""},
        {"@[`{Az", "@[`{az\r\n"},               // the neighbours of the letters stay
        {"\xC9T\xE9\x80", "\xC9t\xE9\x80\r\n"}, // bytes from 128 up stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        const std::string wad = MakeFile("names.wad", WadFile({{c.nameField}}));
        TClassicRendering catalogueRendering(Output);
        // A new catalogue for each case, because names stay in a catalogue and would show up in
        // the next listing.
        TWadEntryChecker catalogue(true, catalogueRendering);
        catalogue.AddWadFile(wad);
        EXPECT_EQ(c.listing, catalogue.ListTextures());
    }
    // One check for all the rounds: a silent catalogue writes nothing about a file that it reads
    // without trouble.
    EXPECT_EQ("", Output.Text());
}

TEST_F(WadEntryCheckerTest, EntersOnlyMipTextureEntries) {
    // The second value is the type of the entry. Where other tests leave it out, the entry counts
    // as a texture of a WAD2 file.
    const std::string wad = MakeFile("mixed.wad", WadFile({{"palette", 0x40},
                                                           {"status", 0x42},
                                                           {"conchars", 0x43},
                                                           {"lump45", 0x45},
                                                           {"small_d", 0x64},
                                                           {"high_d", 0xC4},
                                                           {"zero", 0x00},
                                                           {"texture", testing::WadMipTexture}}));
    TClassicRendering catalogueRendering(Output);
    TWadEntryChecker catalogue(true, catalogueRendering);
    catalogue.AddWadFile(wad);
    EXPECT_EQ("texture\r\n", catalogue.ListTextures());
    // Asked after the listing on purpose: a lookup stores the name it is asked for, so the other
    // order would put "palette" among the textures.
    EXPECT_FALSE(catalogue.IsTextureKnown("palette"));
}

TEST_F(WadEntryCheckerTest, ListsANameOnceHoweverOftenItIsEntered) {
    // The repetition comes in three forms: within one file but for the case, across two files, and
    // by adding a whole file again. The eight entries read in all leave three names.
    const std::string first = MakeFile("first.wad", WadFile({{"wall"}, {"WALL"}, {"floor"}}));
    const std::string second = MakeFile("second.wad", WadFile({{"Floor"}, {"door"}}));
    TClassicRendering catalogueRendering(Output);
    TWadEntryChecker catalogue(false, catalogueRendering);
    catalogue.AddWadFile(first);
    catalogue.AddWadFile(second);
    catalogue.AddWadFile(first);
    // A file added a second time is announced again; it is the names that are kept once, not the
    // files.
    EXPECT_EQ("Adding wad file : " + first + "\r\n" + "Adding wad file : " + second + "\r\n" +
                  "Adding wad file : " + first + "\r\n",
              Output.Text());
    EXPECT_EQ("door\r\nfloor\r\nwall\r\n", catalogue.ListTextures());
}

TEST_F(WadEntryCheckerTest, ReportsAFileThatCannotBeOpenedWhateverSilentSays) {
    const std::string missing = (Folder.Path() / "missing.wad").string();
    const std::string folder = Folder.Path().string();
    // The expected text is the same in both rounds: silence covers the "Adding" line and not this
    // one. No "Adding" line comes first either, so a file is announced after it has been opened.
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "not silent");
        TLineWriter output;
        TClassicRendering catalogueRendering(output);
        TWadEntryChecker catalogue(silent, catalogueRendering);
        catalogue.AddWadFile(missing);
        catalogue.AddWadFile("");
        // A folder exists and can even be opened for reading on Linux, yet it has to be reported
        // like a missing file.
        catalogue.AddWadFile(folder);
        EXPECT_EQ("Wadfile not found : " + missing + "\r\n" + "Wadfile not found : \r\n" +
                      "Wadfile not found : " + folder + "\r\n",
                  output.Text());
        EXPECT_EQ("", catalogue.ListTextures());
    }
}

TEST_F(WadEntryCheckerTest, RemovesAFileThatIsNotWad2WhateverSilentSays) {
    // Each value has four bytes, so the fields behind it keep their places. They differ from
    // "WAD2" in case, in the last digit or by a zero byte, which a comparison as C strings would
    // take for the end of the text.
    const std::string identifications[] = {
        "wad2", "WAD3", "Wad2", std::string("WAD\0", 4), std::string("\0AD2", 4), "PACK"};
    for (const std::string& identification : identifications) {
        SCOPED_TRACE(identification);
        // A sound directory behind the wrong identification: nothing may enter.
        const std::string file = MakeFile("other.wad", WadFile({{"texture"}}, identification));
        for (const bool silent : {false, true}) {
            TLineWriter output;
            TClassicRendering catalogueRendering(output);
            TWadEntryChecker catalogue(silent, catalogueRendering);
            catalogue.AddWadFile(file);
            // Silence drops the first line alone; the removal is reported in both rounds.
            const std::string adding = silent ? "" : "Adding wad file : " + file + "\r\n";
            EXPECT_EQ(adding + "Removing non-wadfile : " + file + "\r\n", output.Text());
            EXPECT_EQ("", catalogue.ListTextures());
            EXPECT_FALSE(IsOpen(file));
        }
    }
}

// Modern maps name Half-Life's WAD3 files too: the same layout, with mip
// textures of type 0x43; in a WAD2 file that type is still no texture.
TEST_F(WadEntryCheckerTest, ReadsWad3FilesForModernMaps) {
    // The same three entries go into every file, so the identification by itself decides which of
    // them counts: "Wad3Tex" under WAD3, "wad2tex" under WAD2, and "font" under neither.
    const std::vector<testing::TWadEntry> entries = {
        {"Wad3Tex", testing::Wad3MipTexture}, {"wad2tex", testing::WadMipTexture}, {"font", 0x46}};
    const std::string wad3 = MakeFile("half.wad", WadFile(entries, "WAD3"));
    const std::string wad2 = MakeFile("quake.wad", WadFile(entries, "WAD2"));
    const std::string lower = MakeFile("lower.wad", WadFile(entries, "wad3"));
    TClassicRendering classicRendering(Output);
    // Built without a dialect, the catalogue refuses WAD3 as the classic one does.
    TWadEntryChecker classic(false, classicRendering);
    classic.AddWadFile(wad3);
    EXPECT_EQ("Adding wad file : " + wad3 + "\r\nRemoving non-wadfile : " + wad3 + "\r\n",
              Output.Text());
    EXPECT_EQ("", classic.ListTextures());

    TLineWriter output;
    TClassicRendering modernRendering(output);
    TWadEntryChecker modern(false, modernRendering, TMapDialect::Modern);
    modern.AddWadFile(wad3);
    EXPECT_EQ("wad3tex\r\n", modern.ListTextures());
    modern.AddWadFile(wad2);
    EXPECT_EQ("wad2tex\r\nwad3tex\r\n", modern.ListTextures());
    // Refusing this file must leave the names of the two earlier files in place, as the last
    // listing shows.
    modern.AddWadFile(lower);
    EXPECT_EQ("Adding wad file : " + wad3 + "\r\nAdding wad file : " + wad2 +
                  "\r\nAdding wad file : " + lower + "\r\nRemoving non-wadfile : " + lower + "\r\n",
              output.Text());
    EXPECT_EQ("wad2tex\r\nwad3tex\r\n", modern.ListTextures());
}

TEST_F(WadEntryCheckerTest, BrokenWad3FileEndsTheRunAsABrokenWad2FileDoes) {
    const std::string oneEntry = WadFile({{"texture", testing::Wad3MipTexture}}, "WAD3");
    // One case for each way to fail: a header cut short, a directory cut short, a negative
    // position, and a count too large to reserve for.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {oneEntry.substr(0, HeaderSize - 1), "EInOutError: Read beyond end of file"},
        {oneEntry.substr(0, HeaderSize + EntrySize - 1), "EInOutError: Read beyond end of file"},
        {Header("WAD3", 1, -1), "EInOutError: I/O error 22"},
        {Header("WAD3", INT32_MAX, DirectoryAfterHeader), "EOutOfMemory: Out of memory"},
    };
    for (const auto& [bytes, failure] : cases) {
        SCOPED_TRACE(failure);
        const std::string file = MakeFile("broken3.wad", bytes);
        TClassicRendering catalogueRendering(Output);
        TWadEntryChecker catalogue(true, catalogueRendering, TMapDialect::Modern);
        EXPECT_EQ(failure, FailureOf([&] { catalogue.AddWadFile(file); }));
        // Asked while the catalogue still lives, so the file must have been closed as the failure
        // passed, not by the catalogue's destructor.
        EXPECT_FALSE(IsOpen(file));
    }
}

// Modern maps name their texture files by paths of the mapper's own machine;
// a file not found as written is looked for from the map's folder.
TEST_F(WadEntryCheckerTest, LooksForAWadFileBesideTheMap) {
    // Ends in a slash so that it can stand directly before a file name in the expected lines.
    const std::string maps = (Folder.Path() / "maps").string() + "/";
    // The folders have to exist before files are written into them.
    fs::create_directories(Folder.Path() / "maps" / "textures");
    fs::create_directories(Folder.Path() / "maps" / "x");
    // Each readable file holds one texture named after the file or the way to it, so the listing
    // tells which file was read.
    const std::string elsewhere = MakeFile("elsewhere.wad", WadFile({{"elsewhere"}}));
    MakeFile("maps/textures/t.wad", WadFile({{"t"}}));
    MakeFile("maps/beside.wad", WadFile({{"beside"}}));
    MakeFile("up.wad", WadFile({{"up"}}));
    // A decoy: simply joining the map's folder and "/x/y.wad" would find this file and list
    // "from_the_folder" instead of "by_its_name".
    MakeFile("maps/x/y.wad", WadFile({{"from_the_folder"}}));
    MakeFile("maps/y.wad", WadFile({{"by_its_name"}}));
    // Another decoy: the name "C:x.wad" begins with a drive, so it must not be found here although
    // a file is called just that.
    MakeFile("maps/C:x.wad", WadFile({{"drive"}}));
    MakeFile("maps/text.wad", std::string(16, 'x'));
    struct TCase {
        std::string Name;
        std::string Lines;   // the catalogue's lines, the folder of the map written as {maps}
        std::string Listing; // the names entered
    };
    // The cases show the order of the search: the name as written, then the name from the map's
    // folder, then its last part in that folder, with a backslash parting names as a slash does.
    // So "gfx/beside.wad" is not in maps/gfx and is found as maps/beside.wad. "textures/" has no
    // last part to look for. A failed search reports the name as it was given.
    const std::vector<TCase> cases = {
        {elsewhere, "Adding wad file : " + elsewhere + "\r\n", "elsewhere\r\n"},
        {"textures/t.wad", "Adding wad file : {maps}textures/t.wad\r\n", "t\r\n"},
        {"../up.wad", "Adding wad file : {maps}../up.wad\r\n", "up\r\n"},
        {"C:\\quake\\id1\\beside.wad", "Adding wad file : {maps}beside.wad\r\n", "beside\r\n"},
        {"/Users/mapper/quake/beside.wad", "Adding wad file : {maps}beside.wad\r\n", "beside\r\n"},
        {"gfx/beside.wad", "Adding wad file : {maps}beside.wad\r\n", "beside\r\n"},
        // From the root of a folder tree or a drive: not a path from the map's folder.
        {"/x/y.wad", "Adding wad file : {maps}y.wad\r\n", "by_its_name\r\n"},
        {"C:x.wad", "Wadfile not found : C:x.wad\r\n", ""},
        {"/elsewhere/text.wad",
         "Adding wad file : {maps}text.wad\r\nRemoving non-wadfile : {maps}text.wad\r\n", ""},
        {"missing/none.wad", "Wadfile not found : missing/none.wad\r\n", ""},
        {"textures/", "Wadfile not found : textures/\r\n", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLineWriter output;
        TClassicRendering catalogueRendering(output);
        // The map itself is not written to the folder; its path serves to tell where to look.
        TWadEntryChecker catalogue(false, catalogueRendering, TMapDialect::Modern,
                                   maps + "room.map");
        catalogue.AddWadFile(c.Name);
        std::string lines = c.Lines;
        // Puts the real folder in for each mark; 6 is the length of "{maps}". The case of text.wad
        // has two marks and takes two rounds.
        for (std::size_t at; (at = lines.find("{maps}")) != std::string::npos;) {
            lines.replace(at, 6, maps);
        }
        EXPECT_EQ(lines, output.Text());
        EXPECT_EQ(c.Listing, catalogue.ListTextures());
    }
    // A classic map's catalogue reads each name only as written.
    TLineWriter output;
    TClassicRendering classicRendering(output);
    // Given the same map path and asked for two files that the modern catalogue found above, so
    // the dialect makes the difference.
    TWadEntryChecker classic(false, classicRendering, TMapDialect::Classic, maps + "room.map");
    classic.AddWadFile("textures/t.wad");
    classic.AddWadFile("C:\\quake\\id1\\beside.wad");
    EXPECT_EQ("Wadfile not found : textures/t.wad\r\n"
              "Wadfile not found : C:\\quake\\id1\\beside.wad\r\n",
              output.Text());
}

TEST_F(WadEntryCheckerTest, EndsTheRunOnABrokenFile) {
    // 2^26 entries of 32 bytes are 2^31 bytes, one more than a signed 32-bit size can express.
    constexpr std::int32_t Huge = std::int32_t{1} << 26; // a directory of 2 GB
    const std::string oneEntry = WadFile({{"texture"}});
    struct Case {
        std::string description;
        std::string bytes;
        std::string failure;
    };
    std::vector<Case> cases;
    // Covers every length short of a full header, the empty file included.
    for (std::size_t size = 0; size < HeaderSize; ++size) {
        cases.push_back({"file of " + std::to_string(size) + " bytes", oneEntry.substr(0, size),
                         "EInOutError: Read beyond end of file"});
    }
    cases.push_back({"directory cut short", oneEntry.substr(0, HeaderSize + EntrySize - 1),
                     "EInOutError: Read beyond end of file"});
    // The first entry is complete and a texture, but the listing must stay empty: no name is
    // entered from a directory that cannot be read whole.
    cases.push_back({"one entry more than the file holds",
                     Header("WAD2", 2, DirectoryAfterHeader) + oneEntry.substr(HeaderSize),
                     "EInOutError: Read beyond end of file"});
    cases.push_back({"directory offset past the end", Header("WAD2", 1, 1000),
                     "EInOutError: Read beyond end of file"});
    cases.push_back({"negative directory offset",
                     Header("WAD2", 1, -1) + oneEntry.substr(HeaderSize),
                     "EInOutError: I/O error 22"});
    // Even with no entries to read the file is positioned, so a negative offset still fails.
    cases.push_back({"negative offset of an empty directory", Header("WAD2", 0, -32),
                     "EInOutError: I/O error 22"});
    cases.push_back({"entry count 2^26", Header("WAD2", Huge, DirectoryAfterHeader),
                     "EOutOfMemory: Out of memory"});
    cases.push_back({"largest entry count", Header("WAD2", INT32_MAX, DirectoryAfterHeader),
                     "EOutOfMemory: Out of memory"});
    // The buffer is reserved before the file is positioned.
    cases.push_back({"entry count 2^26 and a negative offset", Header("WAD2", Huge, -1),
                     "EOutOfMemory: Out of memory"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const std::string file = MakeFile("broken.wad", c.bytes);
        TLineWriter output;
        TClassicRendering catalogueRendering(output);
        TWadEntryChecker catalogue(false, catalogueRendering);
        EXPECT_EQ(c.failure, FailureOf([&] { catalogue.AddWadFile(file); }));
        // The line is out before the header is read, so it appears even for a file of no bytes.
        EXPECT_EQ("Adding wad file : " + file + "\r\n", output.Text());
        EXPECT_EQ("", catalogue.ListTextures());
        EXPECT_FALSE(IsOpen(file));
    }
}

// A header may claim a directory of nearly 2 GB in a file of a few bytes. The
// claim is held against the file's size before anything is reserved for it,
// so that the run ends as the short read does, without the memory.
TEST_F(WadEntryCheckerTest, HoldsTheDirectoryAgainstTheFileBeforeReservingIt) {
    // One entry fewer than the count that counts as out of memory: 67,108,863 times 32 is
    // 2,147,483,616 bytes. The claim is thus small enough to be tried, and the size of the file
    // has to stop it.
    constexpr std::int32_t Largest = (std::int32_t{1} << 26) - 1; // 32 bytes short of 2 GB
    for (const std::string identification : {"WAD2", "WAD3"}) {
        SCOPED_TRACE(identification);
        // A sound file whose header is exchanged for one with the huge count; the bytes behind it
        // stay.
        const std::string bytes =
            Header(identification, Largest, DirectoryAfterHeader) +
            WadFile({{"texture", testing::Wad3MipTexture}}, identification).substr(HeaderSize);
        ASSERT_EQ(48u, bytes.size());
        const std::string file = MakeFile("claims.wad", bytes);
        TClassicRendering catalogueRendering(Output);
        TWadEntryChecker catalogue(true, catalogueRendering, TMapDialect::Modern);
        std::string failure;
        {
            // The inner block keeps the limit to the one call, so that gtest and the checks below
            // work without it. The failure text is declared outside to outlive the block.
            const TAddressSpaceLimit limit;
            failure = FailureOf([&] { catalogue.AddWadFile(file); });
        }
        // Reserving first would go beyond the margin of 256 MB and give "EOutOfMemory" here.
        EXPECT_EQ("EInOutError: Read beyond end of file", failure);
        EXPECT_EQ("", catalogue.ListTextures());
        EXPECT_FALSE(IsOpen(file));
    }
}

TEST_F(WadEntryCheckerTest, AcceptsAnEmptyDirectoryPastTheEnd) {
    // A count below zero is taken as no entries. The offset 1000 lies beyond the file, but
    // positioning there is no error until something is read; with a count of 1 the same offset
    // fails.
    for (const std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        const std::string file = MakeFile("empty.wad", Header("WAD2", count, 1000));
        TClassicRendering catalogueRendering(Output);
        TWadEntryChecker catalogue(true, catalogueRendering);
        EXPECT_EQ("none", FailureOf([&] { catalogue.AddWadFile(file); }));
        EXPECT_EQ("", catalogue.ListTextures());
        EXPECT_FALSE(IsOpen(file));
    }
    EXPECT_EQ("", Output.Text());
}

TEST_F(WadEntryCheckerTest, KnowsATextureOfAWadFileAndAnyNameAfterItsFirstLookup) {
    const std::string wad = MakeFile("textures.wad", WadFile({{"BRICK1_1"}, {"sky4"}}));
    TClassicRendering catalogueRendering(Output);
    TWadEntryChecker catalogue(true, catalogueRendering);
    // A lookup answers whether the name was there before and then stores it, so the same question
    // gets two different answers.
    EXPECT_FALSE(catalogue.IsTextureKnown("sky4"));
    EXPECT_TRUE(catalogue.IsTextureKnown("sky4"));
    EXPECT_FALSE(catalogue.IsTextureKnown("door02_1"));

    // A name looked up before its file was added is known once the file is in.
    EXPECT_FALSE(catalogue.IsTextureKnown("brick1_1"));
    catalogue.AddWadFile(wad);
    EXPECT_TRUE(catalogue.IsTextureKnown("brick1_1"));
    EXPECT_TRUE(catalogue.IsTextureKnown("sky4"));
    // The caller lowers the name: the catalogue compares it as it is.
    EXPECT_FALSE(catalogue.IsTextureKnown("BRICK1_1"));

    // The empty name is the exception: asking does not make it known, and it gives no line in the
    // listing below.
    EXPECT_FALSE(catalogue.IsTextureKnown(""));
    EXPECT_FALSE(catalogue.IsTextureKnown(""));

    // Names stored by lookups are listed like the rest.
    EXPECT_EQ("BRICK1_1\r\nbrick1_1\r\ndoor02_1\r\nsky4\r\n", catalogue.ListTextures());
}

} // namespace
} // namespace kestrelx
