#include "lint/repeated_key_check.h"

namespace kestrelx {

void TRepeatedKeyCheck::Key(std::string_view key, std::int64_t mark) {
    if (Keys.Remember(key)) {
        Reporter.Report(TDiagnosticKind::RepeatedKey, Unquoted(key), Reporter.PlaceAt(mark));
    }
}

} // namespace kestrelx
