// The texture catalogue. A WAD2 file (or, for modern maps, a WAD3 file, which
// has the same layout) is trusted apart from its identification:
// its directory is read whole, and a directory that does not fit the file ends
// the run with an input/output failure instead of being repaired.
#include "catalogue/wad_entry_checker.h"

#include "catalogue/wad_search_path.h"
#include "common/failures.h"
#include "common/file_is_readable.h"
#include "common/text_format.h"
#include "diagnostics/diagnostic_sink.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

namespace kestrelx {

namespace {

// The layout of a WAD2 file: a header, then a directory of fixed-size entries
// somewhere in the file. All integers are 32-bit little-endian and signed.
constexpr std::string_view Wad2Identification = "WAD2";
// Half-Life's texture files: the layout of a WAD2 file, with mip textures of
// a type of their own.
constexpr std::string_view Wad3Identification = "WAD3";
constexpr std::size_t IdentificationSize = 4;
constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntryCountOffset = 4;
constexpr std::size_t DirectoryOffsetOffset = 8;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t EntryTypeOffset = 12;
constexpr std::size_t EntryNameOffset = 16;
constexpr std::size_t NameSize = 16;
constexpr unsigned char MipTextureType = 0x44;
constexpr unsigned char Wad3MipTextureType = 0x43;
constexpr unsigned char NoTextureType = 0;

// Map editors name texture files by paths of the mapper's own machine,
// written with either separator.
constexpr std::string_view PathSeparators = "/\\";
constexpr char DriveSeparator = ':';

// A directory of this many bytes or more (2 GB, an entry count of 2 to the
// 26th) is treated as a buffer that cannot be reserved.
constexpr std::int64_t LargestDirectorySize = std::int64_t{1} << 31;

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Closes the file on every way out of AddWadFile, failures included.
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

TFileHandle OpenForReading(const std::string& fileName) {
    errno = 0;
    TFileHandle file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        RaiseInOutError(LastErrorCode());
    }
    return file;
}

void CloseFile(TFileHandle& file) {
    errno = 0;
    if (std::fclose(file.release()) != 0) {
        RaiseInOutError(LastErrorCode());
    }
}

// Reads exactly size bytes; a file that ends first is a broken file.
void ReadExactly(std::FILE* file, unsigned char* buffer, std::size_t size) {
    errno = 0;
    if (std::fread(buffer, 1, size, file) == size) {
        return;
    }
    if (std::ferror(file) != 0) {
        RaiseInOutError(LastErrorCode());
    }
    throw EInOutError(ReadBeyondEndMessage);
}

void Position(std::FILE* file, std::int32_t offset) {
    errno = 0;
    if (std::fseek(file, offset, SEEK_SET) != 0) {
        RaiseInOutError(LastErrorCode());
    }
}

// The file's size in bytes, from the position of its end. The file is left
// at its end: the caller positions it before it reads on.
std::int64_t SizeOf(std::FILE* file) {
    errno = 0;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        RaiseInOutError(LastErrorCode());
    }
    const long size = std::ftell(file);
    if (size < 0) {
        RaiseInOutError(LastErrorCode());
    }
    return std::int64_t{size};
}

// A directory that runs past the end of the file fails as the read of it
// would, before a buffer is reserved for it: a header may claim a directory
// of nearly 2 GB in a file of a few bytes.
void RequireDirectoryInFile(std::int64_t fileSize, std::int32_t offset, std::size_t size) {
    if (size > 0 && std::int64_t{offset} + static_cast<std::int64_t>(size) > fileSize) {
        throw EInOutError(ReadBeyondEndMessage);
    }
}

