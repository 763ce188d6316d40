// What the fuzz targets share: a file that lives in memory only, so that the
// bytes under test reach the program by a file name without a write to disk,
// and the checks that end a run as a finding.
#pragma once

#include <string>
#include <string_view>

namespace kestrelx::fuzzing {

// Stands in the path of every file and folder that the fuzz targets make.
inline constexpr std::string_view OwnFileMark = "kestrelx-fuzz";

class TMemoryFile {
public:
    TMemoryFile();
    ~TMemoryFile();
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    // Makes the file hold exactly these bytes.
    void Assign(std::string_view bytes) const;
    // The name that opens the file anew, with its own position.
    const std::string& Name() const { return FName; }
    int Descriptor() const { return FDescriptor; }

private:
    int FDescriptor;
    std::string FName;
};

// Makes the file of this path hold exactly these bytes: written over in
// place and cut to its size, or made anew when it is to be empty, since a
// file cut short to nothing is written out to the disk when it is closed.
void WriteFile(const std::string& path, std::string_view bytes);

// Ends the run as a finding, with the reason, when the condition is false.
void Require(bool condition, std::string_view reason);

// How many open descriptors of this process refer to a file whose path holds
// this text. A run that closes every file it opens leaves the number as it
// found it.
int DescriptorsOn(std::string_view pathText);

} // namespace kestrelx::fuzzing
