// A texture name too long for the name field of a WAD or BSP file, which
// compilers cut or refuse. How long a name may be is known only at the
// plane's end: a Quake 2 plane, whose surface numbers follow the flags,
// names its texture by a path of a field of its own.
#pragma once

#include "lint/lint_reporter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrelx {

class TTextureNameCheck {
public:
    explicit TTextureNameCheck(TLintReporter& reporter) : Reporter(reporter) {}

    void BrushBegin() { TexturePending = false; }
    // The plane's texture token, at the mark. Inline: every plane has one,
    // and few are too long for either field.
    void Texture(std::string_view texture, std::int64_t mark) {
        if (texture.size() > LongestWadTexture) {
            KeepLongTexture(texture, mark);
        }
    }
    void SurfaceNumbersBegin() { SurfaceNumbers = true; }
    void PlaneComplete() {
        if (TexturePending) {
            JudgeTexture();
        }
    }
    // A plane that breaks ends too: its texture is judged before the error
    // is written.
    void BrushBroken() { PlaneComplete(); }

    // The longest texture name of a WAD or BSP file, whose 16 bytes hold its
    // end too, and of a Quake 2 plane, which names a texture by its path in
    // 32 bytes.
    static constexpr std::size_t LongestWadTexture = 15;
    static constexpr std::size_t LongestPathTexture = 31;

private:
    void KeepLongTexture(std::string_view texture, std::int64_t mark);
    void JudgeTexture();

    TLintReporter& Reporter;
    bool TexturePending = false;
    bool SurfaceNumbers = false;
    std::string LongTexture;
    TKeptPlace TextureWhere;
};

} // namespace kestrelx
