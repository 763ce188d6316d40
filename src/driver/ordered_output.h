// Standard output of a tool run that checks several maps at once: each map's
// text leaves in the order in which the maps were given, whatever order the
// jobs finish in. The text of the first map not yet complete goes out as it
// is written, so that a run of one map, however large, holds none of it; the
// text of the maps after it waits until that map is complete.
#pragma once

#include "diagnostics/text_output.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrelx {

class TOrderedOutput {
public:
    TOrderedOutput(std::FILE* stream, std::size_t mapCount);
    ~TOrderedOutput();
    TOrderedOutput(const TOrderedOutput&) = delete;
    TOrderedOutput& operator=(const TOrderedOutput&) = delete;

    // Where the job that checks a map writes its text.
    TTextOutput& MapText(std::size_t map);
    // The map's text is complete: it, and the complete maps after it, leave.
    void Complete(std::size_t map);
    // Where the run itself writes (the beginning and end of a log), when no
    // map's text is pending.
    TTextOutput& RunText();
    // Hands everything written to the stream. A write that failed at any
    // time raises EInOutError with the system's code.
    void Flush();

private:
    class TMapText;
    class TRunText;
    struct TPiece {
        bool ListItem = false;
        std::string Text;
    };
    struct TSlot {
        std::vector<TPiece> Pending;
        bool Complete = false;
    };

    void Write(std::size_t map, std::string_view text, bool listItem);
    void WriteRun(std::string_view text, bool listItem);
    void Emit(std::string_view text, bool listItem);
    void EmitBuffered();

    std::FILE* Stream;
    std::mutex Lock;
    std::vector<TSlot> Slots;
    std::vector<std::unique_ptr<TMapText>> Texts;
    std::unique_ptr<TRunText> Run;
    std::size_t Head = 0;
    bool ListStarted = false;
    std::string Buffer;
    int FailureCode = 0;
};

} // namespace kestrelx
