// The plane rules of a brush, which share its planes: a plane whose three
// points lie in a line, and a plane that its brush holds twice.
//
// A plane's place is kept as the mark of its first "(", turned into a line
// and a column only when the plane is reported, or when the reading is about
// to forget the bytes of the marks kept (the check keeps marks for the
// lexer).
#pragma once

#include "lexer/lexical_analyser.h"
#include "lint/brush_planes.h"
#include "lint/lint_reporter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelx {

class TPlaneCheck final : public TLexicalAnalyser::TMarkKeeper {
public:
    // Each rule runs when it is on.
    TPlaneCheck(TLintReporter& reporter, bool pointsInLineOn, bool repeatedPlaneOn);
    TPlaneCheck(const TPlaneCheck&) = delete;
    TPlaneCheck& operator=(const TPlaneCheck&) = delete;

    void BrushBegin();
    // A plane's first "(", at the mark: returns where the plane's points are
    // stored as they are read. Inline: every plane of the map passes here.
    [[gnu::always_inline]] TBrushPlanes::TPoints& PlaneBegin(std::int64_t mark) {
        PlaneMarks.push_back(mark);
        if (Reporter.LinesWanted()) {
            KeepPlaneLine(mark);
        }
        return Planes.AddPlane(PlaneMarks.size() - 1);
    }
    void BrushComplete();
    void ResolveMarks() override;

private:
    void KeepPlaneLine(std::int64_t mark);
    TKeptPlace PlaneStartPlace(std::size_t plane);

    TLintReporter& Reporter;
    bool PointsInLineOn;
    bool RepeatedPlaneOn;
    TBrushPlanes Planes;
    // The marks of the planes' first "(", and the starts of the first of
    // them, resolved when the reading was about to forget their bytes.
    std::vector<std::int64_t> PlaneMarks;
    std::vector<TLexicalAnalyser::TTokenStart> PlaneStarts;
    // The column in characters of each plane's "(", kept where the sink
    // counts columns so.
    std::vector<std::int64_t> PlaneCodePointColumns;
    std::vector<TPlaneFinding> Findings;
};

} // namespace kestrelx
