#include "foundation/name_order.h"

namespace Lib {

namespace {

void AppendUnit(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c))
        out.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
    else
        out.append(QChar(static_cast<char16_t>(c)));
}

// The letter as the first comparison sees it: its base letter, without marks, case folded.
void AppendBaseLetter(QString& out, char32_t c)
{
    switch (c) {
    case U'ß':
    case U'ẞ':
        out.append(QLatin1String("ss"));
        return;
    case U'æ':
    case U'Æ':
        out.append(QLatin1String("ae"));
        return;
    case U'œ':
    case U'Œ':
        out.append(QLatin1String("oe"));
        return;
    case U'ø':
    case U'Ø':
        out.append(QLatin1Char('o'));
        return;
    default:
        break;
    }
    if (QChar::decompositionTag(c) == QChar::Canonical) {
        const QString parts = QChar::decomposition(c);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            char32_t part = parts[i].unicode();
            if (parts[i].isHighSurrogate() && i + 1 < parts.size()) {
                part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
                ++i;
            }
            AppendBaseLetter(out, part);
        }
        return;
    }
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    AppendUnit(out, QChar::toCaseFolded(c));
}

// Calls f with each code point of the text; a lone surrogate is passed as it is.
template <class F> void ForEachCodePoint(const QString& text, F f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            f(char32_t(c));
        }
    }
}

} // namespace

QString NameKey(const QString& text)
{
    QString base;
    QString folded;
    base.reserve(text.size());
    folded.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        AppendBaseLetter(base, c);
        AppendUnit(folded, QChar::toCaseFolded(c));
    });
    // Names whose base letters are the same are ordered by their letters as written: a zero
    // sorts before every letter, so "Anne" < "Änne" < "Annette".
    if (folded != base)
        base.append(QChar(0)).append(folded);
    return base;
}

int CompareNames(const QString& a, const QString& b)
{
    return QString::compare(NameKey(a), NameKey(b));
}

void AppendNameKeyBytes(QByteArrayView utf8, std::string& key)
{
    const size_t start = key.size();
    key.resize(start + static_cast<size_t>(utf8.size()));
    char* out = key.data() + start;
    bool ascii = true;
    for (qsizetype i = 0; i < utf8.size() && ascii; ++i) {
        const char c = utf8[i];
        ascii = static_cast<unsigned char>(c) < 0x80;
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    if (ascii)
        return;
    // Each UTF-16 unit of the key written as UTF-8 writes a code point of its value (a
    // surrogate too), so that the bytes order as the units do.
    key.resize(start);
    for (const QChar unit : NameKey(QString::fromUtf8(utf8.data(), utf8.size()))) {
        const char16_t u = unit.unicode();
        if (u < 0x80) {
            key += static_cast<char>(u);
        } else if (u < 0x800) {
            key += static_cast<char>(0xC0 | u >> 6);
            key += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            key += static_cast<char>(0xE0 | u >> 12);
            key += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            key += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

std::string NameKeyBytes(QByteArrayView utf8)
{
    std::string key;
    AppendNameKeyBytes(utf8, key);
    return key;
}

} // namespace Lib
