// The failures that end a run: everything that is not a problem in the map
// itself. They travel to the entry point, which writes the failure report.
#pragma once

#include <string>
#include <utility>

namespace kestrelx {

// Base of every exception of the program: it carries only its message text.
class Exception {
public:
    explicit Exception(std::string message) : MessageText(std::move(message)) {}
    virtual ~Exception() = default;
    const std::string& Message() const { return MessageText; }

private:
    std::string MessageText;
};

// A file or stream operation failed: a read, a seek, a write to standard output.
// It keeps the system's code of the failure, when there is one, for the
// messages that give the system's own text.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::string message, int errorCode = 0)
        : Exception(std::move(message)), Code(errorCode) {}
    int ErrorCode() const { return Code; }

private:
    int Code;
};

// Memory for a buffer or a name could not be reserved.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// The message texts of input/output failures, named after what went wrong.
inline constexpr const char* ReadBeyondEndMessage = "Read beyond end of file";

// Turns a system error code into the message of an input/output failure.
std::string InOutErrorMessage(int errorCode);

// The system's code of the operation that just failed; EIO when the runtime
// left none.
int LastErrorCode();

// Raises the input/output failure for a system error code.
[[noreturn]] void RaiseInOutError(int errorCode);

} // namespace kestrelx
