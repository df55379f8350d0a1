/*
 * Buffers are growable malloc blocks that this code grows, appends to, recycles and rewrites in
 * place, and every growth goes through GrowBuffer and the writer's Reallocate. Blocks of buffers
 * handed to RecycleBuffer wait in a process-wide pool that later growths draw from. Text arrives
 * as UTF-8 and is turned into UTF-16 units, Windows-1252 bytes or little-endian UTF-16 bytes, and
 * Out sends each line, followed by a line feed, to the current page or the document buffer.
 * Numbers are formatted without the locale. A failed allocation sets Doc.ErrorCode and
 * Doc.BytesLost through LoseBytes.
 */
#include "pdf/pdf_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace Pdf {

// --- Buffer ---

Buffer::Buffer(Buffer&& other) noexcept
    : Data(std::exchange(other.Data, nullptr)), Capacity(std::exchange(other.Capacity, 0)),
      Length(std::exchange(other.Length, 0))
{
}

// The self-move check matters because the own block is freed before the other's is taken; without
// it a self-move would free the block and then keep the dangling pointer.
Buffer& Buffer::operator=(Buffer&& other) noexcept
{
    if (this != &other) {
        std::free(Data);
        Data = std::exchange(other.Data, nullptr);
        Capacity = std::exchange(other.Capacity, 0);
        Length = std::exchange(other.Length, 0);
    }
    return *this;
}

Buffer::~Buffer()
{
    std::free(Data);
}

// All three fields are reset, so the buffer can grow again and a second call passes nullptr to
// free, which does nothing.
void FreeBuffer(Buffer& buffer)
{
    std::free(buffer.Data);
    buffer.Data = nullptr;
    buffer.Capacity = 0;
    buffer.Length = 0;
}

// ErrorCode can be reset by a caller, but BytesLost stays set, so the loss stays visible.
void Writer::LoseBytes()
{
    Doc.ErrorCode = kErrorOutOfMemory;
    Doc.BytesLost = true;
}

namespace {
// Blocks of finished documents, kept for the next document: every fresh block costs the system
// a page fault per 4 KB touched, which outweighs all the formatting of a long report. Bounded,
// so a run never holds more than a few documents' worth.
std::multimap<std::int64_t, unsigned char*> spareBlocks;
std::int64_t spareBytes = 0;
// 64 MiB in all, counted by capacity in spareBytes.
constexpr std::int64_t kSpareLimit = std::int64_t{64} << 20;

// Takes the smallest pooled block of at least size bytes, but refuses one far too large: for size
// 2048 the limit is 4 * 2048 + 65536 = 73728. The block's real size is handed back in capacity,
// and the block leaves the pool and its byte count.
unsigned char* TakeSpareBlock(std::int64_t size, std::int64_t& capacity)
{
    const auto it = spareBlocks.lower_bound(size);
    if (it == spareBlocks.end() || it->first > 4 * size + 65536)
        return nullptr;
    unsigned char* block = it->second;
    capacity = it->first;
    spareBytes -= it->first;
    spareBlocks.erase(it);
    return block;
}
} // namespace

// Ownership passes to the pool and the buffer is left empty. Blocks under 2048 bytes, and blocks
// that would push the pool past kSpareLimit, are freed instead.
void RecycleBuffer(Buffer& buffer)
{
    if (buffer.Data != nullptr && buffer.Capacity >= 2048 &&
        spareBytes + buffer.Capacity <= kSpareLimit) {
        spareBlocks.emplace(buffer.Capacity, buffer.Data);
        spareBytes += buffer.Capacity;
        buffer.Data = nullptr;
        buffer.Capacity = 0;
        buffer.Length = 0;
        return;
    }
    FreeBuffer(buffer);
}

