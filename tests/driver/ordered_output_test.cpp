#include "driver/ordered_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace kestrelx {
namespace {

using namespace std::chrono_literals;

// How long a writer that should go on is given, and how long one that should
// wait is watched.
constexpr auto GoesOnWithin = 10s;
constexpr auto WaitsFor = 100ms;

// A stream whose bytes the test reads back.
class TStream {
public:
    TStream() : File(std::tmpfile()) {}
    ~TStream() { static_cast<void>(std::fclose(File)); }
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    std::FILE* Get() const { return File; }
    std::string Text() const {
        std::rewind(File);
        std::string text;
        char block[4096];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, File)) > 0) {
            text.append(block, got);
        }
        return text;
    }

private:
    std::FILE* File;
};

// Whether the job ends within the time given; if not, the output's writers
// are let go, so that the test ends all the same.
bool EndsInTime(std::future<void>& job, TOrderedOutput& output) {
    if (job.wait_for(GoesOnWithin) == std::future_status::ready) {
        return true;
    }
    output.StopWaiting();
    job.wait();
    return false;
}

TEST(OrderedOutput, ALaterMapsWriterWaitsForRoomUntilTheMapsBeforeItHaveGoneOut) {
    const TStream stream;
    TOrderedOutput output(stream.Get(), 2, 100);
    std::atomic<int> laterWrites{0};
    std::future<void> later = std::async(std::launch::async, [&] {
        output.MapText(1).Write(std::string(60, 'b'));
        ++laterWrites;
        output.MapText(1).Write(std::string(60, 'c'));
        ++laterWrites;
    });
    std::this_thread::sleep_for(WaitsFor);
    EXPECT_EQ(1, laterWrites.load());
    // The first map writes past the bound, and does not wait.
    std::future<void> first =
        std::async(std::launch::async, [&] { output.MapText(0).Write(std::string(1000, 'a')); });
    EXPECT_TRUE(EndsInTime(first, output));
    std::this_thread::sleep_for(WaitsFor);
    EXPECT_EQ(1, laterWrites.load());
    output.Complete(0);
    EXPECT_TRUE(EndsInTime(later, output));
    output.Complete(1);
    output.Flush();
    EXPECT_EQ(std::string(1000, 'a') + std::string(60, 'b') + std::string(60, 'c'), stream.Text());
}

// A write larger than the bound goes in when nothing else waits: the bound
// holds back the jobs, never a map's own text.
TEST(OrderedOutput, ALaterMapsWriteLargerThanTheBoundWaitsForNothing) {
    const TStream stream;
    TOrderedOutput output(stream.Get(), 2, 10);
    std::future<void> later = std::async(std::launch::async, [&] {
        output.MapText(1).Write(std::string(50, 'b'));
        output.Complete(1);
    });
    EXPECT_TRUE(EndsInTime(later, output));
    output.MapText(0).Write("a");
    output.Complete(0);
    output.Flush();
    EXPECT_EQ("a" + std::string(50, 'b'), stream.Text());
}

// Many jobs, each map far larger than the bound, finished in any order: the
// text leaves in the maps' order and every job comes to its end.
TEST(OrderedOutput, JobsOfMapsLargerThanTheBoundAllGoOnInTheMapsOrder) {
    constexpr std::size_t Maps = 12;
    constexpr std::size_t Jobs = 4;
    constexpr int LinesPerMap = 2000;
    const TStream stream;
    TOrderedOutput output(stream.Get(), Maps, 256);
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> jobs;
    for (std::size_t job = 0; job < Jobs; ++job) {
        jobs.push_back(std::async(std::launch::async, [&] {
            for (std::size_t map = next++; map < Maps; map = next++) {
                for (int line = 0; line < LinesPerMap; ++line) {
                    output.MapText(map).Write("map " + std::to_string(map) + "\n");
                }
                output.Complete(map);
            }
        }));
    }
    bool allEnded = true;
    for (std::future<void>& job : jobs) {
        allEnded = EndsInTime(job, output) && allEnded;
    }
    EXPECT_TRUE(allEnded);
    output.Flush();
    std::string expected;
    for (std::size_t map = 0; map < Maps; ++map) {
        for (int line = 0; line < LinesPerMap; ++line) {
            expected += "map " + std::to_string(map) + "\n";
        }
    }
    EXPECT_EQ(expected, stream.Text());
}

// Once the run is interrupted no map's text goes out, what waited is dropped
// and a writer that waited for room goes on; the run's own text still leaves.
TEST(OrderedOutput, AnInterruptedRunWritesNoMoreOfItsMaps) {
    const TStream stream;
    std::atomic<bool> interrupted{false};
    TOrderedOutput output(stream.Get(), 2, 100, [&] { return interrupted.load(); });
    output.MapText(0).Write("a\n");
    output.MapText(1).Write(std::string(60, 'b'));
    std::future<void> waiting =
        std::async(std::launch::async, [&] { output.MapText(1).Write(std::string(60, 'c')); });
    std::this_thread::sleep_for(WaitsFor);
    interrupted = true;
    EXPECT_TRUE(EndsInTime(waiting, output));
    output.MapText(0).Write("x\n");
    output.Complete(0);
    output.Complete(1);
    output.RunText().Write("end\n");
    output.Flush();
    EXPECT_EQ("a\nend\n", stream.Text());
}

// The items of the list that runs across the maps are separated wherever
// their text waited.
TEST(OrderedOutput, SeparatesTheListsItemsOfWaitingMaps) {
    struct TWrite {
        std::size_t Map;
        std::string Text;
        bool ListItem;
    };
    const struct {
        const char* Description;
        std::vector<TWrite> Writes;
        std::string Expected;
    } cases[] = {
        {"the first map with items",
         {{1, "[", false}, {1, "c", true}, {1, "d", true}, {0, "a", true}, {0, "b", true}},
         "a,b[,c,d"},
        {"the first map without items",
         {{1, "c", true}, {1, " ", false}, {1, "d", true}, {0, "a", false}},
         "ac ,d"},
        {"a map without items between", {{2, "c", true}, {1, "b", false}, {0, "a", true}}, "ab,c"},
    };
    for (const auto& [description, writes, expected] : cases) {
        SCOPED_TRACE(description);
        const TStream stream;
        TOrderedOutput output(stream.Get(), 3, 1000);
        for (const TWrite& write : writes) {
            if (write.ListItem) {
                output.MapText(write.Map).WriteListItem(write.Text);
            } else {
                output.MapText(write.Map).Write(write.Text);
            }
        }
        for (std::size_t map = 3; map-- > 0;) {
            output.Complete(map);
        }
        output.Flush();
        EXPECT_EQ(expected, stream.Text());
    }
}

} // namespace
} // namespace kestrelx
