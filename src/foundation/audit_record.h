#pragma once

// A row of the audit history, as the record windows' audit views show it.

#include <QString>

#include <cstdint>

// One row of the AuditLog as the history views show it.
struct AuditRecord {
    int64_t ID = 0;
    int64_t AuditColumnID = 0;
    QString TableName;
    QString ColumnName;
    QString OldContent;
    QString NewContent;
    QString Timestamp;
    QString User;
};
