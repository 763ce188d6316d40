// A key that its entity gives twice: the game reads one of the values and
// drops the other without a word.
#pragma once

#include "lint/entity_keys.h"
#include "lint/lint_reporter.h"

#include <cstdint>
#include <string_view>

namespace kestrelx {

class TRepeatedKeyCheck {
public:
    explicit TRepeatedKeyCheck(TLintReporter& reporter) : Reporter(reporter) {}

    void EntityBegin() { Keys.Clear(); }
    // A key, with its quotes, at the mark.
    void Key(std::string_view key, std::int64_t mark) {
        if (Keys.Remember(key)) {
            ReportRepeated(key, mark);
        }
    }

private:
    void ReportRepeated(std::string_view key, std::int64_t mark);

    TLintReporter& Reporter;
    TEntityKeys Keys;
};

} // namespace kestrelx
