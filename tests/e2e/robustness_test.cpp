// Whole runs on inputs and streams that break the usual assumptions: broken
// and hostile WAD2 files, names that are no files, huge and degenerate maps,
// standard streams that are closed, full or gone. Each run ends with its
// report and status, never by a signal, a hang or a write to a file.
#include "e2e/program_run.h"
#include "test_files.h"
#include "wad_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kestrelx::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t HeaderSize = WadHeaderSize;
constexpr std::size_t EntrySize = WadEntrySize;
constexpr auto DirectoryAfterHeader = static_cast<std::int32_t>(HeaderSize);

// A program that waits where it should not is stopped, and the test fails on
// the status of the stop instead of hanging.
const std::string NoWaiting = "timeout 60 ";
// Small enough that a walk of the deep directory below by recursion would
// overflow it, large enough for every run of the program, sanitized or not.
// qemu-user ignores a limit below its own 8 MiB stack and takes the size
// from QEMU_STACK_SIZE instead; it then gives about 128 KiB, still less than
// the 8000 levels of a recursive walk of that directory need at even 32 bytes
// a frame.
const std::string SmallStack = "ulimit -s 64 && QEMU_STACK_SIZE=65536 ";

// A sanitized program reports any attempt to reserve a gigabyte or more as
// a fault of its own, instead of failing it: the out-of-memory report of a
// huge directory must come before anything is reserved. Other builds of the
// program ignore the setting.
const std::string NoLargeAllocation =
    "ASAN_OPTIONS=${ASAN_OPTIONS:-}:max_allocation_size_mb=1024:allocator_may_return_null=0 ";

std::string FailureReport(const std::string& className, const std::string& message) {
    return "Exception " + className + " in module " + ProgramFileName() + " at 00000000.\n" +
           message + ".\r\n";
}

std::string ReadBeyondEnd() {
    return FailureReport("EInOutError", "Read beyond end of file");
}
std::string OutOfMemory() {
    return FailureReport("EOutOfMemory", "Out of memory");
}

const std::string CleanMap = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n";

// A number right-aligned in a field of the given width, as positions and
// counts are written.
std::string RightAligned(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(digits.size() < width ? width - digits.size() : 0, ' ') + digits;
}

// The summary of a check that found one error and nothing else.
std::string OneErrorSummary(std::int64_t lines) {
    return "Checked:\r\n" + RightAligned(lines, 6) +
           " lines.\r\n     0 entities.\r\n     0 brushes.\r\n     0 planes.\r\n"
           "Warnings : 0\r\nErrors   : 1\r\n";
}

// A map of one entity whose "wad" key names the given file.
std::string MapNamingWad(const std::string& wadName) {
    return "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"" + wadName + "\"\r\n}\r\n";
}

// A Windows program under Wine is a process of Wine's: its stack, its
// descriptors and its view of FIFOs are not the program's own, so the tests
// of those skip there (SKIP_ON_ANOTHER_SYSTEM).

class Robustness : public ::testing::Test {
protected:
    TTempFolder Folder;

    TProgramRun Run(TRunSetup setup) {
        setup.Folder = Folder.Path();
        setup.Prefix += NoWaiting;
        return RunProgram(setup);
    }
};