// Sizes are rounded up to a multiple of 2048, e.g. 5000 becomes 6144. The pool is used only when
// Reallocate is the standard realloc and the buffer really grows, so a replaced allocator sees
// every request. A negative size fails and records the loss.
bool Writer::GrowBuffer(Buffer& buffer, std::int64_t size)
{
    if (size < 0) {
        LoseBytes();
        return false;
    }
    if (size % 2048 != 0)
        size += 2048 - size % 2048;
    if (Reallocate == &std::realloc && size > buffer.Capacity) {
        std::int64_t capacity = 0;
        if (unsigned char* block = TakeSpareBlock(size, capacity)) {
            // A buffer with no block has no bytes, whatever Length said.
            if (buffer.Data == nullptr) {
                buffer.Length = 0;
            } else {
                std::memcpy(block, buffer.Data, static_cast<std::size_t>(buffer.Length));
                std::free(buffer.Data);
            }
            buffer.Data = block;
            buffer.Capacity = capacity;
            return true;
        }
    }
    // Also reached when size does not exceed Capacity, so the block may shrink to size. On failure
    // realloc leaves the old block and this buffer untouched.
    void* block = Reallocate(buffer.Data, static_cast<std::size_t>(size));
    if (block == nullptr) {
        LoseBytes();
        return false;
    }
    if (buffer.Data == nullptr)
        buffer.Length = 0;
    buffer.Data = static_cast<unsigned char*>(block);
    buffer.Capacity = size;
    return true;
}

// Nothing to add, or a negative count, is a success with no change. Example: Capacity 2048, Length
// 2000, count 100 gives needed 2100, so the buffer grows to max(2100, 4096) = 4096.
bool Writer::AppendBytes(Buffer& target, const void* bytes, std::int64_t count)
{
    if (count <= 0)
        return true;
    const std::int64_t needed = target.Length + count;
    if (target.Capacity < needed) {
        // Doubling keeps large streams from being copied once per line.
        std::int64_t size = std::max(needed, 2 * target.Capacity);
        // On failure the target keeps its old bytes; GrowBuffer has already recorded the loss.
        if (!GrowBuffer(target, size))
            return false;
    }
    std::memcpy(target.Data + target.Length, bytes, static_cast<std::size_t>(count));
    target.Length = needed;
    return true;
}

bool Writer::AppendBuffer(Buffer& target, const Buffer& source)
{
    return AppendBytes(target, source.Data, source.Length);
}

// --- Text conversion ---

namespace {
// How many bytes at the start are ASCII, looked at eight at a time: most of a text is.
std::size_t AsciiRun(const unsigned char* s, std::size_t n)
{
    // On little-endian machines the lowest set high bit locates the first non-ASCII byte: a high
    // bit in byte 3 is bit 31, and 31 / 8 = 3.
    std::size_t run = 0;
    while (run + 8 <= n) {
        std::uint64_t eight;
        std::memcpy(&eight, s + run, sizeof eight);
        const std::uint64_t high = eight & 0x8080808080808080u;
        if (high != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return run + static_cast<std::size_t>(std::countr_zero(high)) / 8;
            break;
        }
        run += 8;
    }
    // Finishes the last bytes under eight, and on big-endian machines the block where a high bit
    // was found.
    while (run < n && s[run] < 0x80)
        ++run;
    return run;
}
} // namespace

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string units;
    ToUtf16(utf8, units);
    return units;
}

// Bytes 0xC0, 0xC1, 0xF5 to 0xFF and stray continuation bytes each give one U+FFFD. Example: F0 9F
// 98 80 gives cp 0x1F600, less 0x10000 is 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and
// 0xDC00 + 0x200 = 0xDE00.
void ToUtf16(std::string_view utf8, std::u16string& units)
{
    // A text has no more units than bytes (four bytes make two at most), so the units are
    // written in place and the length set once: every cell of a long report converts its text.
    units.resize(utf8.size());
    char16_t* out = units.data();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = AsciiRun(s + i, n - i);
        for (std::size_t k = 0; k < run; ++k)
            out[k] = s[i + k];
        out += run;
        i += run;
        if (i == n)
            break;
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            *out++ = 0xFFFD;
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut short by the end of the text also counts as malformed.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms (cp below min), values past U+10FFFF and encoded surrogates are refused.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *out++ = 0xFFFD;
            ++i;
            // A bad sequence gives a single U+FFFD and skips its continuation bytes, so E2 82
            // followed by 'A' gives U+FFFD then 'A'.
            while (i < n && (s[i] & 0xC0) == 0x80)
                ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    // Drops the unused tail left by multi-byte sequences.
    units.resize(static_cast<std::size_t>(out - units.data()));
}

