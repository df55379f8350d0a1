#include "foundation/ui/db_combos.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"

#include <QComboBox>

#include <algorithm>
#include <vector>

namespace DBLib {

namespace {

QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

} // namespace

bool LoadComboBoxFromExpression(int64_t connection, QComboBox* combo, const QString& sql,
                                const Params& params)
{
    Query query(connection, sql, params);
    while (query.Next())
        combo->addItem(query.Text(1), static_cast<int>(query.Integer(0)));
    if (query.Failed()) {
        query.ShowFailure(Text("DBLib", "ErrorComboboxLoad"));
        return false;
    }
    return true;
}

bool LoadClientCombo(int64_t connection, QComboBox* combo, const QString& sql, const Params& params)
{
    Query query(connection, sql, params);
    std::vector<IDTextEntry> entries;
    while (query.Next()) {
        entries.push_back({query.Integer(0), Crypto::Decode(query.Text(2)) + QStringLiteral(", ") +
                                                 Crypto::Decode(query.Text(1))});
    }
    if (query.Failed()) {
        query.ShowFailure(Text("DBLib", "ErrorComboboxLoad"));
        return false;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IDTextEntry& a, const IDTextEntry& b) {
                         return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
                     });
    for (const IDTextEntry& entry : entries)
        combo->addItem(entry.Text, static_cast<int>(entry.ID));
    return true;
}

} // namespace DBLib
