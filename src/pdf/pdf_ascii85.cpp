/*
 * Converts bytes to ASCII85 text and back. The encoder packs each four bytes into a big-endian
 * 32-bit value and hands it to Ascii85Writer, which turns it into base-85 digits, wraps lines by a
 * running column and appends the end mark. The decoder adds digit values into a 64-bit sum and
 * writes four bytes for every five digits through a lambda that checks the room left. It stops at
 * the first "~>" and returns one of the Ascii85Result codes.
 */
#include "pdf/pdf_ascii85.h"

namespace Pdf {

namespace {

class Ascii85Writer {
public:
    Ascii85Writer(std::string& out, long long lineLength) : out_(out), lineLength_(lineLength) {}

    // The line is wrapped after the character that fills it, so with lineLength 3 "abcd" comes out
    // as "abc\nd"; a lineLength of 0 or less never wraps.
    void Put(char c)
    {
        out_.push_back(c);
        ++column_;
        if (lineLength_ > 0 && column_ >= lineLength_) {
            out_.push_back('\n');
            column_ = 0;
        }
    }

    // The first n + 1 base-85 digits of the group, most significant first.
    void PutGroup(std::uint32_t value, int n)
    {
        char digits[5];
        // Digits are filled from the least significant end; value % 85 + 33 maps 0..84 onto
        // '!'..'u'.
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<char>(value % 85 + 33);
            value /= 85;
        }
        for (int i = 0; i <= n; ++i)
            Put(digits[i]);
    }

    void Finish()
    {
        // "~>" is not counted in the column; it starts a new line only when its two characters
        // would pass the line length.
        if (lineLength_ > 0 && column_ + 2 > lineLength_)
            out_.push_back('\n');
        out_ += "~>";
    }

private:
    std::string& out_;
    long long lineLength_;
    long long column_ = 0;
};

bool IsSkipped(std::uint8_t c)
{
    // PDF white space (NUL, HT, LF, FF, CR, space) and the few control bytes that were always
    // tolerated between digits.
    switch (c) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 32:
    case 177:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string Ascii85EncodeBytes(const std::uint8_t* data, std::size_t size, long long lineLength)
{
    std::string out;
    // This is only a size estimate; the string still grows if the text turns out longer.
    out.reserve(size / 4 * 5 + size / 4 + 16 + (lineLength > 0 ? size * 5 / 4 / lineLength : 0));
    Ascii85Writer writer(out, lineLength);
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t value = (std::uint32_t(data[i]) << 24) |
                                    (std::uint32_t(data[i + 1]) << 16) |
                                    (std::uint32_t(data[i + 2]) << 8) | data[i + 3];
        // Only whole zero groups become 'z'; a zero tail goes through PutGroup below.
        if (value == 0)
            writer.Put('z');
        else
            writer.PutGroup(value, 4);
    }
    const std::size_t rest = size - i;
    if (rest > 0) {
        // The tail is padded with zero bytes and only rest + 1 digits are kept, so one trailing
        // byte 0x41 gives value 0x41000000 and two digits.
        std::uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j)
            value = (value << 8) | (j < rest ? data[i + j] : 0);
        writer.PutGroup(value, static_cast<int>(rest));
    }
    writer.Finish();
    return out;
}

int Ascii85DecodeBounded(const std::uint8_t* source, std::size_t sourceSize,
                         std::uint8_t* destination, std::size_t destinationSize, std::size_t* count)
{
    // Powers of 85 from 85^4 down to 1, the weight of each digit position in a group.
    static constexpr std::uint64_t weights[5] = {52200625, 614125, 7225, 85, 1};
    std::uint64_t value = 0;
    int k = 0;
    std::size_t written = 0;
    auto put = [&](int bytes, std::uint64_t v) -> bool {
        // written never exceeds destinationSize, so the subtraction cannot wrap.
        if (destinationSize - written < static_cast<std::size_t>(bytes))
            return false;
        for (int b = 0; b < bytes; ++b)
            destination[written++] = static_cast<std::uint8_t>(v >> (24 - 8 * b));
        return true;
    };
    if (source == nullptr && sourceSize > 0)
        return Ascii85NoEnd;
    for (std::size_t i = 0; i < sourceSize; ++i) {
        const std::uint8_t c = source[i];
        if (c == 'z') {
            if (k != 0)
                return Ascii85ZInGroup;
            if (!put(4, 0))
                return Ascii85DestinationFull;
            continue;
        }
        if (c == '~') {
            if (i + 1 >= sourceSize)
                return Ascii85NoEnd;
            if (source[i + 1] != '>')
                return Ascii85BadEnd;
            // A partial group of k digits decodes to k - 1 bytes: one step of the last digit read
            // is added, then only the top k - 1 bytes are written, so a lone digit (k 1) writes
            // nothing.
            if (k > 0) {
                value += weights[k - 1];
                if (value > 0xFFFFFFFFull)
                    return Ascii85GroupTooLarge;
                if (!put(k - 1, value))
                    return Ascii85DestinationFull;
            }
            if (count != nullptr)
                *count = written;
            return Ascii85Ok;
        }
        // White space is tested before the range check, so bytes such as 177 are skipped instead
        // of failing.
        if (IsSkipped(c))
            continue;
        if (c < 33 || c > 117)
            return Ascii85BadCharacter;
        value += (c - 33) * weights[k];
        if (++k == 5) {
            // Five digits can reach 85^5 - 1, which is above 2^32 - 1, so the 64-bit sum is
            // checked before any output.
            if (value > 0xFFFFFFFFull)
                return Ascii85GroupTooLarge;
            if (!put(4, value))
                return Ascii85DestinationFull;
            value = 0;
            k = 0;
        }
    }
    return Ascii85NoEnd;
}

} // namespace Pdf
