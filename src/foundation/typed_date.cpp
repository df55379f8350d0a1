#include "foundation/typed_date.h"

#include "foundation/lib.h"

namespace Lib {

bool ContinuesTypedDate(const QString& typed, QChar next)
{
    const qsizetype digits = DigitsOnly(typed).size();
    if (next >= QLatin1Char('0') && next <= QLatin1Char('9'))
        return digits < 8;
    return next == QLatin1Char('-') && (digits == 4 || digits == 6) &&
           !typed.endsWith(QLatin1Char('-'));
}

QDate ReadTypedDate(const QString& text)
{
    QString typed;
    for (const QChar c : text.trimmed()) {
        if (!ContinuesTypedDate(typed, c))
            return {};
        typed += c;
    }
    const QString digits = DigitsOnly(typed);
    if (digits.size() != 8)
        return {};
    const QString written =
        digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6, 2);
    return IsValidDate(written) ? QDate::fromString(written, Qt::ISODate) : QDate();
}

} // namespace Lib
