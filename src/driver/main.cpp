// The entry point: hands the parameters to the driver and returns its status.
#include "common/failures.h"
#include "common/line_writer.h"
#include "driver/driver.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A reader that goes away is a failed write, reported like any other,
    // not a silent death of the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    kestrelx::TLineWriter output(stdout);
    const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string moduleName = kestrelx::ModuleName(argc > 0 ? argv[0] : "");
    int status = kestrelx::RunKestrelx(parameters, moduleName, output);
    try {
        output.Flush();
    } catch (const kestrelx::Exception&) {
        status = kestrelx::ExitFailure;
    }
    return status;
}
