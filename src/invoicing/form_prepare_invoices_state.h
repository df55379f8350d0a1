#pragma once

// What the prepared-invoices window and its editors share.

#include <QPointer>

class QPushButton;
class QStatusBar;
class QTreeWidget;
class QWidget;

namespace PrepareInvoices {

struct WindowControls {
    QPointer<QWidget> window;
    QPointer<QTreeWidget> headerList;
    QPointer<QTreeWidget> detailList;
    QPointer<QPushButton> modifyHeader, deleteHeader, modifyDetail, deleteDetail;
    QPointer<QStatusBar> status;
};
extern WindowControls Window;
// The position of the invoice whose lines are shown; -1 when none.
extern int CurrentHeader;
// The position of the header view's selected row; -1 when none is selected.
int SelectedHeaderRow();

// Enables or disables the four Modify and Delete buttons.
void EnableChangeButtons(bool enabled);
// The column of the detail list that holds the line's ID.
constexpr int DetailIdColumn = 6;
constexpr int FeeColumn = 5;
// The editors that are open, closed with the window; the line editor shows its fee again
// when the decimal separator changes.
bool HeaderEditorOpen();
bool DetailEditorOpen();
void RefreshDetailEditorFee();

} // namespace PrepareInvoices
