#include "valve_texturing.h"

#include <charconv>
#include <iterator>

namespace kestrelx::bench {

namespace {

constexpr std::size_t OffsetSlot = 3;

// How many brushes in a thousand have their faces textured in each way, in
// the order of TWay.
constexpr std::uint32_t WayWeights[] = {450, 20, 295, 130, 30, 75};
constexpr std::uint32_t WeightTotal = 1000;

constexpr std::uint32_t SumOfWeights() {
    std::uint32_t sum = 0;
    for (const std::uint32_t weight : WayWeights) {
        sum += weight;
    }
    return sum;
}
static_assert(SumOfWeights() == WeightTotal, "the shares of the ways make up the whole");

// The texture axes of a face square to x, y or z, as the editors project
// textures onto it: u across it, v downwards (or towards -y on a floor).
// Each axis has one component of 1 or -1; its place and its sign.
struct TBaseAxes {
    std::size_t UPlace;
    bool UNegative;
    std::size_t VPlace;
    bool VNegative;
};
constexpr TBaseAxes BaseAxes[3] = {{1, false, 2, true}, {0, false, 2, true}, {0, false, 1, true}};

// A texture turned by an angle: its cosine and sine in double precision and
// in single precision, as older editors wrote them.
struct TTurn {
    std::string_view Angle;
    std::string_view Cosine;
    std::string_view Sine;
    std::string_view SingleCosine;
    std::string_view SingleSine;
};
constexpr TTurn Turns[] = {
    {"15", "0.9659258262890683", "0.25881904510252074", "0.9659258", "0.25881904"},
    {"22.5", "0.9238795325112867", "0.3826834323650898", "0.9238795", "0.38268343"},
    {"30", "0.8660254037844387", "0.49999999999999994", "0.8660254", "0.5"},
    {"45", "0.7071067811865476", "0.7071067811865475", "0.70710677", "0.70710677"},
    {"60", "0.5000000000000001", "0.8660254037844386", "0.5", "0.8660254"},
    {"67.5", "0.38268343236508984", "0.9238795325112867", "0.38268343", "0.9238795"},
    {"75", "0.25881904510252074", "0.9659258262890683", "0.25881904", "0.9659258"},
    {"10", "0.984807753012208", "0.17364817766693033", "0.9848077", "0.17364818"},
    {"20", "0.9396926207859084", "0.3420201433256687", "0.9396926", "0.34202015"},
    {"35", "0.8191520442889918", "0.573576436351046", "0.81915206", "0.57357645"},
    {"40", "0.766044443118978", "0.6427876096865393", "0.76604444", "0.64278764"},
    {"25", "0.9063077870366499", "0.42261826174069944", "0.9063078", "0.42261827"},
    {"50", "0.6427876096865394", "0.766044443118978", "0.64278764", "0.76604444"},
};

// What a turn by a multiple of 90 degrees leaves of a one and of a zero.
constexpr std::string_view NearOnes[] = {"1.0000000000000002", "0.9999999999999998",
                                         "0.9999999999999999"};
constexpr std::string_view NearZeros[] = {
    "0.00000000000000006123233995736766", "0.00000000000000012246467991473532",
    "0.00000000000000018369701987210297", "0.00000000000000024492935982947064"};

constexpr std::string_view WholeOffsets[] = {"8", "16", "24", "32", "48", "64", "96", "128"};
constexpr std::string_view LongOffsets[] = {
    "12.000000000000002", "31.999999999999996", "16.000000000000004", "63.999999999999986",
    "128.00000000000003", "22.627416997969522", "11.313708498984761", "45.254833995939045",
    "21.333333333333332", "42.666666666666664", "41.569219381653056", "7.999999999999999"};
constexpr std::string_view SingleOffsets[] = {"22.627417", "11.313708", "45.254833", "21.333334",
                                              "42.666668", "41.569218", "10.666667"};

constexpr std::string_view GridRotations[] = {"90", "180", "270"};
constexpr std::string_view LongRotations[] = {"89.99999999999999", "-90.00000000000001",
                                              "44.99999999999999", "179.99999999999997",
                                              "270.00000000000006"};

constexpr std::string_view ShortScales[] = {"0.5", "0.25", "0.75", "1.5", "0.125", "0.5", "0.25"};
constexpr std::string_view LongScales[] = {
    "0.24999999999999997", "0.49999999999999994", "1.0000000000000002", "0.9999999999999998",
    "0.12499999999999999", "2.0000000000000004",  "0.7071067811865476", "1.4142135623730951"};

// The axes of sloped faces, whose normals are square to no axis.
struct TSlope {
    std::string_view U[3];
    std::string_view V[3];
};
constexpr TSlope Slopes[] = {
    {{"0.8944271909999159", "0", "-0.4472135954999579"}, {"0", "-1", "0"}},
    {{"-0.8000000000000007", "0.00000000000000011102230246251565", "-0.6000000000000003"},
     {"0.6000000000000001", "-0.00000000000000016653345369377348", "-0.8000000000000004"}},
    {{"0.00000000000000005476786982642026", "-1", "-0.00000000000000002738393491321013"},
     {"-0.8944271909999159", "-0.00000000000000006123233995736766", "0.4472135954999579"}},
    {{"0.7071067811865476", "0", "-0.7071067811865475"}, {"0", "-1", "0"}},
    {{"0.9701425001453319", "0", "-0.24253562503633297"}, {"0", "-1", "0"}},
    {{"0.00000000000000004898587196589413", "-1", "-0.000000000000000036739403974420595"},
     {"-0.8", "-0.00000000000000006123233995736766", "0.6"}},
};

// The fractions of the coordinates of dragged vertices, on at most two of
// the nine coordinates of a plane's points, as most vertices stay on the grid.
constexpr std::uint32_t PointFractionsAtMost = 2;
constexpr std::string_view PointFractions[] = {".0000000000001", ".9999999999999", ".5", ".25",
                                               ".0000000000002", ".9999999999998"};

} // namespace

void TValveTexturing::NextBrush() {
    Way = PickWay();
}

TValveTexturing::TWay TValveTexturing::PickWay() {
    static_assert(std::size(WayWeights) == static_cast<std::size_t>(TWay::SinglePrecision) + 1,
                  "one weight for each way");
    std::uint32_t draw = Random.Below(WeightTotal);
    for (std::size_t way = 0; way < std::size(WayWeights); ++way) {
        if (draw < WayWeights[way]) {
            return static_cast<TWay>(way);
        }
        draw -= WayWeights[way];
    }
    return TWay::Grid;
}

void TValveTexturing::AppendCoordinate(std::string& text, std::int32_t value) {
    char digits[12];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    text.append(digits, result.ptr);
    if (Way == TWay::Sloped && FractionsLeft > 0 && Random.OneIn(4)) {
        text.append(Random.Pick(PointFractions));
        --FractionsLeft;
    }
}

void TValveTexturing::AppendAlignment(std::string& text, std::size_t axis) {
    TAlignment alignment = GridAlignment(axis);
    switch (Way) {
    case TWay::Grid:
        break;
    case TWay::Scaled:
        Scale(alignment, false);
        break;
    case TWay::Locked:
        Lock(alignment, axis);
        break;
    case TWay::Turned:
        Turn(alignment, axis, false);
        break;
    case TWay::Sloped:
        Slope(alignment);
        break;
    case TWay::SinglePrecision:
        Turn(alignment, axis, true);
        break;
    }
    for (const auto* vector : {&alignment.U, &alignment.V}) {
        text.append(" [");
        for (const TNumber& number : *vector) {
            text += ' ';
            AppendNumber(text, number);
        }
        text.append(" ]");
    }
    for (const TNumber* number : {&alignment.Rotation, &alignment.XScale, &alignment.YScale}) {
        text += ' ';
        AppendNumber(text, *number);
    }
    FractionsLeft = PointFractionsAtMost;
}

// The axes of the face, whole offsets on a few faces, now and then a turn by
// a right angle or a scale of two.
TValveTexturing::TAlignment TValveTexturing::GridAlignment(std::size_t axis) {
    const TBaseAxes& base = BaseAxes[axis];
    TAlignment alignment;
    alignment.U[base.UPlace] = {base.UNegative, "1"};
    alignment.V[base.VPlace] = {base.VNegative, "1"};
    if (Random.OneIn(4)) {
        alignment.U[OffsetSlot] = Signed(Random.Pick(WholeOffsets));
        alignment.V[OffsetSlot] = Signed(Random.Pick(WholeOffsets));
    }
    if (Random.OneIn(8)) {
        alignment.Rotation.Text = Random.Pick(GridRotations);
    }
    if (Random.OneIn(16)) {
        alignment.XScale = alignment.YScale = Signed("2");
    }
    return alignment;
}

// A brush moved or turned by right angles with the texture locked to it: the
// ones and zeros of its axes are a little off, and so are the offsets.
void TValveTexturing::Lock(TAlignment& alignment, std::size_t axis) {
    const TBaseAxes& base = BaseAxes[axis];
    alignment.U[base.UPlace].Text = Random.Pick(NearOnes);
    if (Random.OneIn(5)) {
        if (Random.OneIn(3)) {
            alignment.U[OffsetSlot] = Signed(Random.Pick(LongOffsets));
        }
    } else {
        alignment.V[base.VPlace].Text = Random.Pick(NearOnes);
        if (Random.OneIn(6)) {
            alignment.U[base.VPlace] = Signed(Random.Pick(NearZeros));
        }
        if (Random.OneIn(6)) {
            alignment.V[base.UPlace] = Signed(Random.Pick(NearZeros));
        }
        if (Random.OneIn(3)) {
            alignment.U[OffsetSlot] = Signed(Random.Pick(LongOffsets));
        }
        if (Random.OneIn(3)) {
            alignment.V[OffsetSlot] = Signed(Random.Pick(LongOffsets));
        }
    }
    if (Random.OneIn(8)) {
        alignment.Rotation = {false, Random.Pick(LongRotations)};
    }
    if (Random.OneIn(8)) {
        Scale(alignment, true);
    }
}

// A texture turned on its face by an angle, in double or single precision.
void TValveTexturing::Turn(TAlignment& alignment, std::size_t axis, bool singlePrecision) {
    const TBaseAxes& base = BaseAxes[axis];
    const TTurn& turn = Random.Pick(Turns);
    const bool back = Random.OneIn(3);
    const std::string_view cosine = singlePrecision ? turn.SingleCosine : turn.Cosine;
    const std::string_view sine = singlePrecision ? turn.SingleSine : turn.Sine;
    alignment.U[base.UPlace] = {base.UNegative, cosine};
    alignment.U[base.VPlace] = {base.VNegative != back, sine};
    alignment.V[base.UPlace] = {base.UNegative == back, sine};
    alignment.V[base.VPlace] = {base.VNegative, cosine};
    alignment.Rotation = {back, turn.Angle};
    for (const std::size_t slot : {std::size_t{0}, std::size_t{1}}) {
        TNumber& offset = (slot == 0 ? alignment.U : alignment.V)[OffsetSlot];
        if (singlePrecision) {
            offset =
                Signed(Random.OneIn(3) ? Random.Pick(WholeOffsets) : Random.Pick(SingleOffsets));
        } else if (!Random.OneIn(3)) {
            offset = Signed(Random.Pick(LongOffsets));
        }
    }
    if (Random.OneIn(singlePrecision ? 4 : 2)) {
        Scale(alignment, !singlePrecision && !Random.OneIn(4));
    }
}

// A sloped face of a brush whose vertices were dragged.
void TValveTexturing::Slope(TAlignment& alignment) {
    const TSlope& slope = Random.Pick(Slopes);
    for (std::size_t i = 0; i < 3; ++i) {
        alignment.U[i] = {false, slope.U[i]};
        alignment.V[i] = {false, slope.V[i]};
    }
    alignment.U[OffsetSlot] = Signed(Random.Pick(LongOffsets));
    alignment.V[OffsetSlot] = Signed(Random.Pick(LongOffsets));
    // Then the rotation or the scales, seldom both.
    switch (Random.Below(3)) {
    case 0:
        alignment.Rotation = {false, Random.Pick(LongRotations)};
        break;
    case 1:
        Scale(alignment, Random.OneIn(2));
        break;
    default:
        break;
    }
}

// The same scale both ways, or now and then two.
void TValveTexturing::Scale(TAlignment& alignment, bool longScales) {
    const auto pick = [this, longScales] {
        return TNumber{false, longScales ? Random.Pick(LongScales) : Random.Pick(ShortScales)};
    };
    alignment.XScale = alignment.YScale = pick();
    if (Random.OneIn(4)) {
        alignment.YScale = pick();
    }
}

TValveTexturing::TNumber TValveTexturing::Signed(std::string_view text) {
    return {Random.OneIn(2), text};
}

void TValveTexturing::AppendNumber(std::string& text, const TNumber& number) {
    if (number.Negative && number.Text != "0") {
        text += '-';
    }
    text.append(number.Text);
}

} // namespace kestrelx::bench
