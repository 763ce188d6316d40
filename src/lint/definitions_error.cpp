/*
 * Builds the message texts for definition faults; the callers throw them, and the line number is
 * printed as it is passed in.
 */
#include "lint/definitions_error.h"

namespace kestrelx {

std::string CannotOpenMessage(std::string_view fileName, std::string_view reason) {
    std::string message(fileName);
    message.append(": cannot open: ").append(reason);
    return message;
}

std::string FaultMessage(std::string_view fileName, std::size_t line, std::string_view text) {
    std::string message(fileName);
    message.append(":").append(std::to_string(line)).append(": ").append(text);
    return message;
}

} // namespace kestrelx
