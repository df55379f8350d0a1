/*
 * Runs the WMF converter over arbitrary bytes; the result is not checked.
 */
#include "pdf/pdf_wmf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Pdf::WmfResult result;
    Pdf::ConvertWmfBytes(data, size, 2.8346457f, result);
    return 0;
}
