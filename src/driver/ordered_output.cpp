/*
 * Lets several threads write the texts of their maps at once while the stream receives them in map
 * order. Text of the map at Head goes straight to Buffer; text of later maps is held in their
 * slots until Complete moves Head to them. One lock guards the slots, the buffer and the counters,
 * and writers that find too much text held wait on RoomMade. A failed write is only remembered in
 * FailureCode, so Flush has to be called at the end, both to send the last of Buffer and to learn
 * of the failure.
 */
#include "driver/ordered_output.h"

#include "common/failures.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace kestrelx {

namespace {

constexpr std::size_t FlushThreshold = 64 * 1024;
constexpr std::size_t HeldBlockSize = 64 * 1024;
constexpr std::chrono::milliseconds InterruptionCheckPeriod{50};
constexpr std::string_view ListSeparator = ",";

} // namespace

class TOrderedOutput::TMapText : public TTextOutput {
public:
    // Keeps a reference to the owner, so the output must stay at its address as long as its texts
    // are in use.
    TMapText(TOrderedOutput& owner, std::size_t map) : Owner(owner), Map(map) {}
    void Write(std::string_view text) override { Owner.Write(Map, text, false); }
    void WriteListItem(std::string_view text) override { Owner.Write(Map, text, true); }

private:
    TOrderedOutput& Owner;
    std::size_t Map;
};

class TOrderedOutput::TRunText : public TTextOutput {
public:
    explicit TRunText(TOrderedOutput& owner) : Owner(owner) {}
    void Write(std::string_view text) override { Owner.WriteRun(text, false); }
    void WriteListItem(std::string_view text) override { Owner.WriteRun(text, true); }

private:
    TOrderedOutput& Owner;
};

TOrderedOutput::TOrderedOutput(std::FILE* stream, std::size_t mapCount, std::size_t heldLimit,
                               std::function<bool()> interrupted)
    : Stream(stream), HeldLimit(heldLimit), InterruptionAsked(std::move(interrupted)),
      Slots(mapCount), Run(std::make_unique<TRunText>(*this)) {
    Texts.reserve(mapCount);
    for (std::size_t map = 0; map < mapCount; ++map) {
        Texts.push_back(std::make_unique<TMapText>(*this, map));
    }
}

TOrderedOutput::~TOrderedOutput() = default;

TTextOutput& TOrderedOutput::MapText(std::size_t map) {
    return *Texts[map];
}

// Fills blocks of 64 KiB, each reserved in full so that growth never copies held text: 100000
// bytes put into an empty text make blocks of 65536 and 34464. An empty text adds no block.
void TOrderedOutput::THeldText::Append(std::string_view text) {
    Length += text.size();
    while (!text.empty()) {
        if (Parts.empty() || Parts.back().size() == HeldBlockSize) {
            Parts.emplace_back().reserve(HeldBlockSize);
        }
        const std::size_t room = HeldBlockSize - Parts.back().size();
        Parts.back().append(text.substr(0, room));
        text.remove_prefix(std::min(room, text.size()));
    }
}

// The map at Head must never wait, since its completion is what frees room for the others. With
// nothing held, a text larger than the whole limit still passes, or it would wait for room that
// could never be enough. With a limit of 100 and 80 held, 20 more bytes pass and 30 wait.
bool TOrderedOutput::HasRoom(std::size_t map, std::size_t size) const {
    return map == Head || !WritersWait || Held == 0 || Held + size <= HeldLimit;
}

// The request to stop comes from outside, unsignalled: a writer that waits
// for room looks at it now and then.
bool TOrderedOutput::Interrupted() {
    // Asked with Lock held, so the callback must not call back into this output. Once Dropped is
    // set it stays set, and the callback is not asked again.
    if (!Dropped && InterruptionAsked && InterruptionAsked()) {
        Dropped = true;
        for (TSlot& slot : Slots) {
            slot.BeforeItems = {};
            slot.FromFirstItem = {};
        }
        Held = 0;
        RoomMade.notify_all();
    }
    return Dropped;
}

void TOrderedOutput::Write(std::size_t map, std::string_view text, bool listItem) {
    std::unique_lock<std::mutex> guard(Lock);
    // Both conditions are looked at anew after each wait, because Head may have reached this map
    // meanwhile.
    while (!Interrupted() && !HasRoom(map, text.size())) {
        RoomMade.wait_for(guard, InterruptionCheckPeriod);
    }
    // After an interruption even the text of the map at Head is discarded; what Buffer already
    // holds still goes out.
    if (Dropped) {
        return;
    }
    if (map == Head) {
        Emit(text, listItem);
        return;
    }
    Hold(Slots[map], text, listItem);
}

