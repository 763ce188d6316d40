// The test whether a file named by the user can be opened for reading.
#pragma once

#include <string_view>

namespace kestrelx {

// True only when the name is not empty, names something that is not a
// directory, a FIFO or a socket, and the file opens and closes again for
// reading. Nothing is ever created, no error is reported, nothing is left
// open, and the test never waits.
bool FileIsReadable(std::string_view name);

} // namespace kestrelx
