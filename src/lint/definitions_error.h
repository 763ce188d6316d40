// A fault in the entity definitions named on the command line: a file that
// cannot be opened, a name that is neither an FGD nor a DEF file, or a text
// that breaks the definitions' grammar. It ends the run as a usage error; its
// message is the line's text after the program's name.
#pragma once

#include "common/failures.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrelx {

class EDefinitionsError : public Exception {
public:
    using Exception::Exception;
};

// The message of a file that cannot be opened: "FILE: cannot open: REASON".
std::string CannotOpenMessage(std::string_view fileName, std::string_view reason);
// The message of a fault in a file's text: "FILE:LINE: TEXT".
std::string FaultMessage(std::string_view fileName, std::size_t line, std::string_view text);

} // namespace kestrelx
