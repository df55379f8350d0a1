#pragma once

// The change audit of the record windows: writing the changed columns of a saved edit to the
// AuditLog and reading a record's history back.

#include "forms/record_form_engine.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Audit {

// One AuditLog row per change, all with one timestamp and the current user, under the
// window's own table name (only the columns the AuditColumns table names are written).
// False when the database could not be opened (reported; nothing written).
bool WriteChanges(const QString& module, const QString& tableName, int64_t recordId,
                  const std::vector<RecordForm::ColumnChange>& changes);

// The window's LogChanges: compares the saved current record with the before-image taken
// when its edit began. Without a before-image of this record nothing is written.
template <class R>
bool LogChanges(const QString& module, const QString& tableName,
                const RecordForm::RecordList<R>& list,
                const std::vector<RecordForm::AuditColumn<R>>& columns) {
    const R* before = list.BeforeImage();
    const R* current = list.CurrentRecord();
    if (!before || !current || before->ID != current->ID)
        return true;
    return WriteChanges(module, tableName, current->ID,
                        RecordForm::ChangedColumns(*before, *current, columns));
}

// Empties AuditRecords and reads into it the history of the record (oldest first) under the
// table name; nothing for a record ID below 0 (no current record).
void LoadAuditRecords(const QString& module, const QString& tableName, int64_t recordId);

} // namespace Audit