// Names t00000 and up: the upper half arrives ascending, then the lower half
// descending, so the tree is a chain on either side of its root, as high as
// half the names. A walk that recursed would overflow the small stack on the
// left chain (listing) or on either (dismantling): 4000 levels already do.
// Adding a name costs a comparison with every name above it, by design, so
// the count is kept to what runs in about a second.
TEST_F(Robustness, WalksADirectoryOfSortedNamesWithinASmallStack) {
    SKIP_ON_ANOTHER_SYSTEM();
    constexpr int HalfCount = 8000;
    auto name = [](int number) {
        char text[8];
        std::snprintf(text, sizeof text, "t%05d", number);
        return std::string(text);
    };
    std::vector<TWadEntry> entries;
    for (int number = HalfCount; number < 2 * HalfCount; ++number) {
        entries.push_back({name(number)});
    }
    for (int number = HalfCount - 1; number >= 0; --number) {
        entries.push_back({name(number)});
    }
    Folder.Write("deep.wad", WadFile(entries));
    std::string listing;
    for (int number = 0; number < 2 * HalfCount; ++number) {
        listing += name(number) + "\r\n";
    }
    const TProgramRun contents = Run({.Parameters = {"/C", "deep.wad"}, .Prefix = SmallStack});
    EXPECT_TRUE(contents.Output == listing) << "the listing of " << 2 * HalfCount << " names";
    EXPECT_EQ(0, contents.Status);

    // A check looks the textures up at the ends of both chains.
    const std::string plane = "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) ";
    const std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n\"wad\" \"deep.wad\"\r\n{\r\n" +
                            plane + name(0) + " 0 0 0 1 1\r\n" + plane + name(2 * HalfCount - 1) +
                            " 0 0 0 1 1\r\n" + plane + "T00000 0 0 0 1 1\r\n" + plane +
                            "u00000 0 0 0 1 1\r\n}\r\n}\r\n";
    Folder.Write("deep.map", map);
    const TProgramRun check = Run({.Parameters = {"/I", "deep.map"}, .Prefix = SmallStack});
    EXPECT_EQ("Syntax checking map file.\r\nAdding wad file : deep.wad\r\n"
              " Warning at :     8, 31, Texture not found : 'u00000'\r\n"
              "Warnings : 1\r\nErrors   : 0\r\n",
              check.Output);
    EXPECT_EQ(1, check.Status);
}

// Every broken file ends the run with its report, whether it is listed or met
// in a "wad" key during a check; what was written before stays written.
TEST_F(Robustness, BrokenWadFileEndsTheRunWithItsReport) {
    const std::string oneEntry = WadFile({{"texture"}});
    struct TCase {
        std::string Description;
        std::string Bytes;
        std::string Report;
    };
    std::vector<TCase> cases;
    for (std::size_t size = 0; size < HeaderSize; ++size) {
        cases.push_back({"a file of " + std::to_string(size) + " bytes", oneEntry.substr(0, size),
                         ReadBeyondEnd()});
    }
    cases.push_back({"a directory cut short by one byte",
                     oneEntry.substr(0, HeaderSize + EntrySize - 1), ReadBeyondEnd()});
    cases.push_back({"a negative directory offset",
                     WadHeader("WAD2", 1, -1) + oneEntry.substr(HeaderSize),
                     FailureReport("EInOutError", "I/O error 22")});
    cases.push_back({"an entry count of 2^26",
                     WadHeader("WAD2", std::int32_t{1} << 26, DirectoryAfterHeader),
                     OutOfMemory()});
    cases.push_back({"an entry count of 2^31 - 1",
                     WadHeader("WAD2", INT32_MAX, DirectoryAfterHeader), OutOfMemory()});
    Folder.Write("broken.map", MapNamingWad("broken.wad"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        Folder.Write("broken.wad", c.Bytes);
        const TProgramRun contents =
            Run({.Parameters = {"/C", "broken.wad"}, .Prefix = NoLargeAllocation});
        EXPECT_EQ(c.Report, contents.Output);
        EXPECT_EQ(1, contents.Status);
        const TProgramRun check = Run({.Parameters = {"broken.map"}, .Prefix = NoLargeAllocation});
        EXPECT_EQ("Syntax checking map file.\r\nAdding wad file : broken.wad\r\n" + c.Report,
                  check.Output);
        EXPECT_EQ(1, check.Status);
    }
}

// A folder, a FIFO that no process writes to and a socket are no readable
// files: named on the command line they stop the run, named in a "wad" key
// they are not found, and nothing waits for a writer.
TEST_F(Robustness, NamesOfThingsThatAreNoFilesAreNotFound) {
    SKIP_ON_ANOTHER_SYSTEM();
    fs::create_directory(Folder.Path() / "folder");
    ASSERT_EQ(0, mkfifo((Folder.Path() / "fifo").c_str(), 0600));
    Folder.Write("clean.map", CleanMap);
    for (const std::string name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{
                 {name}, {"/C", name}, {"/S", name, "clean.map"}}) {
            const TProgramRun run = Run({.Parameters = parameters});
            EXPECT_EQ("File not found \"" + name + "\"\r\n", run.Output);
            EXPECT_EQ(1, run.Status);
        }
        Folder.Write("names.map", MapNamingWad(name));
        const TProgramRun check = Run({.Parameters = {"/I", "names.map"}});
        EXPECT_EQ("Syntax checking map file.\r\nWadfile not found : " + name +
                      "\r\nMap seems to be OK.\r\n",
                  check.Output);
        EXPECT_EQ(0, check.Status);
    }
}

