#include "reading/map_input.h"

#include "common/failures.h"
#include "common/platform.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace kestrelx {

namespace {

constexpr int StandardInput = 0;

} // namespace

TMapInput::TMapInput(std::string_view fileName) {
    if (fileName.empty()) {
        // Standard input must deliver the map's bytes as stored.
        UseBinaryMode(stdin);
        Descriptor = StandardInput;
        return;
    }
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
            if (!WaitUntilReadable(Descriptor)) {
                RaiseInOutError(LastErrorCode());
            }
            continue;
        }
        RaiseInOutError(LastErrorCode());
    }
}

} // namespace kestrelx
