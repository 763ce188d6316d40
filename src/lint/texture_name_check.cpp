#include "lint/texture_name_check.h"

namespace kestrelx {

// Whether the plane has Quake 2's surface numbers is known only at its end.
void TTextureNameCheck::KeepLongTexture(std::string_view texture, std::int64_t mark) {
    TexturePending = true;
    SurfaceNumbers = false;
    LongTexture.assign(Unquoted(texture));
    TextureWhere = Reporter.PlaceAt(mark);
}

void TTextureNameCheck::JudgeTexture() {
    TexturePending = false;
    const std::size_t longest = SurfaceNumbers ? LongestPathTexture : LongestWadTexture;
    if (LongTexture.size() > longest) {
        Reporter.Report(TDiagnosticKind::LongTextureName, LongTexture, TextureWhere);
    }
}

} // namespace kestrelx
