// The platform services on Linux and the other POSIX systems.
#include "common/platform.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kestrelx {

// The signal for a write to a pipe without a reader would end the process;
// ignored, the write fails with EPIPE instead.
void PrepareProcessSignals() {
    std::signal(SIGPIPE, SIG_IGN);
}

// POSIX streams never translate bytes.
void UseBinaryMode(std::FILE*) {}

bool StandardOutputIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}

TProgramParameters ProgramParameters(int argc, char** argv) {
    TProgramParameters result;
    if (argc > 0 && argv[0] != nullptr) {
        result.ProgramPath = argv[0];
    }
    for (int i = 1; i < argc; ++i) {
        result.Parameters.emplace_back(argv[i]);
    }
    return result;
}

int OpenForReading(const std::string& name) {
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

long long ReadSome(int descriptor, char* bytes, std::size_t room) {
    return ::read(descriptor, bytes, room);
}

int CloseDescriptor(int descriptor) {
    return ::close(descriptor);
}

bool WaitUntilReadable(int descriptor) {
    pollfd readable{descriptor, POLLIN, 0};
    while (::poll(&readable, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelx
