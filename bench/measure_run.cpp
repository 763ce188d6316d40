// Runs one program and records what it cost: its wall-clock time, its peak
// resident memory, its exit status and its processor time, as one line
// appended to a file.
//
//   measure_run RESULTFILE PROGRAM [ARGUMENT...]
//
// The program inherits the standard streams, so the caller redirects them as
// it times them. The line reads "SECONDS PEAK_KIB STATUS CPU_SECONDS" (the
// last is user plus system time); a program killed by a signal has status 128
// plus the signal's number.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SignalStatusBase = 128;
constexpr int ExecFailedStatus = 127;
constexpr double NanosecondsPerSecond = 1e9;

double SecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) +
           static_cast<double>(now.tv_nsec) / NanosecondsPerSecond;
}

double Seconds(const timeval& time) {
    constexpr double MicrosecondsPerSecond = 1e6;
    return static_cast<double>(time.tv_sec) +
           static_cast<double>(time.tv_usec) / MicrosecondsPerSecond;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure_run RESULTFILE PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::FILE* results = std::fopen(argv[1], "a");
    if (results == nullptr) {
        std::fprintf(stderr, "measure_run: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    const double start = SecondsNow();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "measure_run: fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        std::fclose(results);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "measure_run: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(ExecFailedStatus);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "measure_run: wait: %s\n", std::strerror(errno));
            return 2;
        }
    }
    const double elapsed = SecondsNow() - start;
    const int exitStatus =
        WIFEXITED(status) ? WEXITSTATUS(status) : SignalStatusBase + WTERMSIG(status);
    // ru_maxrss is in KiB on Linux.
    const double processorTime = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    std::fprintf(results, "%.6f %ld %d %.6f\n", elapsed, usage.ru_maxrss, exitStatus,
                 processorTime);
    return std::fclose(results) == 0 ? 0 : 2;
}
