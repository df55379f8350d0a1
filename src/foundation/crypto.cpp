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

// The stored form read backwards, its bytes as UTF-8 up to the first zero byte. Most stored
// texts are short: their bytes stay on the stack.
template <class At> QString DecodeBackwards(qsizetype n, At at)
{
    QVarLengthArray<char, 256> bytes;
    ReadBase64(
        n, [&](qsizetype i) { return at(n - 1 - i); }, [&](char c) { bytes.append(c); });
    const char* zero = static_cast<const char*>(std::memchr(bytes.data(), 0, bytes.size()));
    return QString::fromUtf8(bytes.data(), zero ? zero - bytes.data() : bytes.size());
}

} // namespace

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
    return DecodeBackwards(stored.size(), [&](qsizetype i) { return stored[i].unicode(); });
}

QString DecodeUtf8(QByteArrayView stored)
{
    if (stored.isEmpty())
        return QString();
    // Read as the text it is: a stored form is ASCII, anything else counts by its characters.
    for (const char c : stored)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Decode(QString::fromUtf8(stored));
    return DecodeBackwards(stored.size(), [&](qsizetype i) {
        return static_cast<char16_t>(static_cast<unsigned char>(stored[i]));
    });
}

} // namespace Crypto
