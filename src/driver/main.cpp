// The entry point: hands the parameters to the classic driver or to the run
// of the tool command line, and returns the status.
#include "common/failures.h"
#include "common/line_writer.h"
#include "common/platform.h"
#include "driver/driver.h"
#include "driver/tool_command_line.h"
#include "driver/tool_run.h"

#include <cstdio>

int main(int argc, char** argv) {
    kestrelx::PrepareProcessSignals();
    kestrelx::UseBinaryMode(stdout);
    const kestrelx::TProgramParameters program = kestrelx::ProgramParameters(argc, argv);
    // A parameter that begins with a dash chooses the command line of
    // today's tools; batch files never write one.
    if (kestrelx::IsToolCommandLine(program.Parameters)) {
        return kestrelx::RunTool(program.Parameters, stdout, stderr);
    }
    kestrelx::TLineWriter output(stdout);
    int status = kestrelx::RunKestrelx(program.Parameters,
                                       kestrelx::ModuleName(program.ProgramPath), output);
    try {
        output.Flush();
    } catch (const kestrelx::Exception&) {
        status = kestrelx::ExitFailure;
    }
    return status;
}
