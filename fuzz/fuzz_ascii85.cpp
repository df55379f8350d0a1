#include "pdf/pdf_ascii85.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Room for a quarter of the worst case, so that the bound is exercised too.
    std::vector<std::uint8_t> out(size + 3);
    std::size_t count = 0;
    const int rc = Pdf::Ascii85DecodeBounded(data, size, out.data(), out.size(), &count);
    if (rc == 0 && count > out.size())
        __builtin_trap();
    const std::string text = Pdf::Ascii85EncodeBytes(data, size, size % 80);
    std::vector<std::uint8_t> back(size + 8);
    if (Pdf::Ascii85DecodeBounded(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                  back.data(), back.size(), &count) != 0 ||
        count != size || !std::equal(data, data + size, back.begin()))
        __builtin_trap();
    return 0;
}