// A well-formed pair becomes one code point, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A lone surrogate of either kind becomes U+FFFD.
std::string ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// ASCII and U+00A0 to U+00FF map to the same byte. U+0080 to U+009F match no case and give '?',
// and no unit yields 0x81, 0x8D, 0x8F, 0x90 or 0x9D.
int WinAnsiByte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    switch (unit) {
    case 0x20AC:
        return 0x80;
    case 0x201A:
        return 0x82;
    case 0x0192:
        return 0x83;
    case 0x201E:
        return 0x84;
    case 0x2026:
        return 0x85;
    case 0x2020:
        return 0x86;
    case 0x2021:
        return 0x87;
    case 0x02C6:
        return 0x88;
    case 0x2030:
        return 0x89;
    case 0x0160:
        return 0x8A;
    case 0x2039:
        return 0x8B;
    case 0x0152:
        return 0x8C;
    case 0x017D:
        return 0x8E;
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201C:
        return 0x93;
    case 0x201D:
        return 0x94;
    case 0x2022:
        return 0x95;
    case 0x2013:
        return 0x96;
    case 0x2014:
        return 0x97;
    case 0x02DC:
        return 0x98;
    case 0x2122:
        return 0x99;
    case 0x0161:
        return 0x9A;
    case 0x203A:
        return 0x9B;
    case 0x0153:
        return 0x9C;
    case 0x017E:
        return 0x9E;
    case 0x0178:
        return 0x9F;
    default:
        break;
    }
    // A high surrogate falls through to '?', so a surrogate pair turns into one '?' in all.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return -1;
    return '?';
}

