#pragma once

// What the invoicing window holds from opening to closing: the invoicing currency, the
// practice's country and the invoices being printed.

#include "foundation/invoice_records.h"

#include <QString>

#include <cstdint>
#include <source_location>
#include <vector>

namespace Invoicing {

extern int64_t InvoicingCurrencyID; // -1 when there is none
extern QString InvoicingCurrency;
extern QString CompanyCountryName;
extern std::vector<InvoicePrintHeader> InvoicePrintHeaders;
extern std::vector<InvoicePrintDetail> InvoicePrintDetails;
extern InvoicePrintHeader CurrentPrintHeader;
extern InvoicePrintDetail CurrentPrintDetail;

// Empties the print lists and forgets the currency.
void ResetState();

// Loads the practice's country and the currency of the interface language with the lowest
// display order. False, after its report, when the database cannot be opened.
bool LoadInvoicingData();

// The Description of the lookup that CompanyCountryID names (on the open main connection);
// empty when there is none.
QString LoadCompanyCountryName();

// False, after the "currency required" box, when there is no invoicing currency.
bool HaveCurrency();

// Error reports of this module, with the database's error added and the calling line.
void ReportFailure(const QString& message, const QString& detail, const char* procedure,
                   std::source_location where = std::source_location::current());
void ShowInformation(const QString& text);

} // namespace Invoicing
