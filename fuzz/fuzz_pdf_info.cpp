#include "pdf/pdf_info_reader.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Pdf::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto information = Pdf::ReadDocumentInformation(source);
    // The same bytes give the same answer: nothing is left over from one read to the next.
    if (Pdf::ReadDocumentInformation(source) != information)
        __builtin_trap();
    return 0;
}
