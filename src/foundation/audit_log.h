#pragma once

// The change audit of the record windows: writing the changed columns of a saved edit to the
// AuditLog and reading a record's history back.

#include "foundation/audit_record.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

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
// window's own table name (only the columns the AuditColumns table names are written).
// False when the database could not be opened (reported; nothing written).
bool WriteChanges(const QString& module, const QString& tableName, int64_t recordId,
                  const std::vector<ColumnChange>& changes);

// The window's LogChanges: compares the saved current record with the before-image taken
// when its edit began. Without a before-image of this record nothing is written.
// List is a window's record list (BeforeImage, CurrentRecord and its Record type).
template <class List>
bool LogChanges(const QString& module, const QString& tableName, const List& list,
                const std::vector<AuditColumn<typename List::Record>>& columns)
{
    using R = typename List::Record;
    const R* before = list.BeforeImage();
    const R* current = list.CurrentRecord();
    if (!before || !current || before->ID != current->ID)
        return true;
    return WriteChanges(module, tableName, current->ID, ChangedColumns(*before, *current, columns));
}

// The history of the record (oldest first) under the table name; none for a record ID below 0
// (no current record).
std::vector<AuditRecord> LoadAuditRecords(const QString& module, const QString& tableName,
                                          int64_t recordId);

} // namespace Audit