// Text before the first item is kept apart, so that EmitHeld can find the place where a separator
// may be due. Items "a" and "b" are held as "a,b", with no separator before "a" yet.
void TOrderedOutput::Hold(TSlot& slot, std::string_view text, bool listItem) {
    const std::size_t before = slot.Size();
    if (!listItem) {
        (slot.HasItems ? slot.FromFirstItem : slot.BeforeItems).Append(text);
    } else if (!slot.HasItems) {
        slot.HasItems = true;
        slot.FromFirstItem.Append(text);
    } else {
        slot.FromFirstItem.Append(ListSeparator);
        slot.FromFirstItem.Append(text);
    }
    // Taken from the sizes, so the separators count too and EmitHeld can subtract exactly what was
    // added.
    Held += slot.Size() - before;
}

// Whether the first item needs a separator is known only now: it does when
// an item of an earlier map, or of the run, has gone out.
void TOrderedOutput::EmitHeld(TSlot& slot) {
    for (const std::string& block : slot.BeforeItems.Blocks()) {
        Emit(block, false);
    }
    // Only the first block begins with an item; the later blocks continue the same text, and a
    // separator before them would split it.
    bool first = slot.HasItems;
    for (const std::string& block : slot.FromFirstItem.Blocks()) {
        Emit(block, first);
        first = false;
    }
    Held -= slot.Size();
    slot.BeforeItems = {};
    slot.FromFirstItem = {};
}

// Maps may complete in any order: if 1 and 2 are complete before 0, completing 0 emits the held
// text of 1, then of 2, and leaves Head at 3.
void TOrderedOutput::Complete(std::size_t map) {
    const std::lock_guard<std::mutex> guard(Lock);
    // Called for its effect: after a request to stop, the held text is dropped before the loop
    // could emit it.
    static_cast<void>(Interrupted());
    Slots[map].Complete = true;
    while (Head < Slots.size() && Slots[Head].Complete) {
        ++Head;
        if (Head < Slots.size()) {
            // The new first map's text so far leaves now; the rest of it
            // follows as it is written.
            EmitHeld(Slots[Head]);
        }
    }
    // Wakes writers for two reasons: held text has left, or their own map is now at Head.
    RoomMade.notify_all();
}

void TOrderedOutput::StopWaiting() {
    const std::lock_guard<std::mutex> guard(Lock);
    // From here on HasRoom is true for every map, so the held text may grow past HeldLimit.
    WritersWait = false;
    RoomMade.notify_all();
}

TTextOutput& TOrderedOutput::RunText() {
    return *Run;
}

// Goes to Buffer at once, past the order of the maps and even after an interruption; text meant to
// follow the maps must wait until they are complete.
void TOrderedOutput::WriteRun(std::string_view text, bool listItem) {
    const std::lock_guard<std::mutex> guard(Lock);
    Emit(text, listItem);
}

void TOrderedOutput::Flush() {
    const std::lock_guard<std::mutex> guard(Lock);
    EmitBuffered();
    if (FailureCode == 0) {
        errno = 0;
        if (std::fflush(Stream) != 0) {
            FailureCode = LastErrorCode();
        }
    }
    if (FailureCode != 0) {
        RaiseInOutError(FailureCode);
    }
}

// The caller holds Lock. ListStarted is shared by the maps and the run, so only the very first
// item goes without a separator.
void TOrderedOutput::Emit(std::string_view text, bool listItem) {
    if (listItem) {
        if (ListStarted) {
            Buffer.append(ListSeparator);
        }
        ListStarted = true;
    }
    Buffer.append(text);
    if (Buffer.size() >= FlushThreshold) {
        EmitBuffered();
    }
}

// After a failed write nothing more is written: the run ends with the
// failure once its jobs are done.
void TOrderedOutput::EmitBuffered() {
    if (FailureCode == 0 && !Buffer.empty()) {
        errno = 0;
        if (std::fwrite(Buffer.data(), 1, Buffer.size(), Stream) != Buffer.size()) {
            FailureCode = LastErrorCode();
        }
    }
    // Cleared after a failure too, so that later text does not pile up in memory.
    Buffer.clear();
}

} // namespace kestrelx
