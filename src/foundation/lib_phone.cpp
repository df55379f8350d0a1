#include "foundation/lib.h"

namespace Lib {

QString FormatPhoneNumber(const QString& text)
{
    // An international number has its own layout; the local ones would turn it into
    // a different number.
    if (text.trimmed().startsWith(QLatin1Char('+')))
        return text;
    const QString d = DigitsOnly(text);
    switch (d.size()) {
    case 7:
        return d.left(3) + QLatin1Char('-') + d.mid(3);
    case 10:
        return QLatin1Char('(') + d.left(3) + QStringLiteral(") ") + d.mid(3, 3) +
               QLatin1Char('-') + d.mid(6);
    case 11:
        return d.left(1) + QStringLiteral(" (") + d.mid(1, 3) + QStringLiteral(") ") + d.mid(4, 3) +
               QLatin1Char('-') + d.mid(7);
    default:
        return text;
    }
}

} // namespace Lib
