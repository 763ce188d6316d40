// WAD2 files built byte by byte, for the tests of the catalogue and of whole runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx::testing {

inline constexpr std::size_t WadHeaderSize = 12;
inline constexpr std::size_t WadEntrySize = 32;
inline constexpr std::size_t WadNameSize = 16;
inline constexpr unsigned char WadMipTexture = 0x44;
inline constexpr unsigned char Wad3MipTexture = 0x43;

// A 32-bit little-endian integer.
std::string Int32Bytes(std::int32_t value);

std::string WadHeader(std::string_view identification, std::int32_t entryCount,
                      std::int32_t directoryOffset);

struct TWadEntry {
    std::string NameField; // up to 16 bytes, padded with zero bytes
    unsigned char Type = WadMipTexture;
};

// A WAD2 file whose directory follows the header and comes before the entries'
// data, so that a name read past its 16 bytes runs into the data, not the end.
std::string WadFile(const std::vector<TWadEntry>& entries,
                    std::string_view identification = "WAD2");

} // namespace kestrelx::testing
