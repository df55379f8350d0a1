#include "foundation/crypto.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace Crypto {

namespace {

constexpr std::array<int8_t, 128> MakeBase64Table()
{
    std::array<int8_t, 128> table{};
    for (auto& value : table)
        value = -1;
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = static_cast<int8_t>(i);
        table['a' + i] = static_cast<int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<int8_t>(52 + i);
    table['+'] = table['-'] = 62;
    table['/'] = table['_'] = 63;
    return table;
}

constexpr std::array<int8_t, 128> Base64Table = MakeBase64Table();

uint32_t SixBits(char16_t u)
{
    if (u < 128 && Base64Table[u] >= 0)
        return static_cast<uint32_t>(Base64Table[u]);
    return 0;
}

bool IsSkippedBeforeGroup(char16_t c)
{
    return c == u'\t' || c == u'\r' || c == u'\n';
}

QString Reversed(const QString& text)
{
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

// The lenient reader over n characters, the i-th given by at(i), each byte given to out.
template <class At, class Out> void ReadBase64(qsizetype n, At at, Out out)
{
    qsizetype i = 0;
    while (i < n) {
        while (i < n && IsSkippedBeforeGroup(at(i)))
            ++i;
        const qsizetype count = std::min<qsizetype>(4, n - i);
        if (count < 2)
            break;
        char16_t group[4] = {u'=', u'=', u'=', u'='};
        for (qsizetype k = 0; k < count; ++k)
            group[k] = at(i + k);
        i += count;

        const uint32_t bits = (SixBits(group[0]) << 18) | (SixBits(group[1]) << 12) |
                              (SixBits(group[2]) << 6) | SixBits(group[3]);
        out(static_cast<char>((bits >> 16) & 0xFF));
        if (group[2] == u'=')
            break;
        out(static_cast<char>((bits >> 8) & 0xFF));
        if (group[3] == u'=')
            break;
        out(static_cast<char>(bits & 0xFF));
    }
}

// The bytes of the stored form read backwards, through the lenient reader.
template <class At> void ReadBackwards(qsizetype n, At at, DecodedBytes& bytes)
{
    ReadBase64(
        n, [&](qsizetype i) { return at(n - 1 - i); }, [&](char c) { bytes.append(c); });
}

// The fast reader's table: the six bits of each character of the alphabet, zero bits for the
// other ASCII characters, and Apart for what the lenient reader treats apart ("=", tabs, line
// breaks) and for bytes beyond ASCII.
constexpr uint8_t Apart = 64;

constexpr std::array<uint8_t, 256> MakeFastTable()
{
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 128; ++c)
        table[c] = Base64Table[c] >= 0 ? static_cast<uint8_t>(Base64Table[c]) : 0;
    for (int c = 128; c < 256; ++c)
        table[c] = Apart;
    table['='] = table['\t'] = table['\r'] = table['\n'] = Apart;
    return table;
}

constexpr std::array<uint8_t, 256> FastTable = MakeFastTable();

// The stored form's bytes read backwards a group at a time, as the lenient reader reads a form
// without the characters it treats apart; false (the bytes undefined) for a form with one.
bool ReadBackwardsFast(QByteArrayView stored, DecodedBytes& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(stored.data());
    qsizetype i = stored.size();
    bytes.resize(i / 4 * 3 + 2);
    char* out = bytes.data();
    unsigned apart = 0;
    for (; i >= 4; i -= 4) {
        const unsigned a = FastTable[s[i - 1]], b = FastTable[s[i - 2]], c = FastTable[s[i - 3]],
                       d = FastTable[s[i - 4]];
        apart |= a | b | c | d;
        const uint32_t bits = (a & 63) << 18 | (b & 63) << 12 | (c & 63) << 6 | (d & 63);
        *out++ = static_cast<char>(bits >> 16);
        *out++ = static_cast<char>(bits >> 8);
        *out++ = static_cast<char>(bits);
    }
    // A last group of two characters gives one byte, of three two; one alone gives none.
    if (i >= 2) {
        const unsigned a = FastTable[s[i - 1]], b = FastTable[s[i - 2]];
        const unsigned c = i == 3 ? FastTable[s[0]] : 0;
        apart |= a | b | c;
        const uint32_t bits = (a & 63) << 18 | (b & 63) << 12 | (c & 63) << 6;
        *out++ = static_cast<char>(bits >> 16);
        if (i == 3)
            *out++ = static_cast<char>(bits >> 8);
    }
    if (apart & Apart)
        return false;
    bytes.resize(out - bytes.data());
    return true;
}

// A decoded text ends at its first zero byte.
QByteArrayView UpToZero(const DecodedBytes& bytes)
{
    const char* zero = static_cast<const char*>(std::memchr(bytes.data(), 0, bytes.size()));
    return QByteArrayView(bytes.data(), zero ? zero - bytes.data() : bytes.size());
}

} // namespace

QByteArrayView DecodeBytes(QByteArrayView stored, DecodedBytes& buffer)
{
    buffer.clear();
    if (!ReadBackwardsFast(stored, buffer)) {
        buffer.clear();
        const bool ascii = std::all_of(stored.begin(), stored.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            ReadBackwards(
                stored.size(), [&](qsizetype i) { return static_cast<char16_t>(stored[i]); },
                buffer);
        } else {
            // Read as the text it is: anything beyond ASCII counts by its characters.
            const QByteArray utf8 = Decode(QString::fromUtf8(stored)).toUtf8();
            buffer.append(utf8.constData(), utf8.size());
            return QByteArrayView(buffer.data(), buffer.size());
        }
    }
    return UpToZero(buffer);
}

QByteArray DecodeBase64Lenient(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    ReadBase64(
        text.size(), [&](qsizetype i) { return text[i].unicode(); },
        [&](char c) { bytes.append(c); });
    return bytes;
}

QString Encode(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    const QByteArray base64 = bytes.toBase64(QByteArray::OmitTrailingEquals);
    return Reversed(QString::fromLatin1(base64));
}

QString Decode(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    DecodedBytes bytes;
    ReadBackwards(
        stored.size(), [&](qsizetype i) { return stored[i].unicode(); }, bytes);
    const QByteArrayView text = UpToZero(bytes);
    return QString::fromUtf8(text.data(), text.size());
}

QString DecodeUtf8(QByteArrayView stored)
{
    if (stored.isEmpty())
        return QString();
    DecodedBytes buffer;
    const QByteArrayView bytes = DecodeBytes(stored, buffer);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

} // namespace Crypto
