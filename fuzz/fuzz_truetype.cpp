/*
 * Traps when the TrueType parser reports success on arbitrary bytes but holds a different number
 * of glyphs than its glyph count.
 */
#include "pdf/pdf_ttf_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Pdf::TtfFace face;
    if (Pdf::ParseTrueType(data, size, face) == Pdf::TtfStatus::Ok &&
        face.Glyphs.size() != static_cast<std::size_t>(face.GlyphCount))
        __builtin_trap();
    return 0;
}
