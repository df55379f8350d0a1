/*
 * Small text helpers: trimming or removing characters of a set, keeping only storable characters,
 * reading ASCII digits, and capitalising names. Digit tests accept only '0' to '9', not other
 * Unicode digits.
 */
#include "foundation/lib.h"

#include <limits>

namespace Lib {

namespace {
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString LTrimChars(const QString& text, const QString& set)
{
    qsizetype start = 0;
    // Each character is looked up in set, so the order within set does not matter and an empty set
    // trims nothing.
    while (start < text.size() && set.contains(text[start]))
        ++start;
    return text.mid(start);
}

QString RTrimChars(const QString& text, const QString& set)
{
    qsizetype end = text.size();
    while (end > 0 && set.contains(text[end - 1]))
        --end;
    return text.left(end);
}

QString TrimChars(const QString& text, const QString& set)
{
    return LTrimChars(RTrimChars(text, set), set);
}

QString RemoveChars(const QString& text, const QString& set)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!set.contains(c))
            result.append(c);
    return result;
}

QString StorableText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate is kept only with the low surrogate right after it; lone surrogates and
        // NUL characters are dropped, so "a\0b" becomes "ab".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result.append(c);
            result.append(text[++i]);
        } else if (!c.isNull() && !c.isSurrogate()) {
            result.append(c);
        }
    }
    return result;
}

QString DigitsOnly(const QString& text)
{
    QString result;
    for (const QChar c : text)
        if (IsDigit(c))
            result.append(c);
    return result;
}

bool IsAllDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

int64_t ValDigits(const QString& text)
{
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    // Non-digits are skipped rather than ending the read, so "1-2a3" gives 123.
    for (const QChar c : text) {
        if (!IsDigit(c))
            continue;
        const int digit = c.unicode() - '0';
        // Tests whether value*10+digit would pass the int64 maximum without computing it; past
        // that, the result is held at the maximum.
        if (value > (largest - digit) / 10)
            return largest;
        value = value * 10 + digit;
    }
    return value;
}

QString ProperCase(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // Only characters with distinct upper and lower forms are changed and use up the word
        // start; digits and other caseless characters leave it set.
        if (c.toUpper() != c.toLower()) {
            c = wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
        result.append(c);
        // These four characters start a new word, so "o'neil-smith" becomes "O'Neil-Smith".
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') ||
            c == QLatin1Char('\'')) {
            wordStart = true;
        } else if (c == QLatin1Char('c')) {
            // Mc and Mac begin a new word: mcdonald -> McDonald, macdonald -> MacDonald.
            const bool afterM =
                i >= 1 && (text[i - 1] == QLatin1Char('M') || text[i - 1] == QLatin1Char('m'));
            const bool afterMa =
                i >= 2 && text[i - 1] == QLatin1Char('a') &&
                (text[i - 2] == QLatin1Char('M') || text[i - 2] == QLatin1Char('m'));
            if (afterM || afterMa)
                wordStart = true;
        }
    }
    return result;
}

} // namespace Lib
