#pragma once

// Small helpers shared by the writer's further facilities.

#include "pdf/pdf_state.h"

#include <cstdint>
#include <string>

namespace Pdf {

// A PDF text string for a caller's UTF-8 text, ready for Out: the escaped single-byte form when
// every character is up to U+00FF, otherwise UTF-16BE with a byte-order mark, every byte that is
// not printable ASCII written as an octal escape (so the line stays ASCII).
std::string PdfTextString(const std::string& utf8);

// A name with every blank written as #20.
std::string PdfNameText(const std::string& name);

// "D:" and the date-time of seconds since 1970-01-01 00:00 of local time, as 14 digits.
std::string PdfLocalDate(std::int64_t localSeconds);

// A fresh malloc'd copy of the bytes in buffer (the writer frees Buffer data with free).
bool FillBuffer(Buffer& buffer, const void* bytes, std::int64_t size);

// Whole file into memory; false when it cannot be opened, is no regular file or is above
// maxSize bytes.
bool ReadWholeFile(const std::string& path, std::int64_t maxSize, std::string& bytes);

} // namespace Pdf
