#include "common/platform.h"

namespace kestrelx {

// POSIX streams never translate bytes.
void UseBinaryMode(std::FILE*) {}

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

} // namespace kestrelx
