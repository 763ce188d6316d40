// The entry point: hands the parameters to the driver and returns its status.
#include "common/failures.h"
#include "common/line_writer.h"
#include "common/platform.h"
#include "driver/driver.h"

#include <cstdio>

int main(int argc, char** argv) {
    kestrelx::PrepareProcessSignals();
    kestrelx::UseBinaryMode(stdout);
    kestrelx::TLineWriter output(stdout);
    const kestrelx::TProgramParameters program = kestrelx::ProgramParameters(argc, argv);
    int status = kestrelx::RunKestrelx(program.Parameters,
                                       kestrelx::ModuleName(program.ProgramPath), output);
    try {
        output.Flush();
    } catch (const kestrelx::Exception&) {
        status = kestrelx::ExitFailure;
    }
    return status;
}
