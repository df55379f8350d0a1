#include "foundation/crypto.h"

#include <algorithm>
#include <array>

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

uint32_t SixBits(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128 && Base64Table[u] >= 0)
        return static_cast<uint32_t>(Base64Table[u]);
    return 0;
}

bool IsSkippedBeforeGroup(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString Reversed(const QString& text)
{
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace

QByteArray DecodeBase64Lenient(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && IsSkippedBeforeGroup(text[i]))
            ++i;
        const qsizetype count = std::min<qsizetype>(4, n - i);
        if (count < 2)
            break;
        QChar group[4] = {QLatin1Char('='), QLatin1Char('='), QLatin1Char('='), QLatin1Char('=')};
        for (qsizetype k = 0; k < count; ++k)
            group[k] = text[i + k];
        i += count;

        const uint32_t bits = (SixBits(group[0]) << 18) | (SixBits(group[1]) << 12) |
                              (SixBits(group[2]) << 6) | SixBits(group[3]);
        bytes.append(static_cast<char>((bits >> 16) & 0xFF));
        if (group[2] == QLatin1Char('='))
            break;
        bytes.append(static_cast<char>((bits >> 8) & 0xFF));
        if (group[3] == QLatin1Char('='))
            break;
        bytes.append(static_cast<char>(bits & 0xFF));
    }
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
    const QByteArray bytes = DecodeBase64Lenient(Reversed(stored));
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end);
}

} // namespace Crypto
