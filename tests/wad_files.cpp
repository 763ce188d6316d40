/*
 * Builds the file image front to back: header, directory, then one identical data block per entry,
 * with offsets computed before the data is appended.
 */
#include "wad_files.h"

#include <algorithm>

namespace kestrelx::testing {

namespace {

constexpr std::string_view EntryData = "DATA";

} // namespace

std::string Int32Bytes(std::int32_t value) {
    // Shifting unsigned bits brings in zeros even for negative values; -2 becomes FE FF FF FF.
    auto bits = static_cast<std::uint32_t>(value);
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>(bits & 0xFFu));
        bits >>= 8;
    }
    return bytes;
}

std::string WadHeader(std::string_view identification, std::int32_t entryCount,
                      std::int32_t directoryOffset) {
    return std::string(identification) + Int32Bytes(entryCount) + Int32Bytes(directoryOffset);
}

std::string WadFile(const std::vector<TWadEntry>& entries, std::string_view identification) {
    const auto count = static_cast<std::int32_t>(entries.size());
    std::string bytes = WadHeader(identification, count, static_cast<std::int32_t>(WadHeaderSize));
    // Two entries put the first data at 12 + 2 * 32 = 76 and the second at 80.
    std::size_t dataPosition = WadHeaderSize + entries.size() * WadEntrySize;
    for (const TWadEntry& entry : entries) {
        const auto dataSize = static_cast<std::int32_t>(EntryData.size());
        bytes += Int32Bytes(static_cast<std::int32_t>(dataPosition));
        bytes += Int32Bytes(dataSize) + Int32Bytes(dataSize);
        bytes += static_cast<char>(entry.Type);
        // These bring the record to 16 bytes, so the name field ends it at 32.
        bytes += std::string(3, '\0');
        bytes += entry.NameField.substr(0, WadNameSize);
        // Without the min, a name over 16 bytes would wrap the unsigned subtraction.
        bytes += std::string(WadNameSize - std::min(WadNameSize, entry.NameField.size()), '\0');
        dataPosition += EntryData.size();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bytes += EntryData;
    }
    return bytes;
}

} // namespace kestrelx::testing
