// The one writer of standard output. Every line the program writes ends with
// CR LF, whatever the platform's own convention, and everything passes through
// one buffer so that lines leave in the order in which they were written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kestrelx {

inline constexpr std::string_view LineEnd = "\r\n";

class TLineWriter {
public:
    // Writes to the given stream. Without a stream the text is only gathered,
    // for a caller (a test) that reads it back with Text().
    explicit TLineWriter(std::FILE* stream = nullptr);
    ~TLineWriter();
    TLineWriter(const TLineWriter&) = delete;
    TLineWriter& operator=(const TLineWriter&) = delete;

    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    // Hands the gathered text to the stream; a failed write raises EInOutError.
    void Flush();
    // The gathered text of a writer without a stream.
    const std::string& Text() const { return Buffer; }

private:
    static constexpr std::size_t FlushThreshold = 64 * 1024;

    std::FILE* Stream;
    std::string Buffer;
};

} // namespace kestrelx
