// Fuzzes the WAD2 directory reader on arbitrary bytes, taken as the whole
// file. A reference reading of the same bytes, written from the file layout
// alone, says what the catalogue must do: which failure ends the run, which
// lines it writes and which names it then lists.
#include "catalogue/wad_entry_checker.h"
#include "common/failures.h"
#include "common/line_writer.h"
#include "diagnostics/classic_rendering.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace kestrelx;
using fuzzing::Require;

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t EntrySize = 32;
constexpr std::size_t TypeOffset = 12;
constexpr std::size_t NameOffset = 16;
constexpr std::size_t NameSize = 16;
constexpr unsigned char MipTexture = 0x44;
// From this count on the directory holds 2 GB or more.
constexpr std::int64_t UnreservedCount = std::int64_t{1} << 26;
constexpr int InvalidPositionCode = 22;

// One reading of the input, from either side. The defaulted comparison covers all three fields, so
// a failure must match in its message and also in the lines written before it.
struct TOutcome {
    std::string Failure = "none";
    std::string Lines;
    std::string Listing;
    bool operator==(const TOutcome&) const = default;
};

// Each byte goes through unsigned char first, or one of 0x80 and above would be sign-extended and
// spoil the higher bits. Bytes 00 00 00 80 give -2147483648. The caller makes sure that four bytes
// are there.
std::int32_t Int32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

std::string UpToZero(std::string_view field) {
    return std::string(field.substr(0, field.find('\0')));
}

TOutcome Expected(std::string_view bytes, const std::string& name) {
    TOutcome outcome;
    // Set before any check, because the catalogue reports the file as added before it opens it;
    // every failure below keeps this line.
    outcome.Lines = "Adding wad file : " + name + "\r\n";
    if (bytes.size() < HeaderSize) {
        outcome.Failure = "EInOutError: Read beyond end of file";
        return outcome;
    }
    if (UpToZero(bytes.substr(0, 4)) != "WAD2") {
        outcome.Lines += "Removing non-wadfile : " + name + "\r\n";
        return outcome;
    }
    const std::int64_t count = Int32At(bytes, 4);
    const std::int64_t offset = Int32At(bytes, 8);
    // The order of these checks matters: the catalogue sizes the directory before it positions the
    // file, so a huge count wins over a negative offset.
    if (count >= UnreservedCount) {
        outcome.Failure = "EOutOfMemory: Out of memory";
        return outcome;
    }
    // Tested whatever the count, since the catalogue positions the file even for an empty
    // directory.
    if (offset < 0) {
        outcome.Failure = "EInOutError: " + InOutErrorMessage(InvalidPositionCode);
        return outcome;
    }
    // A negative count means an empty directory, as zero does. In 64 bits the sum of offset and
    // size cannot overflow.
    const std::int64_t directorySize = count > 0 ? count * std::int64_t{EntrySize} : 0;
    // A file of 12 bytes with count 1 and offset 12 would need 44 bytes, so it fails; with count 0
    // any offset that is not negative passes.
    if (directorySize > 0 && offset + directorySize > static_cast<std::int64_t>(bytes.size())) {
        outcome.Failure = "EInOutError: Read beyond end of file";
        return outcome;
    }
    std::set<std::string> names;
    for (std::int64_t entry = 0; entry < directorySize; entry += EntrySize) {
        const auto at = static_cast<std::size_t>(offset + entry);
        if (static_cast<unsigned char>(bytes[at + TypeOffset]) != MipTexture) {
            continue;
        }
        std::string texture = UpToZero(bytes.substr(at + NameOffset, NameSize));
        for (char& c : texture) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        // The name tree never stores the empty name, so it must not be listed here.
        if (!texture.empty()) {
            names.insert(texture);
        }
    }
    // std::set orders its strings by unsigned bytes, as the catalogue does.
    for (const std::string& texture : names) {
        outcome.Listing += texture + "\r\n";
    }
    return outcome;
}

TOutcome Actual(const std::string& name) {
    TOutcome outcome;
    TLineWriter output;
    TClassicRendering catalogueRendering(output);
    // Not silent, so that the line for the added file is written and can be compared.
    TWadEntryChecker catalogue(false, catalogueRendering);
    try {
        catalogue.AddWadFile(name);
    } catch (const EOutOfMemory& failure) {
        outcome.Failure = "EOutOfMemory: " + failure.Message();
    } catch (const EInOutError& failure) {
        outcome.Failure = "EInOutError: " + failure.Message();
    }
    // Collected after a failure too, so that what was written and entered up to then is compared.
    outcome.Lines = output.Text();
    outcome.Listing = catalogue.ListTextures();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::TMemoryFile file;
    static const int descriptorsAtStart = fuzzing::DescriptorsOn(fuzzing::OwnFileMark);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    file.Assign(bytes);
    Require(Actual(file.Name()) == Expected(bytes, file.Name()),
            "the catalogue does not read the file as laid out");
    Require(fuzzing::DescriptorsOn(fuzzing::OwnFileMark) == descriptorsAtStart, "a file left open");
    return 0;
}
