#include "diagnostics/diagnostic.h"

namespace kestrelx {

std::string_view RuleId(TDiagnosticKind kind) {
    switch (kind) {
    case TDiagnosticKind::Syntax:
        return "syntax";
    case TDiagnosticKind::NoClassname:
        return "no-classname";
    case TDiagnosticKind::TextureNotFound:
        return "texture-not-found";
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::WadAdded:
        return "wad-not-found";
    case TDiagnosticKind::NotAWad:
        return "not-a-wad";
    case TDiagnosticKind::WadBroken:
        return "wad-broken";
    case TDiagnosticKind::MapContinues:
        return "map-continues";
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
        return "cannot-open";
    case TDiagnosticKind::Recovery:
        return "recovery";
    }
    return "syntax";
}

bool IsLintRule(TDiagnosticKind kind) {
    switch (kind) {
    case TDiagnosticKind::Syntax:
    case TDiagnosticKind::NoClassname:
    case TDiagnosticKind::TextureNotFound:
    case TDiagnosticKind::WadNotFound:
    case TDiagnosticKind::WadAdded:
    case TDiagnosticKind::NotAWad:
    case TDiagnosticKind::WadBroken:
    case TDiagnosticKind::MapContinues:
    case TDiagnosticKind::CannotOpen:
    case TDiagnosticKind::CannotRead:
    case TDiagnosticKind::Recovery:
        return false;
    }
    return false;
}

} // namespace kestrelx
