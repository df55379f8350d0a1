#pragma once

// The change audit of the record windows: writing the changed columns of a saved edit to the
// AuditLog and reading a record's history back.

#include "foundation/audit_record.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace DBLib {
class UnitOfWork;
}

namespace Audit {

// One audited column of a record type: its name as the AuditColumns table knows it and its
// value as the audit log stores it (numbers in decimal).
template <class R> struct AuditColumn {
    QString name;
    std::function<QString(const R&)> value;
};

struct ColumnChange {
    QString column;
    QString oldValue;
    QString newValue;
    bool operator==(const ColumnChange&) const = default;
};

// The audited columns whose value differs between the before-image and the saved record, in
// the window's column order. Texts compare exactly, numbers by their decimal text.
template <class R>
std::vector<ColumnChange> ChangedColumns(const R& before, const R& after,
                                         const std::vector<AuditColumn<R>>& columns)
{
    std::vector<ColumnChange> changes;
    for (const auto& column : columns) {
        QString oldValue = column.value(before);
        QString newValue = column.value(after);
        if (oldValue != newValue)
            changes.push_back({column.name, std::move(oldValue), std::move(newValue)});
    }
    return changes;
}

// One AuditLog row per change, all with one timestamp and the current user, under the
// window's own table name (a column the AuditColumns table does not name is left out). The rows
// go into the unit of work of the record's own write, inside its begun transaction, so that the
// change and its rows are committed together or not at all; the writer uses the ordinary
// connection, which is the unit's. False when a row could not be written (after the writer's
// box): the caller rolls the whole write back.
bool WriteChanges(DBLib::UnitOfWork& work, const QString& tableName, int64_t recordId,
                  const std::vector<ColumnChange>& changes);

// The history of the record (oldest first) under the table name; none for a record ID below 0
// (no current record).
std::vector<AuditRecord> LoadAuditRecords(const QString& module, const QString& tableName,
                                          int64_t recordId);

} // namespace Audit
