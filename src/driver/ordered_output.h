// Standard output of a tool run that checks several maps at once: each map's
// text leaves in the order in which the maps were given, whatever order the
// jobs finish in. The text of the first map not yet complete goes out as it
// is written, so that a run of one map, however large, holds none of it; the
// text of the maps after it waits until that map is complete. What waits is
// bounded: a job whose map's text finds no room waits until the maps before
// it have gone out, and the job of the first map never waits, so the jobs
// always go on.
#pragma once

#include "diagnostics/text_output.h"

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrelx {

class TOrderedOutput {
public:
    // At most heldLimit bytes of the later maps' text wait at once (a single
    // write may take the text past it when nothing else waits). Once
    // interrupted() says so, no map's text goes out any more, and what waits
    // is dropped: the output ends at the end of the last text written before.
    TOrderedOutput(std::FILE* stream, std::size_t mapCount, std::size_t heldLimit,
                   std::function<bool()> interrupted = {});
    ~TOrderedOutput();
    TOrderedOutput(const TOrderedOutput&) = delete;
    TOrderedOutput& operator=(const TOrderedOutput&) = delete;

    // Where the job that checks a map writes its text.
    TTextOutput& MapText(std::size_t map);
    // The map's text is complete: it, and the complete maps after it, leave.
    void Complete(std::size_t map);
    // The run ends early: from now on no writer waits for room, since the map
    // before it may never be complete.
    void StopWaiting();
    // Where the run itself writes (the beginning and end of a log), when no
    // map's text is pending.
    TTextOutput& RunText();
    // Hands everything written to the stream. A write that failed at any
    // time raises EInOutError with the system's code.
    void Flush();

private:
    class TMapText;
    class TRunText;
    // Text held in blocks of a fixed size, so that what it takes stays close
    // to its length however it grows.
    class THeldText {
    public:
        void Append(std::string_view text);
        std::size_t Size() const { return Length; }
        const std::vector<std::string>& Blocks() const { return Parts; }

    private:
        std::vector<std::string> Parts;
        std::size_t Length = 0;
    };
    // A waiting map's text: what it wrote before its first item of the list
    // that runs across the maps, and from that item on, with the separators
    // of its later items, whose place in the list is known.
    struct TSlot {
        THeldText BeforeItems;
        THeldText FromFirstItem;
        bool HasItems = false;
        bool Complete = false;
        std::size_t Size() const { return BeforeItems.Size() + FromFirstItem.Size(); }
    };

    bool HasRoom(std::size_t map, std::size_t size) const;
    bool Interrupted();
    void Write(std::size_t map, std::string_view text, bool listItem);
    void Hold(TSlot& slot, std::string_view text, bool listItem);
    void EmitHeld(TSlot& slot);
    void WriteRun(std::string_view text, bool listItem);
    void Emit(std::string_view text, bool listItem);
    void EmitBuffered();

    std::FILE* Stream;
    std::mutex Lock;
    // Signalled when text that waited has gone out.
    std::condition_variable RoomMade;
    std::size_t HeldLimit;
    std::size_t Held = 0;
    bool WritersWait = true;
    std::function<bool()> InterruptionAsked;
    bool Dropped = false;
    std::vector<TSlot> Slots;
    std::vector<std::unique_ptr<TMapText>> Texts;
    std::unique_ptr<TRunText> Run;
    std::size_t Head = 0;
    bool ListStarted = false;
    std::string Buffer;
    int FailureCode = 0;
};

} // namespace kestrelx
