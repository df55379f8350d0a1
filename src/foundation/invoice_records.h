#pragma once

// An invoice on its way from the database to the invoice document, and the invoice list.
// Texts are held in their stored form: ClientFirstName and ClientLastName always encoded,
// Name1, Name2, Address1, Address2 and Postal encoded when Encrypted is 1.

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
    // Unset for an invoice stored before the tax was kept with it: it prints with the tax of
    // the settings, as it always has.
    std::optional<IssuedTax> Tax;
};

struct InvoicePrintDetail {
    int64_t ID = -1; // -1 while the line is not stored yet
    int64_t InvoiceNumber = 0;
    int64_t SessionID = 0;
    QString SessionDate;
    int64_t SessionMinutes = 0;
    int64_t SessionTypeID = 0;
    QString SessionType;
    int64_t FeeCents = 0;
};
