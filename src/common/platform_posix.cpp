// The platform services on Linux and the other POSIX systems.
#include "common/platform.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kestrelx {

namespace {

// How often a wait for a map's bytes looks whether the run was interrupted.
constexpr int InterruptionCheckMilliseconds = 50;
constexpr int SignalStatusBase = 128;

std::atomic<int> Interruption{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only set a lock-free flag");
std::atomic<bool> InterruptionsCaught{false};

// The first request is recorded; a later one finds the run stopping.
void RecordInterruption(int signal) {
    int none = 0;
    Interruption.compare_exchange_strong(none, SignalStatusBase + signal);
}

bool Interrupted() {
    return Interruption.load(std::memory_order_relaxed) != 0;
}

// Waits until the descriptor has bytes to give (or its end, or an error that
// the read tells) or the run is interrupted: false, with errno set, when the
// wait gives up.
bool WaitForBytes(int descriptor) {
    pollfd readable{descriptor, POLLIN, 0};
    for (;;) {
        if (Interrupted()) {
            errno = ECANCELED;
            return false;
        }
        const int ready = ::poll(&readable, 1, InterruptionCheckMilliseconds);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace

// Interrupted system calls restart (SA_RESTART), so that no write of the
// output is cut short; the waits for a map's bytes look at the request
// themselves.
void CatchInterruptions() {
    struct sigaction action {};
    action.sa_handler = RecordInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    InterruptionsCaught.store(true);
}

int InterruptionStatus() {
    return Interruption.load();
}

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
    if (InterruptionsCaught.load(std::memory_order_relaxed) && !WaitForBytes(descriptor)) {
        return -1;
    }
    return ::read(descriptor, bytes, room);
}

int CloseDescriptor(int descriptor) {
    return ::close(descriptor);
}

bool WaitUntilReadable(int descriptor) {
    if (InterruptionsCaught.load(std::memory_order_relaxed)) {
        return WaitForBytes(descriptor);
    }
    pollfd readable{descriptor, POLLIN, 0};
    while (::poll(&readable, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelx
