#pragma once

// The order of names in the pickers and lists, as both interface languages sort them: a letter
// with an umlaut or an accent goes with its base letter ("Änne" with the A's, "Élise" with the
// E's), "ß" as "ss", and letter case does not count. Names equal so are then ordered by their
// accents, so the order is the same at every sort.

#include <QByteArrayView>
#include <QString>

#include <string>

namespace Lib {

// The text's key: keys compare (QString::compare) as the names order.
QString NameKey(const QString& text);
// Below zero, zero or above zero as a orders before, with or after b.
int CompareNames(const QString& a, const QString& b);
inline bool NameLess(const QString& a, const QString& b)
{
    return CompareNames(a, b) < 0;
}

// The key of a text given as UTF-8 bytes, appended to key as bytes that order as NameKey's
// characters do (a zero byte where NameKey has a zero character). ASCII texts, most names, are
// folded without a QString.
void AppendNameKeyBytes(QByteArrayView utf8, std::string& key);
std::string NameKeyBytes(QByteArrayView utf8);

} // namespace Lib