std::int32_t DecodeInt32(const unsigned char* bytes) {
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

// The bytes of a fixed-width field up to, not including, its first zero byte.
std::string_view TextUpToZero(const unsigned char* field, std::size_t width) {
    std::size_t length = 0;
    while (length < width && field[length] != 0) {
        ++length;
    }
    return {reinterpret_cast<const char*>(field), length};
}

// A name from the root of its drive or its folder tree names the same file
// wherever the map stands.
bool IsRelative(std::string_view fileName) {
    return PathSeparators.find(fileName.front()) == std::string_view::npos &&
           (fileName.size() < 2 || fileName[1] != DriveSeparator);
}

// The text after the last separator: the whole name when it has none.
std::string_view LastComponent(std::string_view fileName) {
    const std::size_t separator = fileName.find_last_of(PathSeparators);
    return separator == std::string_view::npos ? fileName : fileName.substr(separator + 1);
}

// The name up to and including its last separator: empty when it has none.
std::string_view FolderOf(std::string_view fileName) {
    const std::size_t separator = fileName.find_last_of(PathSeparators);
    return separator == std::string_view::npos ? std::string_view()
                                               : fileName.substr(0, separator + 1);
}

std::size_t DirectorySize(std::int32_t entryCount) {
    if (entryCount <= 0) {
        return 0;
    }
    const std::int64_t size = std::int64_t{entryCount} * std::int64_t{EntrySize};
    if (size >= LargestDirectorySize) {
        throw EOutOfMemory();
    }
    return static_cast<std::size_t>(size);
}

// The buffer is left uninitialised: the read fills it whole.
std::unique_ptr<unsigned char[]> ReserveDirectory(std::size_t size) {
    try {
        return std::make_unique_for_overwrite<unsigned char[]>(size);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

} // namespace

TWadEntryChecker::TWadEntryChecker(bool silent, TDiagnosticSink& sink, TMapDialect dialect)
    : Silent(silent), Sink(sink), Dialect(dialect) {}

TWadEntryChecker::TWadEntryChecker(bool silent, TDiagnosticSink& sink, TMapDialect dialect,
                                   std::string_view mapFileName)
    : TWadEntryChecker(silent, sink, dialect) {
    if (dialect == TMapDialect::Modern) {
        MapFolder = std::string(FolderOf(mapFileName));
    }
}

TWadEntryChecker::~TWadEntryChecker() = default;

void TWadEntryChecker::UseToolRun(std::string_view mapFileName, const TWadSearchPath& searchPath,
                                  const std::vector<std::string>& knownNames) {
    ToolRun = true;
    MapFolder = std::string(FolderOf(mapFileName));
    SearchPath = &searchPath;
    for (const std::string& name : knownNames) {
        Names.Add(name);
    }
}

bool TWadEntryChecker::AddWadFile(std::string_view fileName,
                                  const std::optional<TDiagnosticPlace>& place,
                                  std::string_view excerpt) {
    WadPlace = place;
    WadExcerpt.assign(excerpt);
    std::string name = FindWadFile(fileName);
    // The run's search path finds a file by its own name, for a name that
    // the map's own search did not find.
    if (name.empty() && ToolRun) {
        name = SearchPath->Find(LastComponent(fileName));
    }
    if (name.empty()) {
        Report(TDiagnosticKind::WadNotFound, fileName);
        return false;
    }
    if (!Silent) {
        Report(TDiagnosticKind::WadAdded, name);
    }
    if (!ToolRun) {
        return ReadWadFile(name);
    }
    try {
        return ReadWadFile(name);
    } catch (const Exception& failure) {
        std::string text = failure.Message();
        if (text.empty() || text.back() != '.') {
            text.push_back('.');
        }
        Report(TDiagnosticKind::WadBroken, name, std::move(text));
    } catch (const std::bad_alloc&) {
        Report(TDiagnosticKind::WadBroken, name, EOutOfMemory().Message() + ".");
    }
    return false;
}

// Reads the directory of a file found for a "wad" value and enters its
// names; false for a file that is no texture file of the dialect.
bool TWadEntryChecker::ReadWadFile(const std::string& name) {
    TFileHandle file = OpenForReading(name);
    unsigned char header[HeaderSize];
    ReadExactly(file.get(), header, HeaderSize);
    const unsigned char textureType = MipTextureTypeOf(header);
    if (textureType == NoTextureType) {
        CloseFile(file);
        Report(TDiagnosticKind::NotAWad, name);
        return false;
    }
    const std::int32_t entryCount = DecodeInt32(header + EntryCountOffset);
    const std::int32_t directoryOffset = DecodeInt32(header + DirectoryOffsetOffset);
    const std::size_t directorySize = DirectorySize(entryCount);
    const std::int64_t fileSize = SizeOf(file.get());
    // The file is positioned even for an empty directory, so a negative offset
    // fails whatever the entry count says.
    Position(file.get(), directoryOffset);
    RequireDirectoryInFile(fileSize, directoryOffset, directorySize);
    const std::unique_ptr<unsigned char[]> directory = ReserveDirectory(directorySize);
    ReadExactly(file.get(), directory.get(), directorySize);
    EnterTextures(directory.get(), directorySize, textureType);
    CloseFile(file);
    return true;
}

// The name as written; then, beside the map, the same path from the map's
// folder and the file's own name, which finds a file that the mapper kept
// elsewhere on his own machine but ships with the map.
std::string TWadEntryChecker::FindWadFile(std::string_view fileName) const {
    std::string name(fileName);
    if (FileIsReadable(name)) {
        return name;
    }
    if (!MapFolder || fileName.empty()) {
        return {};
    }
    // With no folder of the map, the path from it is the name as written.
    if (!MapFolder->empty() && IsRelative(fileName)) {
        name = *MapFolder + std::string(fileName);
        if (FileIsReadable(name)) {
            return name;
        }
    }
    const std::string_view lastComponent = LastComponent(fileName);
    if (lastComponent != fileName) {
        name = *MapFolder + std::string(lastComponent);
        if (FileIsReadable(name)) {
            return name;
        }
    }
    return {};
}

unsigned char TWadEntryChecker::MipTextureTypeOf(const unsigned char* header) const {
    const std::string_view identification = TextUpToZero(header, IdentificationSize);
    if (identification == Wad2Identification) {
        return MipTextureType;
    }
    if (Dialect == TMapDialect::Modern && identification == Wad3Identification) {
        return Wad3MipTextureType;
    }
    return NoTextureType;
}

bool TWadEntryChecker::IsTextureKnown(std::string_view name) {
    return Names.Add(name) > 0;
}

std::string TWadEntryChecker::ListTextures() const {
    std::string text;
    Names.AppendInOrder(text);
    return text;
}

void TWadEntryChecker::EnterTextures(const unsigned char* directory, std::size_t size,
                                     unsigned char type) {
    std::string name;
    for (std::size_t entry = 0; entry + EntrySize <= size; entry += EntrySize) {
        const unsigned char* fields = directory + entry;
        if (fields[EntryTypeOffset] == type) {
            AssignLowered(name, TextUpToZero(fields + EntryNameOffset, NameSize));
            Names.Add(name);
        }
    }
}

void TWadEntryChecker::Report(TDiagnosticKind kind, std::string_view fileName, std::string detail) {
    const TSeverity severity = kind == TDiagnosticKind::WadBroken  ? TSeverity::Error
                               : kind == TDiagnosticKind::WadAdded ? TSeverity::Note
                                                                   : TSeverity::Warning;
    Sink.Report({kind, severity, std::string(fileName), std::move(detail), WadPlace, WadExcerpt});
}

} // namespace kestrelx
