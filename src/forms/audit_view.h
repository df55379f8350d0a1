#pragma once

// The audit view of the record windows: creation and modification of the current record and
// its change history.

#include "foundation/audit_record.h"

#include <QString>

#include <cstdint>
#include <vector>

class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace RecordForm {

// The grey frame (RGB DEDEDE) on which form and audit views sit.
QFrame* GreyFrame(QWidget* parent, const char* name);

struct AuditView {
    QWidget* container = nullptr;
    QLineEdit* createdOn = nullptr;
    QLineEdit* createdBy = nullptr;
    QLineEdit* modifiedOn = nullptr;
    QLineEdit* modifiedBy = nullptr;
    QWidget* historyFrame = nullptr;
    QLabel* historyHeading = nullptr;
    QTreeWidget* grid = nullptr;
};

// Builds the view on a tab page; the page lays it out again when its size changes.
AuditView* BuildAuditView(class Page* page);

// The history heading names the record it belongs to: "Modification history: name (ID n)";
// without a record the plain heading.
QString HistoryHeading(int64_t id, const QString& name);

// Empties the grid and shows the records, one row each.
void FillAuditGrid(QTreeWidget* grid, const std::vector<AuditRecord>& records);

// The background of list row n: pale blue for even rows (the first), white for odd ones.
QColor RowColour(int row);
void PaintRow(QTreeWidgetItem* item, int row);

// A report-style list: one selectable row, whole-row selection, the selection shown also
// without the focus.
void MakeReportList(QTreeView* list);

} // namespace RecordForm
