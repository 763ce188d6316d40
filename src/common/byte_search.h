// The search for one byte value in a run of bytes, a block of 64 bytes at a
// time. The Windows build sends every call of memchr here
// (platform_windows.cpp): the C runtime there may search a byte at a time
// (Wine's does), and each read of a map is searched whole for a Ctrl-Z.
#pragma once

#include <cstddef>

namespace kestrelx {

// The first of the count bytes from bytes that equals byte, or nullptr. No
// byte beyond the count is read.
const char* FindByte(const char* bytes, std::size_t count, char byte);

} // namespace kestrelx
