// Makes maps for the benchmarks: classic Quake maps of a chosen size that the
// checker accepts without a warning when their WAD2 file is at hand. The
// world entity holds rooms of box brushes (floors, walls, ceilings, pillars,
// pools), then come lights, monsters, items and brush entities such as doors
// and triggers. Lines end with CR LF. The same seed always makes the same map.
//
// The modern style writes the same rooms and entities as today's editors save
// them: LF line ends, the game and format in comments at the top, a
// "// entity N" comment before each entity and a "// brush N" comment before
// each brush, "mapversion" "220" first in the world entity, and Valve 220
// texture axes on every plane, with the decimals that the editors' arithmetic
// leaves (see valve_texturing.h).
#pragma once

#include "bench_random.h"
#include "valve_texturing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrelx::bench {

enum class TMapStyle { Classic, Modern };

class TMapGenerator {
public:
    // Receives the map text piece by piece, in order.
    using TSink = std::function<void(std::string_view)>;

    // wadName is the value written in the world's "wad" key.
    TMapGenerator(std::uint64_t seed, std::string wadName, TMapStyle style = TMapStyle::Classic);
    // The texturing draws from this generator's own random numbers.
    TMapGenerator(const TMapGenerator&) = delete;
    TMapGenerator& operator=(const TMapGenerator&) = delete;

    // Writes one whole map of about targetSize bytes (a small map at least)
    // and returns its exact size.
    std::uint64_t Write(std::uint64_t targetSize, const TSink& sink);
    // The same, into memory.
    std::string Text(std::uint64_t targetSize);

private:
    struct TBox {
        std::int32_t Min[3];
        std::int32_t Max[3];
    };
    // The textures of a box's faces, in the order of its planes: the faces
    // facing -x, -y, -z, then +z, +y, +x.
    using TFaceTextures = std::array<const std::string*, 6>;
    // The axis a face is square to: 0 for x, 1 for y, 2 for z.
    using TFaceAxis = std::size_t;

    // Which share of the map the world's brushes fill, in per cent.
    static constexpr std::uint64_t WorldShare = 90;
    static constexpr std::size_t ChunkSize = 1 << 20;

    void WorldStart();
    void Room();
    void PointEntity();
    void BrushEntity();
    void EntityStart(std::string_view className);
    void EntityEnd();
    void KeyValue(std::string_view key, std::string_view value);
    void OriginKey(std::int32_t x, std::int32_t y, std::int32_t z);
    void Brush(const TBox& box, const TFaceTextures& textures);
    void Plane(const std::int32_t (&points)[3][3], TFaceAxis axis, const std::string& texture);
    void ClassicAlignment();
    void Points(const std::int32_t (&points)[3][3]);
    void Comment(std::string_view what, std::uint64_t number);
    void AppendInt(std::int32_t value);
    // Three integers with a space between each two.
    void AppendThreeInts(std::int32_t first, std::int32_t second, std::int32_t third);
    void AppendLine(std::string_view text);
    void PassOn(bool all);

    std::int32_t Coordinate(std::int32_t cells);
    std::string TargetName();
    const std::string& SurfaceTexture() { return Random.Pick(SurfaceTextures); }

    TBenchRandom Random;
    TValveTexturing Texturing;
    std::string WadName;
    TMapStyle Style;
    std::string_view LineEnd;
    std::vector<std::string> SurfaceTextures;
    std::vector<std::string> LiquidTextures;
    std::vector<std::string> SwitchTextures;
    std::vector<std::string> SkyTextures;
    const std::string* TriggerTexture = nullptr;
    const std::string* ClipTexture = nullptr;

    const TSink* Sink = nullptr;
    std::string Pending;
    std::uint64_t Written = 0;
    std::int32_t TargetNumber = 0;
    std::uint64_t EntityNumber = 0;
    std::uint64_t BrushNumber = 0;
};

} // namespace kestrelx::bench
