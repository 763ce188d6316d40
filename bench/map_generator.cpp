/*
 * Builds a Quake map of at least a wanted number of bytes from random rooms and entities, and
 * hands it to a sink piece by piece. Write drives the work: the world entity with its rooms comes
 * first, then a player start, then further entities until the size is reached. The helpers add
 * text to the shared buffer Pending, and PassOn empties it into the sink between brushes and
 * entities. Choices are drawn from Random in sequence, so adding, dropping or reordering a draw
 * changes the rest of the map for the same seed.
 */
#include "map_generator.h"

#include "texture_names.h"

#include <charconv>
#include <string>

namespace kestrelx::bench {

namespace {

constexpr std::string_view ClassicLineEnd = "\r\n";
constexpr std::string_view ModernLineEnd = "\n";

// The world is laid out on a grid of cells within the game's +-4096 limits.
constexpr std::int32_t CellSize = 64;
// 56 cells of 64 units put room corners between -1792 and 1728. The widest room adds 256 and its
// wall 16, so brushes reach 2000 at most, well inside the limits.
constexpr std::int32_t CellsPerAxis = 56;
constexpr std::int32_t WallThickness = 16;

// One texture face in sixteen is turned, scaled or shifted, as mappers align
// a few faces by hand and leave the rest as the editor made them.
constexpr std::uint32_t AlignedFaceOdds = 16;

// The first scale must stay the neutral one: ClassicAlignment takes it for the faces it leaves
// alone.
const std::vector<std::string> FaceScales = {"1.000000", "0.500000", "2.000000", "-1.000000"};
const std::vector<std::int32_t> FaceRotations = {0, 90, 180, 270};

const std::vector<std::string> MonsterClasses = {
    "monster_army",   "monster_dog",      "monster_ogre",   "monster_knight",
    "monster_zombie", "monster_shambler", "monster_wizard", "monster_demon1"};
const std::vector<std::string> ItemClasses = {
    "item_health", "item_shells",         "item_spikes",    "item_rockets",          "item_armor1",
    "item_cells",  "weapon_supershotgun", "weapon_nailgun", "weapon_grenadelauncher"};
const std::vector<std::string> SpawnFlags = {"1", "256", "512", "768", "1792"};
const std::vector<std::string> TriggerMessages = {"The door is locked.", "You need the silver key",
                                                  "Hidden area found!",
                                                  "This hall leads to the slipgate"};

bool StartsWith(const std::string& text, std::string_view prefix) {
    // A text shorter than the prefix compares unequal, so it needs no length check.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Sorts the texture names by kind, so that a brush can ask for a fitting one. Random.Pick needs a
// list with at least one item, so the names must include a liquid, a switch and a sky.
TMapGenerator::TMapGenerator(std::uint64_t seed, std::string wadName, TMapStyle style)
    : Random(seed), Texturing(Random), WadName(std::move(wadName)), Style(style),
      LineEnd(style == TMapStyle::Modern ? ModernLineEnd : ClassicLineEnd) {
    for (const std::string& name : MapTextureNames()) {
        if (StartsWith(name, "*")) {
            LiquidTextures.push_back(name);
        } else if (StartsWith(name, "+")) {
            SwitchTextures.push_back(name);
        } else if (StartsWith(name, "sky") || StartsWith(name, "SKY")) {
            SkyTextures.push_back(name);
        } else if (name == "trigger") {
            // This and the clip texture are kept as addresses, not copies: the list behind
            // MapTextureNames must outlive the generator, and must hold both names, as the brushes
            // dereference the pointers.
            TriggerTexture = &name;
        } else if (name == "clip") {
            ClipTexture = &name;
        } else {
            SurfaceTextures.push_back(name);
        }
    }
}

// The size is tested only between whole rooms and entities, so the map ends at or past the target,
// never in the middle of an entity. Entity numbers start again with each call, but Random and
// TargetNumber carry on, so a second call does not repeat the first map.
std::uint64_t TMapGenerator::Write(std::uint64_t targetSize, const TSink& sink) {
    Sink = &sink;
    Pending.clear();
    Pending.reserve(ChunkSize * 2);
    Written = 0;
    EntityNumber = 0;
    // Dividing first keeps the product small for huge sizes; a target below 100 gives 0.
    const std::uint64_t worldSize = targetSize / 100 * WorldShare;

    AppendLine("// Generated map for the KESTRELX benchmarks.");
    if (Style == TMapStyle::Modern) {
        AppendLine("// Game: Quake");
        AppendLine("// Format: Valve");
    }
    WorldStart();
    // The body runs before the test, so even a tiny target gets a world with one room in it.
    do {
        // Bytes already passed on and bytes still waiting both count; Written alone lags behind by
        // whatever Pending holds.
        Room();
    } while (Written + Pending.size() < worldSize);
    EntityEnd();

    EntityStart("info_player_start");
    OriginKey(0, 0, 24);
    KeyValue("angle", "90");
    EntityEnd();
    while (Written + Pending.size() < targetSize) {
        if (Random.OneIn(8)) {
            BrushEntity();
        } else {
            PointEntity();
        }
    }
    // Whatever is left is smaller than a chunk or not yet passed on, so it has to be forced out
    // before Written is the full size.
    PassOn(true);
    // The pointer refers to the caller's sink, which may be a temporary, as in Text, so it is not
    // kept past this call.
    Sink = nullptr;
    return Written;
}

std::string TMapGenerator::Text(std::uint64_t targetSize) {
    std::string text;
    // The extra chunk leaves room for the overshoot past the target, sparing a large string a late
    // reallocation.
    text.reserve(targetSize + ChunkSize);
    Write(targetSize, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

// --- Entities ---------------------------------------------------------------

void TMapGenerator::WorldStart() {
    EntityStart("worldspawn");
    KeyValue("wad", WadName);
    KeyValue("message", "The Benchmark Halls");
    KeyValue("worldtype", "2");
    KeyValue("sounds", "6");
}

void TMapGenerator::Room() {
    // A closed room: floor, ceiling and four walls, then a few pillars and,
    // now and then, a pool sunk into the floor.
    const std::int32_t x = Coordinate(CellsPerAxis);
    // Each coordinate is drawn in a statement of its own. Drawn inside one call's arguments, their
    // order would be up to the compiler, and one seed could give different maps.
    const std::int32_t y = Coordinate(CellsPerAxis);
    const std::int32_t z = Coordinate(CellsPerAxis / 4);
    // Sizes go in half cells of 32 units: 64 to 256 across and, below, 96 to 256 high. All are
    // multiples of 16, which the pillar arithmetic relies on.
    const std::int32_t width = Random.Between(2, 8) * CellSize / 2;
    const std::int32_t depth = Random.Between(2, 8) * CellSize / 2;
    const std::int32_t height = Random.Between(3, 8) * CellSize / 2;
    const std::string& wall = SurfaceTexture();
    const std::string& floor = SurfaceTexture();
    const std::string& ceiling = Random.OneIn(5) ? Random.Pick(SkyTextures) : SurfaceTexture();
    const std::int32_t t = WallThickness;

    // The fourth texture belongs to the top face, the one seen from inside the room; see Brush for
    // the order.
    Brush({{x, y, z - t}, {x + width, y + depth, z}}, {&wall, &wall, &wall, &floor, &wall, &wall});
    Brush({{x, y, z + height}, {x + width, y + depth, z + height + t}},
          {&ceiling, &ceiling, &ceiling, &ceiling, &ceiling, &ceiling});
    const TFaceTextures walls = {&wall, &wall, &wall, &wall, &wall, &wall};
    Brush({{x - t, y, z}, {x, y + depth, z + height}}, walls);
    Brush({{x + width, y, z}, {x + width + t, y + depth, z + height}}, walls);
    // These two walls run a wall's thickness past the room at both ends to close the corners. With
    // x 0 and width 128 they span -16 to 144.
    Brush({{x - t, y - t, z}, {x + width + t, y, z + height}}, walls);
    Brush({{x - t, y + depth, z}, {x + width + t, y + depth + t, z + height}}, walls);

    const std::uint32_t pillars = Random.Below(4);
    for (std::uint32_t i = 0; i < pillars; ++i) {
        // Pillars stand on a 16-unit grid inside the room: a width of 64 gives steps 0 to 3, so
        // the last pillar covers 48 to 64 and touches the wall without entering it.
        const std::int32_t px = x + Random.Between(0, width / 16 - 1) * 16;
        const std::int32_t py = y + Random.Between(0, depth / 16 - 1) * 16;
        const std::string& side = SurfaceTexture();
        const std::string& top = Random.OneIn(3) ? Random.Pick(SwitchTextures) : SurfaceTexture();
        Brush({{px, py, z}, {px + 16, py + 16, z + Random.Between(1, height / 16) * 16}},
              {&side, &side, &side, &top, &side, &side});
    }
    if (Random.OneIn(6)) {
        const std::string& liquid = Random.Pick(LiquidTextures);
        Brush({{x, y, z - 2 * t}, {x + width / 2, y + depth / 2, z - t}},
              {&liquid, &liquid, &liquid, &liquid, &liquid, &liquid});
    }
    if (Random.OneIn(10)) {
        Brush({{x, y, z}, {x + 16, y + depth, z + height}},
              {ClipTexture, ClipTexture, ClipTexture, ClipTexture, ClipTexture, ClipTexture});
    }
}

void TMapGenerator::PointEntity() {
    const std::int32_t x = Coordinate(CellsPerAxis);
    const std::int32_t y = Coordinate(CellsPerAxis);
    const std::int32_t z = Coordinate(CellsPerAxis / 4) + 24;
    switch (Random.Below(4)) {
    case 0:
        EntityStart("light");
        OriginKey(x, y, z);
        KeyValue("light", std::to_string(Random.Between(1, 6) * 50));
        if (Random.OneIn(4)) {
            KeyValue("style", std::to_string(Random.Between(1, 11)));
        }
        break;
    case 1:
        EntityStart(Random.Pick(MonsterClasses));
        OriginKey(x, y, z);
        KeyValue("angle", std::to_string(Random.Below(8) * 45));
        if (Random.OneIn(3)) {
            KeyValue("spawnflags", Random.Pick(SpawnFlags));
        }
        break;
    case 2:
        EntityStart(Random.Pick(ItemClasses));
        OriginKey(x, y, z);
        if (Random.OneIn(4)) {
            KeyValue("spawnflags", Random.Pick(SpawnFlags));
        }
        break;
    default:
        EntityStart("path_corner");
        OriginKey(x, y, z);
        // The two calls give consecutive names, such as t5 and then t6, so a corner does not
        // target itself.
        KeyValue("targetname", TargetName());
        KeyValue("target", TargetName());
        break;
    }
    EntityEnd();
}

void TMapGenerator::BrushEntity() {
    const std::int32_t x = Coordinate(CellsPerAxis);
    const std::int32_t y = Coordinate(CellsPerAxis);
    const std::int32_t z = Coordinate(CellsPerAxis / 4);
    const TBox box = {{x, y, z}, {x + 64, y + 16, z + 96}};
    switch (Random.Below(3)) {
    case 0: {
        EntityStart("func_door");
        // The condition yields a std::string either way, and that temporary lives until KeyValue
        // has copied the text into Pending.
        KeyValue("angle", Random.OneIn(2) ? "-1" : std::to_string(Random.Below(4) * 90));
        KeyValue("speed", "100");
        KeyValue("sounds", std::to_string(Random.Between(1, 4)));
        KeyValue("targetname", TargetName());
        const std::string& door = SurfaceTexture();
        const TFaceTextures faces = {&door, &door, &door, &door, &door, &door};
        Brush(box, faces);
        if (Random.OneIn(2)) {
            // The second leaf starts where the first ends, at x + 64, and belongs to the same
            // entity.
            Brush({{x + 64, y, z}, {x + 128, y + 16, z + 96}}, faces);
        }
        break;
    }
    case 1: {
        EntityStart("func_button");
        KeyValue("angle", std::to_string(Random.Below(4) * 90));
        KeyValue("target", TargetName());
        const std::string& face = Random.Pick(SwitchTextures);
        const std::string& side = SurfaceTexture();
        // The second texture is the face at the lowest y, so the switch shows on that side only.
        Brush({{x, y, z}, {x + 16, y + 8, z + 16}}, {&side, &face, &side, &side, &side, &side});
        break;
    }
    default:
        EntityStart(Random.OneIn(2) ? "trigger_multiple" : "trigger_once");
        KeyValue("target", TargetName());
        if (Random.OneIn(2)) {
            KeyValue("message", Random.Pick(TriggerMessages));
        }
        Brush(box, {TriggerTexture, TriggerTexture, TriggerTexture, TriggerTexture, TriggerTexture,
                    TriggerTexture});
        break;
    }
    EntityEnd();
}

void TMapGenerator::EntityStart(std::string_view className) {
    // The number advances in the classic style too, where Comment writes nothing. Brush numbers
    // restart at 0 in each entity.
    Comment("entity", EntityNumber++);
    BrushNumber = 0;
    AppendLine("{");
    // The editors of today write the map format's version first, even before
    // the world's class.
    if (Style == TMapStyle::Modern && className == "worldspawn") {
        KeyValue("mapversion", "220");
    }
    KeyValue("classname", className);
}

void TMapGenerator::EntityEnd() {
    AppendLine("}");
    PassOn(false);
}

// Nothing is escaped, so neither key nor value may contain a double quote.
void TMapGenerator::KeyValue(std::string_view key, std::string_view value) {
    Pending += '"';
    Pending.append(key);
    Pending.append("\" \"");
    Pending.append(value);
    Pending += '"';
    Pending.append(LineEnd);
}

void TMapGenerator::OriginKey(std::int32_t x, std::int32_t y, std::int32_t z) {
    Pending.append("\"origin\" \"");
    AppendThreeInts(x, y, z);
    Pending += '"';
    Pending.append(LineEnd);
}

// --- Brushes ----------------------------------------------------------------

void TMapGenerator::Brush(const TBox& box, const TFaceTextures& textures) {
    // Each face is given by three points on it, the second and third one unit
    // away from the first along the face, as the editors of the day wrote them.
    const std::int32_t(&a)[3] = box.Min;
    // The box must have Min below Max on each axis. Textures go in the order of the planes below:
    // low x, low y, low z, high z, high y, high x. The order of the points tells inside from
    // outside: the cross product of the steps to the second and third points aims into the box on
    // all six faces, so swapping two points would turn a face inside out.
    const std::int32_t(&b)[3] = box.Max;
    Comment("brush", BrushNumber++);
    if (Style == TMapStyle::Modern) {
        Texturing.NextBrush();
    }
    AppendLine("{");
    // For a corner at 0 0 -16 the points are 0 0 -16, 0 1 -16 and 0 0 -15. The number after them
    // is the axis the face is perpendicular to.
    Plane({{a[0], a[1], a[2]}, {a[0], a[1] + 1, a[2]}, {a[0], a[1], a[2] + 1}}, 0, *textures[0]);
    Plane({{a[0], a[1], a[2]}, {a[0], a[1], a[2] + 1}, {a[0] + 1, a[1], a[2]}}, 1, *textures[1]);
    Plane({{a[0], a[1], a[2]}, {a[0] + 1, a[1], a[2]}, {a[0], a[1] + 1, a[2]}}, 2, *textures[2]);
    Plane({{b[0], b[1], b[2]}, {b[0], b[1] + 1, b[2]}, {b[0] + 1, b[1], b[2]}}, 2, *textures[3]);
    Plane({{b[0], b[1], b[2]}, {b[0] + 1, b[1], b[2]}, {b[0], b[1], b[2] + 1}}, 1, *textures[4]);
    Plane({{b[0], b[1], b[2]}, {b[0], b[1], b[2] + 1}, {b[0], b[1] + 1, b[2]}}, 0, *textures[5]);
    AppendLine("}");
    PassOn(false);
}

void TMapGenerator::Plane(const std::int32_t (&points)[3][3], TFaceAxis axis,
                          const std::string& texture) {
    const bool modern = Style == TMapStyle::Modern;
    Points(points);
    Pending.append(texture);
    if (modern) {
        Texturing.AppendAlignment(Pending, axis);
    } else {
        ClassicAlignment();
    }
    Pending.append(LineEnd);
}

void TMapGenerator::Points(const std::int32_t (&points)[3][3]) {
    for (const auto& point : points) {
        Pending.append("( ");
        for (const std::int32_t coordinate : point) {
            if (Style == TMapStyle::Modern) {
                Texturing.AppendCoordinate(Pending, coordinate);
            } else {
                AppendInt(coordinate);
            }
            Pending += ' ';
        }
        // The trailing space separates this point from the next one, and the last point from the
        // texture name.
        Pending.append(") ");
    }
}

// Offsets and rotation as integers, then the two scales.
void TMapGenerator::ClassicAlignment() {
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    std::int32_t rotation = 0;
    const std::string* xScale = &FaceScales[0];
    const std::string* yScale = &FaceScales[0];
    // An untouched face costs one draw and gets 0 0 0 with neutral scales. A chosen one gets
    // offsets from -64 to 64 in steps of 8, and may still draw the neutral values.
    if (Random.OneIn(AlignedFaceOdds)) {
        xOffset = Random.Between(-8, 8) * 8;
        yOffset = Random.Between(-8, 8) * 8;
        rotation = Random.Pick(FaceRotations);
        xScale = &Random.Pick(FaceScales);
        yScale = &Random.Pick(FaceScales);
    }
    Pending += ' ';
    AppendThreeInts(xOffset, yOffset, rotation);
    Pending += ' ';
    Pending.append(*xScale);
    Pending += ' ';
    Pending.append(*yScale);
}

void TMapGenerator::Comment(std::string_view what, std::uint64_t number) {
    if (Style != TMapStyle::Modern) {
        return;
    }
    Pending.append("// ");
    Pending.append(what);
    Pending += ' ';
    Pending.append(std::to_string(number));
    Pending.append(LineEnd);
}

// --- Text -------------------------------------------------------------------

void TMapGenerator::AppendInt(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no test. No terminator is written; result.ptr marks the end.
    char digits[12];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    Pending.append(digits, result.ptr);
}

void TMapGenerator::AppendThreeInts(std::int32_t first, std::int32_t second, std::int32_t third) {
    AppendInt(first);
    Pending += ' ';
    AppendInt(second);
    Pending += ' ';
    AppendInt(third);
}

void TMapGenerator::AppendLine(std::string_view text) {
    Pending.append(text);
    Pending.append(LineEnd);
}

// Without all, text waits until a full chunk has gathered, so a piece can exceed ChunkSize by the
// last brush or entity. An empty buffer is not passed on.
void TMapGenerator::PassOn(bool all) {
    if (!Pending.empty() && (all || Pending.size() >= ChunkSize)) {
        (*Sink)(Pending);
        Written += Pending.size();
        // The buffer is reused, so the sink must copy or write its piece before it returns.
        Pending.clear();
    }
}

std::int32_t TMapGenerator::Coordinate(std::int32_t cells) {
    // For 56 cells this draws -28 to 27, giving -1792 to 1728; for the 14 cells of the height it
    // gives -448 to 384.
    return Random.Between(-cells / 2, cells / 2 - 1) * CellSize;
}

std::string TMapGenerator::TargetName() {
    // Numbers run from 1 to 999 and then start again at 1, so names repeat in a large map.
    TargetNumber = TargetNumber % 999 + 1;
    std::string name(1, 't');
    name.append(std::to_string(TargetNumber));
    return name;
}

} // namespace kestrelx::bench
