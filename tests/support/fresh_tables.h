#pragma once

#include "foundation/makedb.h"

#include <QStringList>

#include <algorithm>

namespace TestSupport {

// The tables of a database made by the program's creation code (as its schema steps make
// them), in the order of their names compared without regard to case.
inline const QStringList FreshTables = [] {
    QStringList tables = MakeDB::SchemaTables();
    std::sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return tables;
}();

// How many tables that is, as the database window and report show it.
inline const QString FreshTableCount = QString::number(FreshTables.size());

} // namespace TestSupport
