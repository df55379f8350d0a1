/*
 * Turns caller text into PDF string and name syntax, formats timestamps as PDF dates, copies bytes
 * into malloc-owned Buffers and loads whole files under a size limit. CompressWithProc hands a
 * buffer to the compression procedure the document was given.
 */
#include "pdf/pdf_extras_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace Pdf {

std::string PdfTextString(const std::string& utf8)
{
    const std::u16string units = ToUtf16(utf8);
    bool wide = false;
    for (char16_t u : units)
        if (u > 0xFF)
            wide = true;
    if (!wide)
        return TextString(units);
    // The octal pair is the UTF-16BE byte order mark, FE FF.
    std::string out = "(\\376\\377";
    char octal[8];
    // Each byte is written as itself only when it is printable ASCII and not a string delimiter or
    // backslash, so U+4E2D gives "N" followed by "-", while a 0x0A byte becomes \012.
    auto put = [&](unsigned byte) {
        if (byte >= 0x20 && byte < 0x7F && byte != '(' && byte != ')' && byte != '\\') {
            out.push_back(static_cast<char>(byte));
        } else {
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        }
    };
    for (char16_t u : units) {
        put(u >> 8);
        put(u & 0xFF);
    }
    out.push_back(')');
    return out;
}

std::string PdfNameText(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == ' ')
            out += "#20";
        else
            out.push_back(c);
    }
    return out;
}

std::string PdfLocalDate(std::int64_t localSeconds)
{
    const std::time_t t = static_cast<std::time_t>(localSeconds);
    std::tm tm{};
    // gmtime_r is used so that no time zone shift is applied a second time.
    gmtime_r(&t, &tm); // the seconds already count local time
    char text[64];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

bool FillBuffer(Buffer& buffer, const void* bytes, std::int64_t size)
{
    // The old content is always released first, so a size of zero or less, and a failed
    // allocation, both leave the buffer empty.
    FreeBuffer(buffer);
    if (size <= 0)
        return true;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (block == nullptr)
        return false;
    std::memcpy(block, bytes, static_cast<std::size_t>(size));
    buffer.Data = block;
    buffer.Capacity = size;
    buffer.Length = size;
    return true;
}

bool ReadWholeFile(const std::string& path, std::int64_t maxSize, std::string& bytes)
{
    struct stat info {};
    // The size limit is checked on the stat size before anything is allocated.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > maxSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string data;
    try {
        data.resize(static_cast<std::size_t>(info.st_size));
    } catch (...) {
        return false;
    }
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // The string is trimmed to the bytes actually read, in case the file shrank after stat.
    data.resize(static_cast<std::size_t>(in.gcount()));
    bytes = std::move(data);
    return true;
}

bool Writer::CompressWithProc(Buffer& buffer)
{
    // A missing procedure counts as not compressed. Any nonzero result from the procedure counts
    // as compressed.
    return Doc.CompressProc != nullptr && Doc.CompressProc(buffer) != 0;
}

} // namespace Pdf
