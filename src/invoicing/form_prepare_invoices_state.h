#pragma once

// What the prepared-invoices window and its editors call of each other.

#include "foundation/file_seen.h"
#include "invoicing/temp_invoices.h"

#include <vector>

class QTreeWidgetItem;

namespace PrepareInvoices {

// The file the window read its invoices from: the editors write only into it.
const DBLib::FileSeen& FileRead();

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
// Before the window is closed by the user: an open editor's changed entries are asked about as
// its own close asks; false keeps both open.
bool MayCloseEditors();
// The editors, opened for the selected invoice or line of the invoice as shown.
void OpenHeaderEditor(const TempInvoiceHeaderRecord& invoice, const ShownInvoice& shown);
void OpenDetailEditor(const QTreeWidgetItem& line, const ShownInvoice& shown);
// An editor whose invoice the file no longer holds as it was shown closes, its entries given
// up: they belonged to an invoice that is no more.
void CloseEditorsOfInvoicesNotIn(const std::vector<ShownInvoice>& stored);
// A change refused because its invoice is no longer stored as shown, told in plain words.
void TellNotAsShown(bool deleting);

} // namespace PrepareInvoices
