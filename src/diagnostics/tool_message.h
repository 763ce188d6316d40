// The texts that every rendering of the tool command line shares: the line
// end, the severity's name and a diagnostic's message as one line that names
// no classic position.
#pragma once

#include "diagnostics/diagnostic.h"

#include <string>
#include <string_view>

namespace kestrelx {

// The tool command line writes the platform's own line end, so that grep,
// awk and editors read its lines as they read a compiler's.
#ifdef _WIN32
inline constexpr std::string_view ToolLineEnd = "\r\n";
#else
inline constexpr std::string_view ToolLineEnd = "\n";
#endif

// "error", "warning" or "note".
std::string_view SeverityName(TSeverity severity);

// Whether the renderings of the tool command line write a diagnostic of this
// kind: all but the classic catalogue's lines.
bool IsToolDiagnostic(TDiagnosticKind kind);

// The message of a diagnostic: for the checker's, the classic text without
// its leading blanks; for the catalogue's and the map file's, a text that
// names the file or the failure.
std::string ToolMessage(const TDiagnostic& diagnostic);

// The diagnostics of a map that cannot be opened, or whose reading failed
// midway: errors without a position, with the failure's text as the reason.
TDiagnostic CannotOpenDiagnostic(std::string reason);
TDiagnostic CannotReadDiagnostic(std::string reason);

// The C library's text for an errno value ("No such file or directory"), safe
// to ask from any thread.
std::string ErrorCodeText(int errorCode);

} // namespace kestrelx
