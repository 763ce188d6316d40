/*
 * Turns file names into defined classes: the name's ending picks the reader, the real path tells
 * whether the file was met before, and the whole text is loaded and handed to that reader. The FGD
 * reader calls back into ReadIncluded at an @include, so nested files are read by recursion that
 * shares RealPaths and Definitions. A file that cannot be read raises EDefinitionsError, placed at
 * the @include's line if it was included.
 */
#include "lint/definitions_files.h"

#include "common/failures.h"
#include "diagnostics/tool_message.h"
#include "lint/def_reader.h"
#include "lint/definitions_error.h"
#include "lint/fgd_reader.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kestrelx {

namespace {

constexpr std::string_view NeitherEndingReason = "the name ends in neither .fgd nor .def";
constexpr std::string_view NotRegularReason = "not a regular file";
constexpr std::string_view IncludedNeitherEnding =
    "the file of this @include ends in neither .fgd nor .def";
constexpr std::string_view CannotReadIncluded = "cannot read the file of this @include: ";

// For a deepest of 63 the text speaks of 64 includes, beyond the 63 allowed.
std::string TooDeepText(std::size_t deepest) {
    std::string text = "the file of this @include would lie ";
    text.append(std::to_string(deepest + 1)).append(" includes deep, beyond the ");
    text.append(std::to_string(deepest)).append(" allowed");
    return text;
}

// Only the ASCII capitals of the text are folded, so the ending must be given in lower case:
// "BASE.FGD" ends in ".fgd".
bool EndsWithWithoutCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto lower = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
        if (lower != static_cast<unsigned char>(ending[i])) {
            return false;
        }
    }
    return true;
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole text of a file, or false with the reason why it cannot be read:
// the C library's text for the failure, as for a map that cannot be opened.
// Only regular files are opened: a FIFO would wait for a writer, and a device
// such as /dev/zero never ends.
bool ReadWholeFile(const std::string& fileName, std::string& text, std::string& reason) {
    // No file's name holds a NUL; the system would read the name up to it.
    if (fileName.find('\0') != std::string::npos) {
        reason = ErrorCodeText(ENOENT);
        return false;
    }
    // With an error code given, status does not throw. A missing file passes the test below, so
    // that fopen fails on it and supplies the reason.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(fileName, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = NotRegularReason;
        return false;
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    const std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        reason = ErrorCodeText(LastErrorCode());
        return false;
    }
    constexpr std::size_t ChunkSize = 65536;
    std::size_t size = 0;
    // A full chunk leaves size equal to the text's length and asks for another; a short one ends
    // the loop. A file of 70000 bytes takes 65536, then 4464; one of exactly 65536 needs a second
    // round that reads nothing.
    do {
        text.resize(size + ChunkSize);
        size += std::fread(text.data() + size, 1, ChunkSize, file.get());
    } while (size == text.size());
    text.resize(size);
    // A short read ends the loop both at the end of the file and on an error; only ferror tells
    // the two apart.
    if (std::ferror(file.get()) != 0) {
        reason = ErrorCodeText(LastErrorCode());
        return false;
    }
    return true;
}

} // namespace

void TDefinitionsFiles::ReadListed(const std::string& fileName) {
    TFormat format;
    // Judged before FirstVisit, so a name with a wrong ending is a fault even if its file was read
    // under another name.
    if (!FormatOf(fileName, format)) {
        throw EDefinitionsError(CannotOpenMessage(fileName, NeitherEndingReason));
    }
    if (!FirstVisit(fileName)) {
        return;
    }
    std::string text;
    std::string reason;
    if (!ReadWholeFile(fileName, text, reason)) {
        throw EDefinitionsError(CannotOpenMessage(fileName, reason));
    }
    ReadText(fileName, 0, text, format);
}

void TDefinitionsFiles::ReadIncluded(const std::string& includingName, std::size_t includingDepth,
                                     std::string_view name, std::size_t line) {
    // A file at depth 62 may still include one, which then lies at 63; an @include in that one
    // fails here.
    if (includingDepth >= DeepestFile) {
        throw EDefinitionsError(FaultMessage(includingName, line, TooDeepText(DeepestFile)));
    }
    TFormat format;
    if (!FormatOf(name, format)) {
        throw EDefinitionsError(FaultMessage(includingName, line, IncludedNeitherEnding));
    }
    // The folder comes from the including name as it was given, not from its real path:
    // "mods/a.fgd" including "base.fgd" gives "mods/base.fgd". An absolute name replaces the
    // folder.
    const std::string fileName =
        (std::filesystem::path(includingName).parent_path() / std::filesystem::path(name)).string();
    if (!FirstVisit(fileName)) {
        return;
    }
    std::string text;
    std::string reason;
    if (!ReadWholeFile(fileName, text, reason)) {
        throw EDefinitionsError(
            FaultMessage(includingName, line, std::string(CannotReadIncluded) + reason));
    }
    ReadText(fileName, includingDepth + 1, text, format);
}

void TDefinitionsFiles::ReadText(const std::string& fileName, std::size_t depth,
                                 const std::string& text, TFormat format) {
    if (format == TFormat::Def) {
        TDefReader(text, fileName, Definitions).Read();
        return;
    }
    // The reader keeps views of the text and the name, which the caller holds until Read returns;
    // the handler can therefore take fileName by reference. Since the handler runs in the middle
    // of Read, a class defined after the @include replaces one of the same name from the included
    // file.
    TFgdReader(text, fileName, Definitions,
               [this, &fileName, depth](std::string_view name, std::size_t line) {
                   ReadIncluded(fileName, depth, name, line);
               })
        .Read();
}

bool TDefinitionsFiles::FormatOf(std::string_view fileName, TFormat& format) {
    if (EndsWithWithoutCase(fileName, ".fgd")) {
        format = TFormat::Fgd;
        return true;
    }
    if (EndsWithWithoutCase(fileName, ".def")) {
        format = TFormat::Def;
        return true;
    }
    return false;
}

bool TDefinitionsFiles::FirstVisit(const std::string& fileName) {
    // A file that has no real path cannot be opened either, and its reading
    // then fails; its name as given stands in meanwhile.
    std::error_code failed;
    std::string realPath = fileName;
    if (fileName.find('\0') == std::string::npos) {
        // Resolves symbolic links and "..", so that different spellings of one file give one
        // entry.
        const std::filesystem::path canonical = std::filesystem::canonical(fileName, failed);
        if (!failed) {
            realPath = canonical.string();
        }
    }
    // The path is entered before the file is opened, so an @include that leads back to a file
    // still being read ends there instead of recursing.
    return RealPaths.insert(realPath).second;
}

} // namespace kestrelx