// A line of 100 MB without a blank: quoted keys and values written against
// each other, then a stray token whose error is quoted from the far end of the
// line; and one single token of 100 MB, which the error message repeats.
// A hundred times the size of each read of a named file, the line spans
// many reads and window refills. The check of the sixteen million tokens of
// the first map makes this the slowest test of the suite, most of all in an
// unoptimised build: the size is what it tests.
TEST_F(Robustness, ChecksALineOfOneHundredMegabytes) {
    constexpr std::size_t LineSize = 100'000'000;
    const std::string pair = "\"key\"\"value\"";
    std::string line = "\"classname\"\"worldspawn\"";
    while (line.size() < LineSize) {
        line += pair;
    }
    line += "}!";
    Folder.Write("pairs.map", "{\r\n" + line);
    // The last token of the input is shown one column before its start.
    const std::size_t column = line.size() - 2;
    const std::size_t quoted = column - 31;
    const TProgramRun pairs = Run({.Parameters = {"pairs.map"}});
    EXPECT_EQ("Syntax checking map file.\r\n***Error at :     2," + std::to_string(column) +
                  ", Ending entity. '}' expected but '}!' found.\r\n"
                  "             \"..." +
                  line.substr(quoted, 30) + "===>" + line.substr(quoted + 30) +
                  " ...\"\r\n***Unable to recover\r\n" + OneErrorSummary(2),
              pairs.Output);
    EXPECT_EQ(2, pairs.Status);

    const std::string token(LineSize, 'x');
    Folder.Write("token.map", token);
    const TProgramRun single = Run({.Parameters = {"token.map"}});
    const std::string expected = "Syntax checking map file.\r\n"
                                 "***Error at :     1,  0, Starting entity. '{' expected but '" +
                                 token + "' found.\r\n***Unable to recover\r\n" +
                                 OneErrorSummary(1);
    EXPECT_TRUE(expected == single.Output) << "output of " << single.Output.size() << " bytes";
    EXPECT_EQ(2, single.Status);
}

// Every carriage return ends a line of its own, so a map of nothing else has
// as many lines as bytes, and no token.
TEST_F(Robustness, ChecksAMapOfOnlyCarriageReturns) {
    for (const std::int64_t size : {1, 2, 1'000'000}) {
        SCOPED_TRACE(size);
        Folder.Write("returns.map", std::string(static_cast<std::size_t>(size), '\r'));
        const TProgramRun run = Run({.Parameters = {"returns.map"}});
        EXPECT_EQ("Syntax checking map file.\r\n***Error at : " + RightAligned(size, 5) +
                      ",  0, Starting entity. '{' expected but '' found.\r\n"
                      "***Unable to recover\r\n" +
                      OneErrorSummary(size),
                  run.Output);
        EXPECT_EQ(2, run.Status);
    }
}

// A write that fails is an input/output failure: the run ends with status 1,
// whatever status it was heading for, and the report that cannot be written
// either is dropped.
TEST_F(Robustness, FailedWriteToStandardOutputEndsWithStatusOne) {
    SKIP_ON_ANOTHER_SYSTEM();
    Folder.Write("clean.map", CleanMap);
    Folder.Write("broken.wad", "WAD2");
    Folder.Write("textures.wad", WadFile({{"wall"}, {"floor"}}));
    const std::vector<std::vector<std::string>> runs = {
        {"clean.map"},        {"/?"}, {"/A"}, {"/A", "/S"}, {"absent.map"}, {"/C", "textures.wad"},
        {"/C", "broken.wad"},
    };
    for (const std::vector<std::string>& parameters : runs) {
        SCOPED_TRACE(::testing::PrintToString(parameters));
        EXPECT_EQ(1, Run({.Parameters = parameters, .OutputPath = "/dev/full"}).Status);
        EXPECT_EQ(1, Run({.Parameters = parameters, .OutputRedirection = ">&-"}).Status);
    }
    // A run that writes nothing has nothing to fail on.
    EXPECT_EQ(0, Run({.Parameters = {"/S", "clean.map"}, .OutputRedirection = ">&-"}).Status);
}

