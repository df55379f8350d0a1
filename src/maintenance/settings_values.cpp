#include "maintenance/settings_values.h"

#include "foundation/lib.h"

namespace Settings {

int64_t ReadTaxRate(const QString& text, int64_t decimalSeparator)
{
    QString unsigned_ = text.trimmed();
    if (unsigned_.startsWith(QLatin1Char('-')) || unsigned_.startsWith(QLatin1Char('+')))
        unsigned_.remove(0, 1);
    const std::optional<int64_t> rate = Lib::LeadingCents(unsigned_, decimalSeparator);
    return rate && *rate >= 0 ? *rate : 0;
}

QString FolderSetting(const QString& text)
{
    QString folder = text.trimmed();
    if (folder.size() > 1 && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FolderOf(const QString& file)
{
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

int64_t LeadingNumber(const QString& text)
{
    return Lib::LeadingInteger(text).value_or(0);
}

QStringList DurationEntries()
{
    QStringList entries;
    for (int minutes = 0; minutes <= 480; minutes += 10)
        entries << QStringLiteral("%1").arg(minutes, 3);
    return entries;
}

} // namespace Settings
