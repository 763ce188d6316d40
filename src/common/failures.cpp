/*
 * Maps system error codes to message texts and throws them as EInOutError; LastErrorCode reads
 * errno, so it must run before another call can overwrite it.
 */
#include "common/failures.h"

#include <cerrno>

namespace kestrelx {

std::string InOutErrorMessage(int errorCode) {
    switch (errorCode) {
    case ENOENT:
        return "File not found";
    case EACCES:
        return "File access denied";
    case ENOSPC:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errorCode);
    }
}

int LastErrorCode() {
    return errno != 0 ? errno : EIO;
}

void RaiseInOutError(int errorCode) {
    throw EInOutError(InOutErrorMessage(errorCode), errorCode);
}

} // namespace kestrelx
