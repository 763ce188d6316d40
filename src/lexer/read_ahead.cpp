/*
 * Hands one read at a time from the caller to a worker thread and its outcome back, through a
 * single request slot and a single result slot guarded by one mutex. Start fills the first and
 * Take empties the second, so each Start needs its Take before the next. With no worker, Start
 * does the read itself and Take finds the answer waiting.
 */
#include "lexer/read_ahead.h"

#include "common/failures.h"
#include "common/line_masks.h"

#include <cerrno>
#include <system_error>

namespace kestrelx {

TReadAhead::TReadAhead(std::FILE* file, char endMark, bool inItsOwnThread)
    : File(file), EndMark(endMark) {
    if (!inItsOwnThread) {
        return;
    }
    try {
        Worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread: every block is read when it is asked for.
    }
}

TReadAhead::~TReadAhead() {
    if (!Worker.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Changed.notify_all();
    Worker.join();
}

void TReadAhead::Start(char* into, std::size_t room) {
    if (!Worker.joinable()) {
        Result = ReadInto(File, EndMark, into, room);
        Answered = true;
        return;
    }
    {
        const std::lock_guard lock(Mutex);
        Into = into;
        Room = room;
        Asked = true;
    }
    Changed.notify_all();
}

TReadAhead::TRead TReadAhead::Take() {
    std::unique_lock lock(Mutex);
    // Without a Start before it, this would wait forever.
    Changed.wait(lock, [this] { return Answered; });
    Answered = false;
    return Result;
}

TReadAhead::TRead TReadAhead::ReadInto(std::FILE* file, char endMark, char* into,
                                       std::size_t room) {
    TRead read;
    errno = 0;
    read.Got = std::fread(into, 1, room, file);
    // Bytes that came before an error are handed over as a good read; only a read that brings none
    // reports failure.
    if (read.Got == 0 && std::ferror(file) != 0) {
        read.Failed = true;
        read.ErrorCode = LastErrorCode();
    }
    read.BeforeMark = FindByteFar(into, 0, read.Got, endMark);
    return read;
}

void TReadAhead::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Changed.wait(lock, [this] { return Asked || Stopping; });
        // Asked goes before Stopping: a read already requested is still made before the thread
        // ends.
        if (!Asked) {
            return;
        }
        Asked = false;
        char* const into = Into;
        const std::size_t room = Room;
        // Unlocked while reading, so that the destructor can set Stopping without waiting for the
        // disk.
        lock.unlock();
        const TRead read = ReadInto(File, EndMark, into, room);
        lock.lock();
        Result = read;
        Answered = true;
        Changed.notify_all();
    }
}

} // namespace kestrelx
