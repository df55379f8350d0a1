#pragma once

// Combo boxes filled from the database.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace DBLib {

// Appends one item per row: text column 1, item data column 0. Not emptied first.
bool LoadComboBoxFromExpression(int64_t connection, QComboBox* combo, const QString& sql,
                                const Params& params = {});
// Rows of ID, FirstName, LastName in their stored form: appends "Last, First" items sorted
// without regard to case.
bool LoadClientCombo(int64_t connection, QComboBox* combo, const QString& sql,
                     const Params& params = {});

} // namespace DBLib
