/*
 * Turns text into its stored form and back, and makes password hashes and salts. Encode adds a
 * zero byte to the UTF-8 bytes, writes them as unpadded Base64 and reverses the result; Decode
 * undoes those steps. HashPassword hashes the password followed by its salt with SHA3-256 and
 * writes the digest as hex. MakeSalt joins two random GUID-shaped strings with "=".
 */
#include "foundation/db_interim.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <openssl/evp.h>

#include <algorithm>

namespace DBInterim {

QString Encode(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // The zero byte keeps the empty text from encoding to nothing: it encodes to "AA".
    bytes.append('\0');
    QByteArray base64 = bytes.toBase64(QByteArray::OmitTrailingEquals);
    std::reverse(base64.begin(), base64.end());
    return QString::fromLatin1(base64);
}

QString Decode(const QString& stored)
{
    QByteArray base64 = stored.toLatin1();
    std::reverse(base64.begin(), base64.end());
    QByteArray bytes = QByteArray::fromBase64(base64);
    // Cuts the bytes at the first zero, which drops the zero byte Encode added.
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromUtf8(bytes);
}

QString HashPassword(const QString& password, const QString& salt)
{
    const QByteArray bytes = (password + salt).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length,
               EVP_sha3_256(), nullptr);
    // SHA3-256 gives 32 bytes, which toHex writes as 64 lower-case hex digits.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

namespace {
QString MakeGUID()
{
    auto* random = QRandomGenerator::global();
    auto group = [](unsigned value) {
        return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
    };
    QString text;
    text += group(random->bounded(65536u)) + group(random->bounded(65536u)) + '-';
    text += group(random->bounded(65536u)) + '-';
    // The OR gives 0x4000 to 0x4FFF, so this group always starts with the version digit 4.
    text += group(random->bounded(4096u) | 0x4000u) + '-';
    // Gives 0x8000 to 0xBFFF, which sets the variant bits of the GUID.
    text += group(random->bounded(16384u) | 0x8000u) + '-';
    text += group(random->bounded(65536u)) + group(random->bounded(65536u)) +
            group(random->bounded(65536u));
    return text;
}
} // namespace

// Each GUID is 36 characters, so every salt is 73 characters long.
QString MakeSalt() { return MakeGUID() + '=' + MakeGUID(); }

} // namespace DBInterim
