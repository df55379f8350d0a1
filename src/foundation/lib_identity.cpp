/*
 * Produces random identifiers and salts, password hashes, and Base64 text in three byte encodings.
 * MakeGUID takes its bytes from RandomBytes, and MakeSalt joins two identifiers. The Base64 pair
 * works together: encoding appends a zero terminator, and decoding stops at the first zero.
 */
#include "foundation/crypto.h"
#include "foundation/lib.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Lib {

namespace {

// Identifiers and salts must not be guessable, so they come from the system's cryptographic
// source; without one there is no safe way on.
void RandomBytes(unsigned char* buffer, size_t size)
{
    // RAND_bytes returns 1 only on full success; any other result refills the whole buffer from
    // getrandom.
    if (RAND_bytes(buffer, static_cast<int>(size)) == 1)
        return;
    size_t filled = 0;
    while (filled < size) {
        // getrandom may return fewer bytes than asked, so the loop resumes after them; EINTR
        // retries, and any other error ends the process.
        const ssize_t got = getrandom(buffer + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::fputs("Tandrevo: no cryptographic random source\n", stderr);
            std::abort();
        }
        filled += static_cast<size_t>(got);
    }
}

QString Hex4(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QByteArray ToBytes(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return text.toLocal8Bit();
    case TextEncoding::Utf16: {
        // little-endian, as the older stored values were written
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        // Each UTF-16 unit gives its low byte, then its high byte: 'A' (0x0041) gives 41 00.
        for (const QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return bytes;
    }
    case TextEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

} // namespace

QString HashPassword(const QString& password, const QString& salt)
{
    // The salt follows the password, and the UTF-8 bytes are hashed with SHA3-256. The result is
    // 64 lowercase hex characters, or an empty string if the digest call fails.
    const QByteArray bytes = (password + salt).toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length,
                   EVP_sha3_256(), nullptr) != 1)
        return QString();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

QString MakeGUID()
{
    unsigned char random[16];
    RandomBytes(random, sizeof random);
    uint32_t group[8];
    for (int i = 0; i < 8; ++i)
        group[i] = (static_cast<uint32_t>(random[2 * i]) << 8) | random[2 * i + 1];
    // The top nibble of group 3 becomes 4 and the top two bits of group 4 become 10, the version-4
    // UUID layout: 0xabcd becomes 0x4bcd, 0xffff becomes 0xbfff.
    group[3] = (group[3] & 0x0FFF) | 0x4000;
    group[4] = (group[4] & 0x3FFF) | 0x8000;
    return Hex4(group[0]) + Hex4(group[1]) + QLatin1Char('-') + Hex4(group[2]) + QLatin1Char('-') +
           Hex4(group[3]) + QLatin1Char('-') + Hex4(group[4]) + QLatin1Char('-') + Hex4(group[5]) +
           Hex4(group[6]) + Hex4(group[7]);
}

QString MakeSalt()
{
    return MakeGUID() + QLatin1Char('=') + MakeGUID();
}

QString EncodeBase64String(const QString& text, TextEncoding encoding)
{
    if (text.isEmpty())
        return QString();
    QByteArray bytes = ToBytes(text, encoding);
    // Two zero bytes end the text: a whole zero code unit for UTF-16, a zero byte for the other
    // encodings. Decoding stops at it.
    bytes.append(2, '\0');
    return QString::fromLatin1(bytes.toBase64());
}

QString DecodeBase64String(const QString& base64, TextEncoding encoding)
{
    if (base64.isEmpty())
        return QString();
    const QByteArray bytes = Crypto::DecodeBase64Lenient(base64);
    if (encoding == TextEncoding::Utf16) {
        QString text;
        // Byte pairs are read little-endian; an odd last byte is dropped, and the first zero unit
        // ends the text.
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t unit =
                static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        return text;
    }
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = bytes.left(end < 0 ? bytes.size() : end);
    return encoding == TextEncoding::Ansi ? QString::fromLocal8Bit(text) : QString::fromUtf8(text);
}

} // namespace Lib
