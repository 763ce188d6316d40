// The test whether a file named by the user can be opened for reading.
#pragma once

#include <string_view>

namespace kestrelx {

// True only when the name is not empty, names something that is not a
// directory, and the file opens and closes again for reading. Nothing is ever
// created, no error is reported and nothing is left open.
bool FileIsReadable(std::string_view name);

} // namespace kestrelx
