// Provisional lookup over the built-in tables; replaced by the indexed lookup.
#include "foundation/languages.h"
#include "foundation/records.h"
#include "platform/platform.h"
#include "resources/texts.h"

#include <map>

namespace Languages {

namespace {
std::map<QString, QString> table;
}

bool LoadLanguage()
{
    table.clear();
    const TextPair* pairs = SettingsRecord.Language == QLatin1String("DE") ? TextsDE : TextsEN;
    QString group;
    for (const TextPair* p = pairs; QString::fromUtf8(p->first).toUpper() != "_END_"; ++p) {
        const QString first = QString::fromUtf8(p->first).toUpper();
        if (first == "_GROUP_")
            group = QString::fromUtf8(p->second).toUpper();
        else
            table.emplace(group + '\1' + first, QString::fromUtf8(p->second));
    }
    return true;
}

QString Language(QAnyStringView group, QAnyStringView key)
{
    const QString g = group.toString().toUpper();
    const QString k = key.toString().toUpper();
    const auto it = table.find(g + '\1' + k);
    if (it != table.end())
        return it->second;
    LanguageError("String Not found: " + g + " - " + k, "Languages", "Language", __LINE__);
    return QStringLiteral("##### String not found! #####");
}

int LanguageError(const QString& message, const QString& module, const QString& procedure,
                  int64_t line)
{
    const QString sep = QStringLiteral("\r\n\r\n");
    QString text = message + sep;
    if (!module.trimmed().isEmpty())
        text += sep + "Module: " + module;
    if (!procedure.trimmed().isEmpty())
        text += sep + "Procedure: " + procedure;
    if (line > 0)
        text += sep + "Line: " + QString::number(line);
    Platform::ShowMessage(QStringLiteral("Language Error"), text, Platform::Icon::Error);
    return 0;
}

} // namespace Languages
