#pragma once

// What each run of the invoicing window reads as it starts: the invoicing currency and the
// practice's country.

#include "foundation/invoice_records.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <source_location>
#include <vector>

namespace Invoicing {

struct InvoicingData {
    int64_t currencyId = -1; // -1 when there is none
    QString currency;
    QString companyCountryName;
};

// The invoices being printed, with their lines.
struct PrintList {
    std::vector<InvoicePrintHeader> headers;
    std::vector<InvoicePrintDetail> details;
};

// Loads the practice's country and the currency of the interface language with the lowest
// display order. Nothing, after its report, when the database cannot be opened.
std::optional<InvoicingData> LoadInvoicingData();

// The Description of the lookup that CompanyCountryID names (on the open main connection);
// empty when there is none.
QString LoadCompanyCountryName();

// False, after the "currency required" box (which says where a currency is entered), when
// there is no invoicing currency.
bool HaveCurrency(const InvoicingData& data);

// False, after a box that names the setting, when the settings' tax rate did not read as a
// number: an invoice is never taxed at a rate read out of another text, nor at none.
bool HaveTaxRate();

// Error reports of this module, with the database's error added and the calling line.
void ReportFailure(const QString& message, const QString& detail, const char* procedure,
                   std::source_location where = std::source_location::current());
void ShowInformation(const QString& text);

} // namespace Invoicing
