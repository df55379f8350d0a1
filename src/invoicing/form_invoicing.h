#pragma once

// The invoicing window (217): prepare temporary invoices, print them, reprint a stored one.

namespace Invoicing {

void OpenForm_Invoicing();
void BuildWindow(int x, int y, int width, int height);
// The three actions of the window's buttons.
bool PrepareInvoices();
void PrintPreparedInvoices();
void ReprintInvoice();
void OpenPrepareInvoicesForm();
void ShowHelp();
void CloseForm();

} // namespace Invoicing
