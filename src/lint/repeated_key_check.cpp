/*
 * Reports a repeated key by its unquoted text, at its mark's place.
 */
#include "lint/repeated_key_check.h"

namespace kestrelx {

void TRepeatedKeyCheck::ReportRepeated(std::string_view key, std::int64_t mark) {
    Reporter.Report(TDiagnosticKind::RepeatedKey, Unquoted(key), Reporter.PlaceAt(mark));
}

} // namespace kestrelx
