// The plane rules of a brush, which share its planes: a plane whose three
// points lie in a line, and a plane that its brush holds twice.
//
// A plane's place is kept as the mark of its first "(", turned into a line
// and a column only when the plane is reported, or when the reading is about
// to forget the bytes of the marks kept: the lexer asks the check, as the
// keeper of its marks, to resolve them then.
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

    void BrushBegin() {
        Planes.Clear();
        PlaneStarts.clear();
        PlaneCodePointColumns.clear();
    }
    // A plane's first "(", at the mark: returns where the plane's points are
    // stored as they are read. Inline: every plane of the map passes here.
    // Each plane is tagged with its mark.
    [[gnu::always_inline]] TBrushPlanes::TPoints& PlaneBegin(std::int64_t mark) {
        if (LinesWanted) {
            KeepPlaneLine(mark);
        }
        return Planes.AddPlane(static_cast<std::size_t>(mark));
    }
    void BrushComplete();
    // The reading is about to forget the bytes of the brush's marks.
    void ResolveMarks() override;

private:
    static std::int64_t MarkOf(std::size_t tag) { return static_cast<std::int64_t>(tag); }
    void KeepPlaneLine(std::int64_t mark);
    TKeptPlace PlaneStartPlace(std::size_t tag);

    TLintReporter& Reporter;
    const bool LinesWanted;
    bool PointsInLineOn;
    bool RepeatedPlaneOn;
    TBrushPlanes Planes;
    // The starts of the brush's first planes, resolved when the reading was
    // about to forget their bytes.
    std::vector<TLexicalAnalyser::TTokenStart> PlaneStarts;
    // The column in characters of each plane's "(", kept where the sink
    // counts columns so.
    std::vector<std::int64_t> PlaneCodePointColumns;
    std::vector<TPlaneFinding> Findings;
};

} // namespace kestrelx
