/*
 * Puts the texts of maps written in any order onto one stream in map order. Text for the map at
 * Head goes straight to a shared buffer, and text for a later map waits in its slot until Complete
 * moves Head there. Write, Complete, WriteRun and Flush take Lock, which Emit and EmitBuffered
 * need held. A failed write is kept in FailureCode and raised only by Flush, which also sends what
 * is still buffered.
 */
#include "driver/ordered_output.h"

#include "common/failures.h"

#include <cerrno>

namespace kestrelx {

namespace {

constexpr std::size_t FlushThreshold = 64 * 1024;
constexpr std::string_view ListSeparator = ",";

} // namespace

class TOrderedOutput::TMapText : public TTextOutput {
public:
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

// The text objects keep a reference to this object, so it must stay at its address while they are
// used.
TOrderedOutput::TOrderedOutput(std::FILE* stream, std::size_t mapCount)
    : Stream(stream), Slots(mapCount), Run(std::make_unique<TRunText>(*this)) {
    Texts.reserve(mapCount);
    for (std::size_t map = 0; map < mapCount; ++map) {
        Texts.push_back(std::make_unique<TMapText>(*this, map));
    }
}

TOrderedOutput::~TOrderedOutput() = default;

TTextOutput& TOrderedOutput::MapText(std::size_t map) {
    return *Texts[map];
}

void TOrderedOutput::Write(std::size_t map, std::string_view text, bool listItem) {
    const std::lock_guard<std::mutex> guard(Lock);
    if (map == Head) {
        Emit(text, listItem);
        return;
    }
    std::vector<TPiece>& pending = Slots[map].Pending;
    // Plain text joins the plain piece before it, but a list item stays separate because its comma
    // is decided in Emit: "a", "b", then item "x" wait as "ab" and "x".
    if (!listItem && !pending.empty() && !pending.back().ListItem) {
        pending.back().Text.append(text);
    } else {
        pending.push_back({listItem, std::string(text)});
    }
}

void TOrderedOutput::Complete(std::size_t map) {
    const std::lock_guard<std::mutex> guard(Lock);
    Slots[map].Complete = true;
    // If map 1 completes before map 0, Head stays at 0; completing map 0 then emits map 1's
    // pieces, passes it, and emits what map 2 has so far.
    while (Head < Slots.size() && Slots[Head].Complete) {
        ++Head;
        if (Head < Slots.size()) {
            // The new first map's text so far leaves now; the rest of it
            // follows as it is written.
            for (const TPiece& piece : Slots[Head].Pending) {
                Emit(piece.Text, piece.ListItem);
            }
            Slots[Head].Pending = {};
        }
    }
}

TTextOutput& TOrderedOutput::RunText() {
    return *Run;
}

// Bypasses the slots, so the text lands wherever the output stands at the time of the call.
void TOrderedOutput::WriteRun(std::string_view text, bool listItem) {
    const std::lock_guard<std::mutex> guard(Lock);
    Emit(text, listItem);
}

void TOrderedOutput::Flush() {
    const std::lock_guard<std::mutex> guard(Lock);
    EmitBuffered();
    if (FailureCode == 0) {
        // Cleared so that a value left by an earlier call cannot pass for this one's failure.
        errno = 0;
        if (std::fflush(Stream) != 0) {
            FailureCode = LastErrorCode();
        }
    }
    if (FailureCode != 0) {
        RaiseInOutError(FailureCode);
    }
}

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
    // Emptied after a failure too, so the buffer cannot grow while maps go on writing.
    Buffer.clear();
}

} // namespace kestrelx
