#include "common/line_writer.h"

#include "common/failures.h"

#include <cerrno>

namespace kestrelx {

TLineWriter::TLineWriter(std::FILE* stream) : Stream(stream) {
    if (Stream != nullptr) {
        Buffer.reserve(FlushThreshold + 1024);
    }
}

// Whatever is still buffered at this point belongs to a run that has already
// failed or been flushed; the entry point flushes explicitly so that a failed
// write is reported, so nothing is written (or raised) from here.
TLineWriter::~TLineWriter() = default;

void TLineWriter::Write(std::string_view text) {
    Buffer.append(text);
    if (Stream != nullptr && Buffer.size() >= FlushThreshold) {
        Flush();
    }
}

void TLineWriter::WriteLine(std::string_view text) {
    Buffer.append(text);
    Write(LineEnd);
}

void TLineWriter::Flush() {
    if (Stream == nullptr || Buffer.empty()) {
        return;
    }
    errno = 0;
    const std::size_t written = std::fwrite(Buffer.data(), 1, Buffer.size(), Stream);
    const bool failed = written != Buffer.size() || std::fflush(Stream) != 0;
    Buffer.clear();
    if (failed) {
        RaiseInOutError(LastErrorCode());
    }
}

} // namespace kestrelx
