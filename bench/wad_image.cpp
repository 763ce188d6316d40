/*
 * Builds a WAD2 file in memory by appending to one string from front to back. Offsets are computed
 * from fixed record sizes before the bytes they point at exist, so the helpers must append exactly
 * as many bytes as the size constants say. A name or number that does not fit throws
 * std::length_error, and no partial file is returned.
 */
#include "wad_image.h"

#include <cstdint>
#include <stdexcept>

namespace kestrelx::bench {

namespace {

constexpr std::string_view Identification = "WAD2";
constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t NameSize = 16;
constexpr unsigned char MipTextureType = 0x44;
constexpr unsigned char NoCompression = 0;

// The smallest honest mip texture: its 40-byte header (name, width, height,
// four offsets) and the four levels of an 8 by 8 picture.
constexpr std::uint32_t TextureSide = 8;
constexpr std::size_t MipHeaderSize = NameSize + 6 * 4;
constexpr std::size_t MipLevels = 4;

// Sums the four levels, each half as wide as the one before, at one byte a pixel: 64 + 16 + 4 + 1
// = 85.
std::size_t MipPixels() {
    std::size_t pixels = 0;
    for (std::size_t level = 0; level < MipLevels; ++level) {
        const std::size_t side = TextureSide >> level;
        pixels += side * side;
    }
    return pixels;
}

// Lowest byte first, whatever the host's byte order: 125 becomes 7D 00 00 00.
void AppendInt32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFFU));
    }
}

void AppendName(std::string& bytes, const std::string& name) {
    if (name.size() > NameSize) {
        throw std::length_error("a WAD2 name has at most 16 characters: " + name);
    }
    bytes.append(name);
    bytes.append(NameSize - name.size(), '\0');
}

// Checks before the cast, which would otherwise silently drop the high bits of a large size.
std::uint32_t Int32(std::size_t value) {
    if (value > INT32_MAX) {
        throw std::length_error("WAD2 file too large");
    }
    return static_cast<std::uint32_t>(value);
}

void AppendMipTexture(std::string& bytes, const std::string& name) {
    AppendName(bytes, name);
    AppendInt32(bytes, TextureSide);
    AppendInt32(bytes, TextureSide);
    // Offsets count from the start of the lump, not of the file: 40, 104, 120 and 124.
    std::size_t offset = MipHeaderSize;
    for (std::size_t level = 0; level < MipLevels; ++level) {
        AppendInt32(bytes, Int32(offset));
        const std::size_t side = TextureSide >> level;
        offset += side * side;
    }
    bytes.append(MipPixels(), '\0');
}

} // namespace

std::string WadImage(const std::vector<std::string>& names) {
    const std::size_t lumpSize = MipHeaderSize + MipPixels();
    // Each lump takes 40 + 85 = 125 bytes, so two names put the directory at 12 + 2 * 125 = 262.
    const std::size_t directoryOffset = HeaderSize + names.size() * lumpSize;
    std::string bytes;
    bytes.reserve(directoryOffset + names.size() * EntrySize);
    bytes.append(Identification);
    AppendInt32(bytes, Int32(names.size()));
    AppendInt32(bytes, Int32(directoryOffset));
    for (const std::string& name : names) {
        AppendMipTexture(bytes, name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        AppendInt32(bytes, Int32(HeaderSize + i * lumpSize));
        AppendInt32(bytes, Int32(lumpSize));
        AppendInt32(bytes, Int32(lumpSize));
        bytes.push_back(static_cast<char>(MipTextureType));
        bytes.push_back(static_cast<char>(NoCompression));
        bytes.append(2, '\0');
        AppendName(bytes, names[i]);
    }
    return bytes;
}

} // namespace kestrelx::bench
