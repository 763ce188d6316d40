// The bytes of a map as the system hands them over: a named file, or
// standard input. Nothing is read ahead and no thread is used: a read takes
// what the system has, so that on a pipe or a terminal a check that stops
// early never waits for bytes it will not look at.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrelx {

class TMapInput {
public:
    // Opens the named file for reading only, or takes standard input when
    // the name is empty. A file that cannot be opened raises EInOutError.
    explicit TMapInput(std::string_view fileName);
    ~TMapInput();
    TMapInput(const TMapInput&) = delete;
    TMapInput& operator=(const TMapInput&) = delete;

    // Reads at most room bytes into bytes: from a file as many as it still
    // holds, from a pipe or a terminal at least one, as many as are there.
    // 0 means the end of the input. A failed read raises EInOutError.
    std::size_t Read(char* bytes, std::size_t room);
    // Closes a named file, raising EInOutError when that fails; standard
    // input stays open.
    void Close();

private:
    int Descriptor = -1;
    bool OwnsDescriptor = false;
};

} // namespace kestrelx
