#pragma once

// An invoice on its way from the database to the invoice document, and the invoice list; the
// prepared (temporary) invoices are read into the same records.
// Texts are held in their stored form: ClientFirstName and ClientLastName always encoded,
// Name1, Name2, Address1, Address2 and Postal encoded when Encrypted is 1.

#include "foundation/column_map.h"
#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <optional>

// The tax an invoice was issued with: its rate in hundredths of a percent and its name.
struct IssuedTax {
    int64_t Rate = 0;
    QString Name;
};

struct InvoicePrintHeader {
    int64_t ID = -1; // -1 while the invoice is not stored yet
    int64_t InvoiceNumber = 0;
    QString Date;
    int64_t ClientID = 0;
    QString Name1;
    QString Name2;
    QString CareOf;
    QString Address1;
    QString Address2;
    QString City;
    QString Province;
    QString Postal;
    QString Country;
    int64_t Taxable = 0;
    int64_t CurrencyID = 0;
    QString Currency;
    int64_t ProviderID = 0;
    QString ProvReference;
    QString ClientFirstName;
    QString ClientLastName;
    QString Comment;
    int64_t TotalCents = 0;
    int64_t Encrypted = 0;
    int64_t MultipleClients = 0; // a prepared invoice: 1 when its session had other clients
    // Unset for an invoice stored before the tax was kept with it: it prints with the tax of
    // the settings, as it always has.
    std::optional<IssuedTax> Tax;
};

struct InvoicePrintDetail {
    int64_t ID = -1; // -1 while the line is not stored yet
    int64_t InvoiceNumber = 0;
    int64_t InvoiceID = 0; // a prepared line: the ID of its prepared invoice
    int64_t SessionID = 0;
    QString SessionDate;
    int64_t SessionMinutes = 0;
    int64_t SessionTypeID = 0;
    QString SessionType;
    int64_t FeeCents = 0;
};

// The columns of InvoiceHeaders and InvoiceDetails, and of the prepared invoices'
// TempInvoiceHeaders and TempInvoiceDetails, with the texts as stored. The tax an invoice was
// issued with is kept beside the header's map: a rate of 0 is a rate, not "none".
const Columns::Map<InvoicePrintHeader>& InvoiceHeaderColumns();
const Columns::Map<InvoicePrintDetail>& InvoiceDetailColumns();
const Columns::Map<InvoicePrintHeader>& TempInvoiceHeaderColumns();
const Columns::Map<InvoicePrintDetail>& TempInvoiceDetailColumns();

// The tax of an InvoiceHeaders row read with its TaxRate and TaxName; unset when it has no rate.
std::optional<IssuedTax> IssuedTaxOf(const DBLib::Query& query);
// The insert of an issued invoice: the header's columns and its tax.
QString InsertIssuedInvoiceSql();
DBLib::Params InsertIssuedInvoiceParams(const InvoicePrintHeader& header);
