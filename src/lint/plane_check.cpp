#include "lint/plane_check.h"

namespace kestrelx {

TPlaneCheck::TPlaneCheck(TLintReporter& reporter, bool pointsInLineOn, bool repeatedPlaneOn)
    : Reporter(reporter), LinesWanted(reporter.LinesWanted()), PointsInLineOn(pointsInLineOn),
      RepeatedPlaneOn(repeatedPlaneOn) {}

void TPlaneCheck::BrushComplete() {
    Findings.clear();
    Planes.Judge(Findings);
    for (const TPlaneFinding& finding : Findings) {
        const bool inLine = finding.Rule == TPlaneFinding::PointsInLine;
        if (inLine ? PointsInLineOn : RepeatedPlaneOn) {
            Reporter.Report(inLine ? TDiagnosticKind::PointsInLine : TDiagnosticKind::RepeatedPlane,
                            PlaneStartPlace(finding.Tag));
        }
    }
}

// Most planes stand at the start of their line: only the others keep the
// bytes before them.
void TPlaneCheck::KeepPlaneLine(std::int64_t mark) {
    PlaneCodePointColumns.push_back(Reporter.Lexer().CodePointColumnAt(mark));
}

// The marks of the brush's planes are resolved at most once each: those
// that the window still holds when a plane is reported, the others when it
// is about to forget them.
void TPlaneCheck::ResolveMarks() {
    for (std::size_t plane = PlaneStarts.size(); plane < Planes.PlanesAdded(); ++plane) {
        PlaneStarts.push_back(Reporter.Lexer().StartAt(MarkOf(Planes.TagOf(plane))));
    }
}

// The planes are found by their tags: a brush has a finding seldom.
TKeptPlace TPlaneCheck::PlaneStartPlace(std::size_t tag) {
    std::size_t plane = 0;
    while (Planes.TagOf(plane) != tag) {
        ++plane;
    }
    if (plane >= PlaneStarts.size()) {
        ResolveMarks();
    }
    const TLexicalAnalyser::TTokenStart& start = PlaneStarts[plane];
    return {{start.Line, start.Column, start.Line, start.Column,
             LinesWanted ? PlaneCodePointColumns[plane] : 0},
            {}};
}

} // namespace kestrelx