namespace {
// UTF-8 text to Windows-1252 bytes, appended to out.
void AppendWinAnsi(std::string& out, std::string_view utf8)
{
    const std::u16string units = ToUtf16(utf8);
    for (char16_t u : units) {
        // Negative results (low surrogates) add no byte.
        const int b = WinAnsiByte(u);
        if (b >= 0)
            out.push_back(static_cast<char>(b));
    }
}

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace

// Utf8 copies the bytes unchanged. SingleByte skips the conversion for pure ASCII. Utf16 writes
// each unit low byte first, with no byte-order mark.
bool Writer::AppendString(Buffer& buffer, std::string_view text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return AppendBytes(buffer, text.data(), static_cast<std::int64_t>(text.size()));
    case TextEncoding::SingleByte: {
        if (IsAscii(text))
            return AppendBytes(buffer, text.data(), static_cast<std::int64_t>(text.size()));
        std::string bytes;
        AppendWinAnsi(bytes, text);
        return AppendBytes(buffer, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    case TextEncoding::Utf16: {
        const std::u16string units = ToUtf16(text);
        std::string bytes;
        bytes.reserve(units.size() * 2);
        for (char16_t u : units) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        return AppendBytes(buffer, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    }
    // Reached only for a value outside the enum; no error is recorded.
    return false;
}

// An empty search, an empty buffer or one shorter than search leaves the buffer unchanged and
// succeeds. Example: "aaa" with "aa" replaced by "b" matches only at start 1 and gives "ab";
// "aaaa" gives "bb".
bool Writer::ReplaceInBuffer(Buffer& buffer, std::string_view search, std::string_view replacement)
{
    const std::int64_t n = static_cast<std::int64_t>(search.size());
    const std::int64_t m = static_cast<std::int64_t>(replacement.size());
    if (n == 0 || buffer.Data == nullptr || buffer.Length < n)
        return true;
    // Occurrences from the end towards the start; where two overlap, the later one wins.
    std::vector<std::int64_t> starts;
    const unsigned char* data = buffer.Data;
    std::int64_t limit = buffer.Length; // an occurrence must end at or before this
    for (std::int64_t end = buffer.Length; end >= n;) {
        const std::int64_t start = end - n;
        if (end <= limit && std::memcmp(data + start, search.data(), n) == 0) {
            starts.push_back(start);
            limit = start;
            end = start;
            continue;
        }
        // Jump back to the previous byte that can end an occurrence.
        const unsigned char last = static_cast<unsigned char>(search[n - 1]);
        const void* hit = nullptr;
        // With no bytes before end - 1 that could end an occurrence, the scan stops.
        if (end - 1 >= n) {
            // memrchr over [n-1, end-1)
            hit = memrchr(data + n - 1, last, static_cast<std::size_t>(end - 1 - (n - 1)));
        }
        if (hit == nullptr)
            break;
        // The next candidate occurrence ends just after the found byte.
        end = static_cast<const unsigned char*>(hit) - data + 1;
    }
    if (starts.empty())
        return true;
    const std::int64_t count = static_cast<std::int64_t>(starts.size());
    const std::int64_t newLength = buffer.Length + count * (m - n);
    // Grows only when the text gets longer. Capacity + count * (m - n) is at least newLength
    // because Length does not exceed Capacity.
    if (m > n && buffer.Capacity < newLength &&
        !GrowBuffer(buffer, buffer.Capacity + count * (m - n)))
        return false;
    // The result is built in a separate block, at least one byte so malloc never gets 0, then
    // copied back. A failure here returns false with the bytes unchanged.
    void* temp = std::malloc(static_cast<std::size_t>(std::max<std::int64_t>(newLength, 1)));
    if (temp == nullptr)
        return false;
    auto* out = static_cast<unsigned char*>(temp);
    std::int64_t written = 0;
    std::int64_t from = 0;
    // starts was filled from the end, so reverse order walks the occurrences from the start of the
    // buffer.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::memcpy(out + written, buffer.Data + from, static_cast<std::size_t>(*it - from));
        written += *it - from;
        std::memcpy(out + written, replacement.data(), static_cast<std::size_t>(m));
        written += m;
        from = *it + n;
    }
    std::memcpy(out + written, buffer.Data + from, static_cast<std::size_t>(buffer.Length - from));
    written += buffer.Length - from;
    std::memcpy(buffer.Data, out, static_cast<std::size_t>(written));
    buffer.Length = written;
    std::free(temp);
    return true;
}

// --- Output ---

Buffer& Writer::OutputTarget()
{
    // Only while Doc.State is 2 and CurrentPage is a valid 1-based page do lines go to that page.
    // Otherwise they go to the document buffer.
    if (Doc.State == 2 && Doc.CurrentPage > 0 && Doc.CurrentPage <= static_cast<int>(Pages.size()))
        return Pages[static_cast<std::size_t>(Doc.CurrentPage - 1)].Content;
    return Doc.OutputBuffer;
}

// The +1 makes room for the line feed. If the buffer cannot grow, the whole line is dropped and
// GrowBuffer records the loss.
void Writer::OutBytes(std::string_view bytes)
{
    Buffer& target = OutputTarget();
    const std::int64_t needed = target.Length + static_cast<std::int64_t>(bytes.size()) + 1;
    if (target.Capacity < needed && !GrowBuffer(target, std::max(needed, 2 * target.Capacity)))
        return;
    std::memcpy(target.Data + target.Length, bytes.data(), bytes.size());
    target.Data[needed - 1] = '\n';
    target.Length = needed;
}

// Non-ASCII text is written as Windows-1252 bytes, and units the code page lacks appear as '?'.
void Writer::Out(std::string_view line)
{
    if (IsAscii(line)) {
        OutBytes(line);
        return;
    }
    std::string bytes;
    AppendWinAnsi(bytes, line);
    OutBytes(bytes);
}

void Writer::OutBuffer(const Buffer& bytes)
{
    OutBytes(std::string_view(reinterpret_cast<const char*>(bytes.Data),
                              static_cast<std::size_t>(bytes.Length)));
}

// --- Numbers ---

namespace {
// "00", "01" ... "99" one after the other.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// Negative decimals count as 0. If the digits do not fit before last, nothing is written and out
// is returned.
char* FixedNumber(char* out, char* last, float value, int decimals)
{
    const float shown = (value == 0.0f) ? 0.0f : value; // no sign on a negative zero
    const auto [end, ec] = std::to_chars(out, last, static_cast<double>(shown),
                                         std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    return ec == std::errc() ? end : out;
}
} // namespace

// decimals must be 0 to 6, since it indexes kPow10. Example: -3.14159 with 2 gives 314.159,
// rounded to 314; the pair "14" is written, then '.', then '3', then '-', giving "-3.14".
char* PutNumber(char* out, float value, int decimals)
{
    static constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    // Below 1e9 times at most 1e6, units stays under 1e15: 16 digits plus point and sign fit in
    // digits[24].
    if (std::isfinite(value) && std::fabs(value) < 1e9f) {
        // A float has 24 significant bits, so value * 10^d is exact in a double for d <= 6.
        const double magnitude = std::fabs(static_cast<double>(value) * kPow10[decimals]);
        // Rounded half away from zero, as llround does; the difference is exact.
        auto units = static_cast<unsigned long long>(magnitude);
        if (magnitude - static_cast<double>(units) >= 0.5)
            ++units;
        // The digits are made from the right, two at a time, then moved into place.
        char digits[24];
        char* first = digits + sizeof digits;
        auto putPair = [&](unsigned long long pair) {
            first -= 2;
            std::memcpy(first, &kDigitPairs[2 * pair], 2);
        };
        int fraction = decimals;
        // Fraction digits come first, since building is from the right.
        for (; fraction >= 2; fraction -= 2) {
            putPair(units % 100);
            units /= 100;
        }
        if (fraction == 1) {
            *--first = static_cast<char>('0' + units % 10);
            units /= 10;
        }
        if (decimals > 0)
            *--first = '.';
        // Then the integer part, with one digit always written, so 0.5 with 0 decimals rounds to
        // "1" and 0.25 with 0 decimals gives "0".
        for (; units >= 100; units /= 100)
            putPair(units % 100);
        if (units >= 10)
            putPair(units);
        else
            *--first = static_cast<char>('0' + units);
        if (value < 0)
            *--first = '-';
        const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
        std::memcpy(out, first, count);
        return out + count;
    }
    // Rare: very large values or not numbers. to_chars never follows the locale.
    return FixedNumber(out, out + kNumberRoom, value, decimals);
}

// Decimals outside 0 to 6 use to_chars in a 400-byte buffer. Values too long even for that append
// nothing.
void AppendNumber(std::string& text, float value, int decimals)
{
    if (decimals >= 0 && decimals <= 6) {
        char number[kNumberRoom];
        text.append(number, PutNumber(number, value, decimals));
        return;
    }
    char number[400];
    text.append(number, FixedNumber(number, number + sizeof number, value, decimals));
}

std::string FormatNumber(float value, int decimals)
{
    std::string text;
    AppendNumber(text, value, decimals);
    return text;
}

// Empty when the C library reports no decimal point.
std::string GetLocaleDecimal()
{
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr)
        return {};
    return conv->decimal_point;
}

// Only the low 16 bits are used, and the swapped value is read as signed: 0x0180 becomes 0x8001,
// which is -32767.
std::int16_t Swap16(std::uint32_t value)
{
    const std::uint16_t v = static_cast<std::uint16_t>(value & 0xFFFF);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 8) | (v << 8)));
}

std::uint32_t Swap32(std::uint32_t value)
{
    return __builtin_bswap32(value);
}

std::uint64_t Swap64(std::uint64_t value)
{
    return __builtin_bswap64(value);
}

// Bytes of 0x80 and above are left alone, so UTF-8 sequences pass through intact.
std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Only the space character is trimmed; tabs and other white space stay. An empty or all-space text
// gives "".
std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace Pdf
