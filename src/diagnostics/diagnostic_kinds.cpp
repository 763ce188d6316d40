#include "diagnostics/diagnostic_kinds.h"

namespace kestrelx {

namespace {

// Each rule of the SARIF log is listed once: a row that heads a rule has an
// id of its own, and a row that does not shares the id of an earlier head.
consteval bool EachRuleIsListedOnce() {
    for (std::size_t row = 0; row < std::size(DiagnosticRows); ++row) {
        std::size_t earlierHeads = 0;
        for (std::size_t earlier = 0; earlier < row; ++earlier) {
            if (HeadsRule(DiagnosticRows[earlier]) &&
                DiagnosticRows[earlier].Id == DiagnosticRows[row].Id) {
                ++earlierHeads;
            }
        }
        if (earlierHeads != (HeadsRule(DiagnosticRows[row]) ? 0 : 1)) {
            return false;
        }
    }
    return true;
}
static_assert(EachRuleIsListedOnce(), "a rule id must head one row, before the rows that cite it");

// The help lists every rule that --disable takes, with its line; the lint
// ends every quoted name with the one text.
consteval bool LintRowsAreComplete() {
    for (const TDiagnosticRow& row : DiagnosticRows) {
        if (row.Lint != !row.Summary.empty() || (row.Lint && !HeadsRule(row))) {
            return false;
        }
        if (row.Lint && !row.MessageEnd.empty() && row.MessageEnd != QuotedMessageEnd) {
            return false;
        }
    }
    return true;
}
static_assert(LintRowsAreComplete(),
              "each check beyond the grammar needs its own rule and summary");

} // namespace

std::string_view RuleId(TDiagnosticKind kind) {
    return DiagnosticRowOf(kind).Id;
}

bool IsLintRule(TDiagnosticKind kind) {
    return DiagnosticRowOf(kind).Lint;
}

std::optional<TDiagnosticKind> LintRuleOf(std::string_view ruleId) {
    for (const TDiagnosticKind kind : LintKinds) {
        if (RuleId(kind) == ruleId) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace kestrelx
