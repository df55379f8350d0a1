/*
 * Traps when the PNG parser accepts arbitrary bytes yet gives a width or height below one.
 */
#include "pdf/pdf_image_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Pdf::ParsedImage image;
    if (Pdf::ParsePngBytes(data, size, image) == 0 && (image.Width <= 0 || image.Height <= 0))
        __builtin_trap();
    return 0;
}
