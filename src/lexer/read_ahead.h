// Reads the blocks of a map one ahead of the lexer, in a thread of its own:
// while the lexer checks one block, the system copies the next one into the
// other buffer, and the search for the end-of-file mark runs there too, so
// that neither waits for the other. Without a thread (the system may refuse
// one) each block is read when it is asked for, as the lexer would read it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kestrelx {

class TReadAhead {
public:
    // What one read brought: how many bytes, how many of them stand before
    // the first end-of-file mark, and whether the stream failed, with the
    // system's code for the failure, taken in the thread that read.
    struct TRead {
        std::size_t Got = 0;
        std::size_t BeforeMark = 0;
        bool Failed = false;
        int ErrorCode = 0;
    };

    // Without a thread of its own (or when the system refuses one), each
    // read is made when it is started.
    TReadAhead(std::FILE* file, char endMark, bool inItsOwnThread);
    // Waits for a read under way, which writes into a buffer of the caller.
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Reads up to room bytes into the given bytes, which are the reader's
    // until Take returns. One read at a time.
    void Start(char* into, std::size_t room);
    // Waits for the read started last, and tells what it brought.
    TRead Take();

private:
    static TRead ReadInto(std::FILE* file, char endMark, char* into, std::size_t room);
    void Work();

    std::FILE* File;
    char EndMark;

    std::mutex Mutex;
    std::condition_variable Changed;
    char* Into = nullptr;
    std::size_t Room = 0;
    bool Asked = false;
    bool Answered = false;
    bool Stopping = false;
    TRead Result;
    // Started last, when everything it uses is made; joinable only when the
    // system gave a thread.
    std::thread Worker;
};

} // namespace kestrelx