// A reader that goes away makes the next write fail, however much the pipe
// held: the output is made larger than any pipe's buffer, so that the write
// fails whether the reader is gone before the first line or only later.
TEST_F(Robustness, PipeClosedByItsReaderEndsWithStatusOne) {
    SKIP_ON_ANOTHER_SYSTEM();
    std::string entities;
    for (int entity = 0; entity < 20000; ++entity) {
        entities += "{\r\n}\r\n";
    }
    Folder.Write("unnamed.map", entities);
    std::vector<TWadEntry> names;
    for (int number = 0; number < 40000; ++number) {
        // Scattered, so that the tree stays shallow.
        names.push_back({std::to_string((number * 7919) % 40000 + 100000)});
    }
    Folder.Write("many.wad", WadFile(names));
    for (const std::vector<std::string>& parameters :
         std::vector<std::vector<std::string>>{{"unnamed.map"}, {"/C", "many.wad"}}) {
        SCOPED_TRACE(::testing::PrintToString(parameters));
        EXPECT_EQ(1, Run({.Parameters = parameters, .Reader = "true"}).Status);
    }
}

TEST_F(Robustness, StandardInputEmptyOrClosed) {
    SKIP_ON_ANOTHER_SYSTEM();
    Folder.Write("clean.map", CleanMap);
    const std::string noEntity = "***Error at :     1,  0, Starting entity. '{' expected but '' "
                                 "found.\r\n***Unable to recover\r\n";
    struct TCase {
        std::vector<std::string> Parameters;
        std::string InputRedirection;
        std::string Output;
        int Status;
    };
    const std::vector<TCase> cases = {
        {{}, "", noEntity, 2},
        {{}, "</dev/null", noEntity, 2},
        {{}, "<&-", FailureReport("EInOutError", "I/O error 9"), 1},
        {{"/T", "/V"}, "<&-", FailureReport("EInOutError", "I/O error 9"), 1},
        // A named map does not read standard input at all.
        {{"/I", "clean.map"}, "<&-", "Syntax checking map file.\r\nMap seems to be OK.\r\n", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Parameters) + " " + c.InputRedirection);
        const TProgramRun run =
            Run({.Parameters = c.Parameters, .InputRedirection = c.InputRedirection});
        EXPECT_EQ(c.Output, run.Output);
        EXPECT_EQ(c.Status, run.Status);
    }
}

// Every file of a folder with its bytes and its time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        if (entry.is_regular_file()) {
            bytes << file.rdbuf();
        }
        files[fs::relative(entry.path(), folder).string()] = {bytes.str(), entry.last_write_time()};
    }
    return files;
}

// The program opens files for reading only: after runs of every kind over the
// fixtures, failed ones included, the folder is as it was.
TEST_F(Robustness, RunsCreateAndChangeNoFile) {
    for (const fs::path& source : {fs::path(KESTRELX_FIXTURES), fs::path(KESTRELX_EXAMPLES)}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            fs::copy(entry.path(), Folder.Path() / entry.path().filename(),
                     fs::copy_options::recursive);
        }
    }
    Folder.Write("broken.wad", WadHeader("WAD2", 1, -1));
    Folder.Write("broken.map", MapNamingWad("broken.wad"));
    const auto before = Snapshot(Folder.Path());
    std::vector<std::string> maps;
    for (const auto& [name, file] : before) {
        if (fs::path(name).extension() == ".map") {
            maps.push_back(name);
        }
    }
    ASSERT_GE(maps.size(), 3u);
    for (const std::string& map : maps) {
        for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{
                 {map}, {"/S", "/V", map}, {"/T", "/I", map}, {"/C", map}}) {
            Run({.Parameters = parameters});
            // Standard output closed: the map is then opened as descriptor 1.
            Run({.Parameters = parameters, .OutputRedirection = ">&-"});
        }
        Run({.Input = before.at(map).first});
    }
    Run({.Parameters = {"/C", "example.wad"}});
    Run({.Parameters = {"/C", "broken.wad"}, .OutputRedirection = ">&-"});
    Run({.Parameters = {"/?"}, .InputRedirection = "<&-", .OutputRedirection = ">&-"});
    Run({.Parameters = {"absent.map"}});
    EXPECT_TRUE(before == Snapshot(Folder.Path()));
}

} // namespace
} // namespace kestrelx::testing
