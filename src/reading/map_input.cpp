/*
 * Hands out a map's bytes from one descriptor, through small wrappers that give the Windows and
 * POSIX calls one shape. The constructor settles the descriptor and whether the object owns it,
 * and closing acts on an owned one only. Read loops over interrupted and not-yet-ready reads, so
 * its caller meets only bytes, the end or a raised error.
 */
#include "reading/map_input.h"

#include "common/failures.h"

#include <cerrno>
#include <climits>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace kestrelx {

namespace {

constexpr int StandardInput = 0;

#ifdef _WIN32
int OpenForReading(const std::string& name) {
    return _open(name.c_str(), _O_RDONLY | _O_BINARY);
}
long long ReadSome(int descriptor, char* bytes, std::size_t room) {
    // _read returns an int, so a larger room is cut to INT_MAX; the caller gets a short read and
    // asks again.
    constexpr std::size_t LargestRead = INT_MAX;
    return _read(descriptor, bytes, static_cast<unsigned>(room < LargestRead ? room : LargestRead));
}
int CloseDescriptor(int descriptor) {
    return _close(descriptor);
}
#else
int OpenForReading(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}
long long ReadSome(int descriptor, char* bytes, std::size_t room) {
    return ::read(descriptor, bytes, room);
}
int CloseDescriptor(int descriptor) {
    return ::close(descriptor);
}
#endif

} // namespace

TMapInput::TMapInput(std::string_view fileName) {
    if (fileName.empty()) {
        // Standard input must deliver the map's bytes as stored.
#ifdef _WIN32
        static_cast<void>(_setmode(StandardInput, _O_BINARY));
#endif
        Descriptor = StandardInput;
        return;
    }
    // Cleared so that a failed open that sets no errno is raised as ENOENT, not as an older error.
    errno = 0;
    Descriptor = OpenForReading(std::string(fileName));
    if (Descriptor < 0) {
        RaiseInOutError(errno != 0 ? errno : ENOENT);
    }
    OwnsDescriptor = true;
}

TMapInput::~TMapInput() {
    // A destructor must not throw, so a failed close is dropped here; Close reports it.
    if (OwnsDescriptor && Descriptor >= 0) {
        static_cast<void>(CloseDescriptor(Descriptor));
    }
}

void TMapInput::Close() {
    if (OwnsDescriptor && Descriptor >= 0) {
        const int descriptor = Descriptor;
        // Forgotten before the close, so that when the failure raises, the destructor does not
        // close the same number again.
        Descriptor = -1;
        if (CloseDescriptor(descriptor) != 0) {
            RaiseInOutError(LastErrorCode());
        }
    }
}

std::size_t TMapInput::Read(char* bytes, std::size_t room) {
    for (;;) {
        errno = 0;
        const long long got = ReadSome(Descriptor, bytes, room);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A standard input opened non-blocking by whoever started the
            // program has nothing yet: the map is read as from any pipe.
            WaitUntilReadable();
            continue;
        }
        RaiseInOutError(LastErrorCode());
    }
}

void TMapInput::WaitUntilReadable() {
#ifndef _WIN32
    // A timeout of -1 waits without limit; a hang-up also ends the wait, and the next read then
    // tells the outcome.
    pollfd readable{Descriptor, POLLIN, 0};
    while (::poll(&readable, 1, -1) < 0) {
        if (errno != EINTR) {
            RaiseInOutError(LastErrorCode());
        }
    }
#endif
}

} // namespace kestrelx
