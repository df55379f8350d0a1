#pragma once

// The prepared-invoices window (222): the temporary invoices and their lines, with deleting
// and the header and line editors.

#include "invoicing/temp_invoices.h"

#include <cstdint>
#include <vector>

namespace PrepareInvoices {

void OpenForm_PrepareInvoices();
void BuildWindow(int x, int y, int width, int height);
void FillHeaderList();
void FillDetailList(int64_t invoiceId);
void ReloadRecords(int64_t headerPosition);
void HeaderSelected();
void DeleteHeader();
void DeleteDetail();
void ShowHelp();
void CloseForm();
// The receiver of a changed decimal separator: the fees shown again.
void RefreshDetailList();
// After the prepared invoices changed under the window (a print, a preparation that found
// nothing, a restore): the invoices are shown as stored, an editor whose invoice is no longer
// as it was shown closes, and without any invoice the window closes.
void ShowWhatIsLeft();

// The editors.
void ModifyHeader();
void SaveHeader();
void CloseHeaderWindow();
void ModifyDetail();
void SaveDetail();
void CloseDetailWindow();
// Before a print takes the prepared invoices: whether the window, when open, shows those of the
// file in place; if not (a restore put another file there), says so and reads them again.
bool ShowsTheFileInPlace();
// Before a print takes the prepared invoices: an editor with changed entries is asked about
// (Save, Discard or Cancel) and closed, an unchanged one stays; false when the user cancels.
bool SettleEditorsBeforePrint();

} // namespace PrepareInvoices
