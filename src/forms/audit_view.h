#pragma once

// The audit view of the record windows: creation and modification of the current record and
// its change history.

#include "foundation/records.h"

#include <vector>

class QColor;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace RecordForm {

struct AuditView {
    QWidget* container = nullptr;
    QLineEdit* createdOn = nullptr;
    QLineEdit* createdBy = nullptr;
    QLineEdit* modifiedOn = nullptr;
    QLineEdit* modifiedBy = nullptr;
    QWidget* historyFrame = nullptr;
    QTreeWidget* grid = nullptr;
};

// Builds the view on a tab page; the page lays it out again when its size changes.
AuditView* BuildAuditView(class Page* page);

// Empties the grid and shows the records, one row each.
void FillAuditGrid(QTreeWidget* grid, const std::vector<AuditRecord>& records);

// The background of list row n: pale blue for even rows (the first), white for odd ones.
QColor RowColour(int row);
void PaintRow(QTreeWidgetItem* item, int row);

// A report-style list: one selectable row, whole-row selection, the selection shown also
// without the focus.
void MakeReportList(QTreeWidget* list);

} // namespace RecordForm
