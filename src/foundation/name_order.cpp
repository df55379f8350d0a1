#include "foundation/name_order.h"

namespace Lib {

namespace {

// A key as UTF-16 units: what CompareNames compares.
struct UnitsKey {
    QString text;
    void Add(char32_t c)
    {
        if (QChar::requiresSurrogates(c))
            text.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            text.append(QChar(static_cast<char16_t>(c)));
    }
    void AddAscii(char c) { text.append(QLatin1Char(c)); }
};

// A key as bytes that order as its UTF-16 units do: each unit written as UTF-8 writes a code
// point of its value (a surrogate too).
struct BytesKey {
    std::string text;
    void Add(char32_t c)
    {
        if (QChar::requiresSurrogates(c)) {
            AddUnit(QChar::highSurrogate(c));
            AddUnit(QChar::lowSurrogate(c));
        } else {
            AddUnit(static_cast<char16_t>(c));
        }
    }
    void AddAscii(char c) { text += c; }

private:
    void AddUnit(char16_t u)
    {
        if (u < 0x80) {
            text += static_cast<char>(u);
        } else if (u < 0x800) {
            text += static_cast<char>(0xC0 | u >> 6);
            text += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | u >> 12);
            text += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
};

char FoldedAscii(char16_t c)
{
    return static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
}

// The letter as the first comparison sees it: its base letter, without marks, case folded.
template <class Key> void AddBaseLetter(Key& out, char32_t c)
{
    switch (c) {
    case U'ß':
    case U'ẞ':
        out.AddAscii('s');
        out.AddAscii('s');
        return;
    case U'æ':
    case U'Æ':
        out.AddAscii('a');
        out.AddAscii('e');
        return;
    case U'œ':
    case U'Œ':
        out.AddAscii('o');
        out.AddAscii('e');
        return;
    case U'ø':
    case U'Ø':
        out.AddAscii('o');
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
            AddBaseLetter(out, part);
        }
        return;
    }
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return;
    out.Add(QChar::toCaseFolded(c));
}

// The text's key: its base letters; names whose base letters are the same are then ordered by
// their letters as written, after a zero that sorts before every letter, so "Anne" < "Änne" <
// "Annette". An ASCII letter is its own base letter, folded.
template <class Key> Key MakeKey(QStringView text)
{
    Key base;
    Key folded;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            base.AddAscii(FoldedAscii(c));
            folded.AddAscii(FoldedAscii(c));
            continue;
        }
        char32_t letter = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            letter = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        }
        // A lone surrogate stands as it is.
        AddBaseLetter(base, letter);
        folded.Add(QChar::toCaseFolded(letter));
    }
    if (folded.text != base.text) {
        base.Add(0);
        base.text.append(folded.text);
    }
    return base;
}

} // namespace

int CompareNames(const QString& a, const QString& b)
{
    return QString::compare(MakeKey<UnitsKey>(a).text, MakeKey<UnitsKey>(b).text);
}

namespace {

char16_t UnitOf(QChar c)
{
    return c.unicode();
}
char16_t UnitOf(char c)
{
    return static_cast<unsigned char>(c);
}

// Appends the text folded when it is plain ASCII, as most names are: no Unicode lookup, no
// copy. False, with the key as it was, at its first other character.
template <class Text> bool AppendFoldedAscii(Text text, std::string& key)
{
    const size_t start = key.size();
    key.resize(start + static_cast<size_t>(text.size()));
    char* out = key.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = UnitOf(text[i]);
        if (c >= 0x80) {
            key.resize(start);
            return false;
        }
        out[i] = FoldedAscii(c);
    }
    return true;
}

} // namespace

void AppendNameKeyBytes(QStringView text, std::string& key)
{
    if (!AppendFoldedAscii(text, key))
        key += MakeKey<BytesKey>(text).text;
}

void AppendNameKeyBytes(QByteArrayView utf8, std::string& key)
{
    if (!AppendFoldedAscii(utf8, key))
        key += MakeKey<BytesKey>(QString::fromUtf8(utf8)).text;
}

std::string NameKeyBytes(QStringView text)
{
    std::string key;
    AppendNameKeyBytes(text, key);
    return key;
}

std::string NameKeyBytes(QByteArrayView utf8)
{
    std::string key;
    AppendNameKeyBytes(utf8, key);
    return key;
}

} // namespace Lib
