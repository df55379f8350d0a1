/*
 * Checks the foundation library's text codecs and identifiers against fixed expectations.
 * Crypto::Encode turns text into a stored form, and Crypto::Decode, DecodeUtf8 and DecodeBytes
 * read that form back. The decoders must agree with each other and accept padding, blanks, a
 * second alphabet and bad UTF-8. Lib's Base64 string helpers, HashPassword, MakeSalt and MakeGUID
 * are checked for fixed outputs, round trips, shape and uniqueness, and the GUID and salt tests
 * share the shape helper.
 */
#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "support/fixtures.h"

#include <QSet>

namespace {

TEST(StoredForm, KnownVectors)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "AA"},
        {"abc", "AAjJWY"},
        {"üßé", "AApO8nDz7w"},
        {"aü", "AA8OcY"}, // 2 characters, 3 UTF-8 bytes: 6 characters stored
        {"Müller, Jürgen", "Agbldmc8OsSgwiclxGb8OcT"},
        {"?>?", "AA/4zP"},
    };
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(Crypto::Encode(text), stored) << text;
        EXPECT_EQ(Crypto::Decode(stored), text) << stored;
    }
}

TEST(StoredForm, RoundTripsAndLengths)
{
    const QString long_note =
        QString("Sitzung mit Frau Ö. – Grüße; \"Zitat\" 'x'\r\n").repeated(2000);
    // Checks the fixture itself: the long note must be over 70000 UTF-8 bytes, so the length rule
    // below is tried far beyond the short cases.
    ASSERT_GT(long_note.toUtf8().size(), 70000);
    const std::vector<QString> texts = {"ü",       "üßé",    "x", "ab", "Line 1\nLine 2",
                                        "😀 emoji", long_note};
    for (const QString& text : texts) {
        const QString stored = Crypto::Encode(text);
        const qsizetype n = text.toUtf8().size();
        // The length counts UTF-8 bytes, not characters, as n+1 bytes written four characters per
        // three bytes with no padding. For "abc", n = 3 and (16 + 2) / 3 = 6; for empty text, (4 +
        // 2) / 3 = 2. Both match the vectors above.
        EXPECT_EQ(stored.size(), (4 * (n + 1) + 2) / 3) << text.left(20);
        EXPECT_FALSE(stored.contains('=') || stored.contains(';') || stored.contains('\''));
        EXPECT_EQ(Crypto::Decode(stored), text) << text.left(20);
    }
}

TEST(StoredForm, DifferentCaseGivesDifferentForms)
{
    EXPECT_NE(Crypto::Encode("admin"), Crypto::Encode("Admin"));
}

// Decode accepts input that Encode never writes: leading padding, line breaks and tabs between
// groups, and the URL-safe alphabet. Invalid UTF-8 reads as U+FFFD, and a trailing lone character
// carries only 6 bits, so it adds no byte.
TEST(StoredForm, LenientDecoder)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ""},
        {"==AAjJWY", "abc"},   // padded
        {"AA\n\rjJWY", "abc"}, // line break in front of a group
        {"AA\tjJWY", "abc"},
        {"AA_4zP", "?>?"},               // URL-safe alphabet
        {"Aw/", QString(QChar(0xFFFD))}, // invalid UTF-8
        {"A", ""},                       // a lone character gives no byte
    };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(Crypto::Decode(stored), text) << stored;
}

// The reader of the database's bytes gives what the reader of the text gives, also for a
// stored form that is not ASCII (a character read as zero bits counts once, not per byte).
TEST(StoredForm, TheBytesReadAsTheText)
{
    const QString note = Crypto::Encode(QString("Grüße; 😀\n").repeated(300));
    const std::vector<QString> stored = {
        "",       "AA",      "AAjJWY",  "AApO8nDz7w", "==AAjJWY", "AA\n\rjJWY",
        "AA_4zP", "Aw/",     "A",       "AAüjJWY",    "ü",        "AA😀jJ",
        "AAjJW",  "AAjJ=WY", "AA*jJWY", "jJWY\t",     "AAjJWY\n", "Agbldmc8OsSgwiclxGb8OcT",
        "QUJD",   note};
    for (const QString& form : stored) {
        // DecodeUtf8 works on the form's UTF-8 bytes and must equal Decode of the QString for each
        // input, including ones with stray, padding or non-ASCII characters.
        EXPECT_EQ(Crypto::DecodeUtf8(form.toUtf8()), Crypto::Decode(form)) << form.left(20);
        // The bytes without a QString read as that text.
        Crypto::DecodedBytes buffer;
        const QByteArrayView bytes = Crypto::DecodeBytes(form.toUtf8(), buffer);
        EXPECT_EQ(QString::fromUtf8(bytes.data(), bytes.size()), Crypto::Decode(form))
            << form.left(20);
    }
}

TEST(Base64Text, Vectors)
{
    // The helper puts bytes after the text's own: eight characters with one '=' stand for five
    // bytes, three for "abc" and two more.
    EXPECT_EQ(Lib::EncodeBase64String("abc", Lib::TextEncoding::Utf8), "YWJjAAA=");
    EXPECT_EQ(Lib::DecodeBase64String("YWJjAAA=", Lib::TextEncoding::Utf8), "abc");
    // Decoding must accept a missing pad and also the trailing bytes left out altogether.
    EXPECT_EQ(Lib::DecodeBase64String("YWJjAAA", Lib::TextEncoding::Utf8), "abc");
    EXPECT_EQ(Lib::DecodeBase64String("YWJj", Lib::TextEncoding::Utf8), "abc");
    EXPECT_EQ(Lib::EncodeBase64String("", Lib::TextEncoding::Utf8), "");
    EXPECT_EQ(Lib::DecodeBase64String("", Lib::TextEncoding::Utf8), "");
    EXPECT_EQ(Lib::EncodeBase64String("äbc", Lib::TextEncoding::Utf16), "5ABiAGMAAAA=");
    for (const auto encoding :
         {Lib::TextEncoding::Utf8, Lib::TextEncoding::Utf16, Lib::TextEncoding::Ansi}) {
        const QString text = "P@ss wört 123";
        EXPECT_EQ(Lib::DecodeBase64String(Lib::EncodeBase64String(text, encoding), encoding), text);
    }
}

TEST(PasswordHash, IsSha3OfPasswordAndSalt)
{
    EXPECT_EQ(Lib::HashPassword("abc", ""),
              "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
    EXPECT_EQ(Lib::HashPassword("", ""),
              "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    EXPECT_EQ(Lib::HashPassword("pässwort", "salt=x"),
              "26839d374acf2a5237e4864e042716d573ca0d0085ec7e80f975ab1e4047206d");
    // Equal digests for "ab" with salt "c" and "abc" with no salt show that the hash covers
    // password and salt joined with no separator.
    EXPECT_EQ(Lib::HashPassword("ab", "c"), Lib::HashPassword("abc", ""));
    EXPECT_NE(Lib::HashPassword("tulip", Lib::MakeSalt()),
              Lib::HashPassword("tulip", Lib::MakeSalt()));
}

bool IsLowerHex(QChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Enforces the lowercase text form of a version 4 random UUID: 36 characters, hyphens at 8, 13, 18
// and 23, '4' at 14, and 8, 9, a or b at 19.
void ExpectGuidShape(const QString& guid)
{
    // An ASSERT in a void helper returns only from the helper, so the loop never indexes a short
    // string while the calling test goes on.
    ASSERT_EQ(guid.size(), 36) << guid;
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(guid[i], '-') << guid;
        else
            EXPECT_TRUE(IsLowerHex(guid[i])) << guid;
    }
    EXPECT_EQ(guid[14], '4') << guid;
    EXPECT_TRUE(QString("89ab").contains(guid[19])) << guid;
}

TEST(Identifiers, GuidShapeAndUniqueness)
{
    QSet<QString> seen;
    QSet<QChar> variants;
    for (int i = 0; i < 5000; ++i) {
        const QString guid = Lib::MakeGUID();
        ExpectGuidShape(guid);
        variants.insert(guid[19]);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 5000);
    // Over 5000 GUIDs each variant digit is all but certain to appear, so a generator stuck on one
    // variant fails.
    EXPECT_EQ(variants.size(), 4); // all of 8, 9, a, b occur
}

TEST(Identifiers, SaltShapeAndUniqueness)
{
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString salt = Lib::MakeSalt();
        // A salt is two GUIDs joined by '=', 36 + 1 + 36 = 73 characters, and its halves must
        // differ.
        ASSERT_EQ(salt.size(), 73);
        EXPECT_EQ(salt[36], '=');
        ExpectGuidShape(salt.left(36));
        ExpectGuidShape(salt.mid(37));
        EXPECT_NE(salt.left(36), salt.mid(37));
        seen.insert(salt);
    }
    EXPECT_EQ(seen.size(), 2000);
}

} // namespace
