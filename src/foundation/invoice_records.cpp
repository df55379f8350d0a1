/*
 * Defines the column maps that read and write issued and prepared invoices and their lines, and
 * builds the insert of an issued invoice. The four maps pair each table's column names with the
 * record fields, and the accessors hand out those same maps. An issued invoice's tax is not in the
 * header map: IssuedTaxOf reads it back, and InsertIssuedInvoiceSql and InsertIssuedInvoiceParams
 * append TaxRate and TaxName after the map's written columns. The placeholders and values line up
 * only while WrittenNames and WrittenValues give the columns in the same order.
 */
#include "foundation/invoice_records.h"

#include <QStringList>

namespace {

using R = InvoicePrintHeader;
using D = InvoicePrintDetail;

// No procedure fills CareOf, and an issued invoice names no provider: both stay NULL.
const Columns::Map<R> HeaderColumns("InvoiceHeaders",
                                    {{"InvoiceNumber", &R::InvoiceNumber},
                                     {"Date", &R::Date},
                                     {"ClientID", &R::ClientID},
                                     {"Name1", &R::Name1},
                                     {"Name2", &R::Name2},
                                     {"CareOf", &R::CareOf, Columns::NullWhenEmpty},
                                     {"Address1", &R::Address1},
                                     {"Address2", &R::Address2},
                                     {"City", &R::City},
                                     {"Province", &R::Province},
                                     {"Postal", &R::Postal},
                                     {"Country", &R::Country},
                                     {"Taxable", &R::Taxable},
                                     {"CurrencyID", &R::CurrencyID},
                                     {"ProviderID", &R::ProviderID, Columns::NullWhenEmpty},
                                     {"ProvReference", &R::ProvReference},
                                     {"ClientFirstName", &R::ClientFirstName},
                                     {"ClientLastName", &R::ClientLastName},
                                     {"Comment", &R::Comment},
                                     {"Encrypted", &R::Encrypted}});

// A prepared invoice records its bill-to provider, 0 for none.
const Columns::Map<R> TempHeaderColumns("TempInvoiceHeaders",
                                        {{"Date", &R::Date},
                                         {"ClientID", &R::ClientID},
                                         {"Name1", &R::Name1},
                                         {"Name2", &R::Name2},
                                         {"CareOf", &R::CareOf, Columns::NullWhenEmpty},
                                         {"Address1", &R::Address1},
                                         {"Address2", &R::Address2},
                                         {"City", &R::City},
                                         {"Province", &R::Province},
                                         {"Postal", &R::Postal},
                                         {"Country", &R::Country},
                                         {"Taxable", &R::Taxable},
                                         {"CurrencyID", &R::CurrencyID},
                                         {"ProviderID", &R::ProviderID},
                                         {"ProvReference", &R::ProvReference},
                                         {"ClientFirstName", &R::ClientFirstName},
                                         {"ClientLastName", &R::ClientLastName},
                                         {"Comment", &R::Comment},
                                         {"MultipleClients", &R::MultipleClients},
                                         {"Encrypted", &R::Encrypted}});

// Issued lines point to their invoice by InvoiceNumber and prepared lines by InvoiceID, and
// FeeCents is mapped with Columns::Cents in both.
const Columns::Map<D> DetailColumns("InvoiceDetails", {{"InvoiceNumber", &D::InvoiceNumber},
                                                       {"SessionID", &D::SessionID},
                                                       {"SessionDate", &D::SessionDate},
                                                       {"SessionMinutes", &D::SessionMinutes},
                                                       {"SessionTypeID", &D::SessionTypeID},
                                                       {"SessionType", &D::SessionType},
                                                       {"FeeCents", &D::FeeCents, Columns::Cents}});

// Holds the same fields as DetailColumns except the key: a prepared line records the ID of its
// prepared invoice in place of an invoice number.
const Columns::Map<D> TempDetailColumns("TempInvoiceDetails",
                                        {{"InvoiceID", &D::InvoiceID},
                                         {"SessionID", &D::SessionID},
                                         {"SessionDate", &D::SessionDate},
                                         {"SessionMinutes", &D::SessionMinutes},
                                         {"SessionTypeID", &D::SessionTypeID},
                                         {"SessionType", &D::SessionType},
                                         {"FeeCents", &D::FeeCents, Columns::Cents}});

} // namespace

// Each accessor returns the single map of its table, so every reader and writer of that table uses
// the same column list.
const Columns::Map<InvoicePrintHeader>& InvoiceHeaderColumns()
{
    return HeaderColumns;
}

const Columns::Map<InvoicePrintDetail>& InvoiceDetailColumns()
{
    return DetailColumns;
}

const Columns::Map<InvoicePrintHeader>& TempInvoiceHeaderColumns()
{
    return TempHeaderColumns;
}

const Columns::Map<InvoicePrintDetail>& TempInvoiceDetailColumns()
{
    return TempDetailColumns;
}

// A NULL TaxRate, not a rate of 0, marks an invoice without a stored tax; a stored 0 gives a tax
// of rate 0 with its name.
std::optional<IssuedTax> IssuedTaxOf(const DBLib::Query& query)
{
    // An invoice stored before the tax was kept with it has none.
    if (query.IsNull("TaxRate"))
        return std::nullopt;
    return IssuedTax{query.Integer("TaxRate"), query.Text("TaxName")};
}

QString InsertIssuedInvoiceSql()
{
    // The tax columns go after the map's written columns, in the same order in which
    // InsertIssuedInvoiceParams pushes their values.
    const QStringList names = HeaderColumns.WrittenNames()
                              << QStringLiteral("TaxRate") << QStringLiteral("TaxName");
    // There is one placeholder per column, so twenty written columns plus the two tax columns give
    // twenty-two question marks.
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // For example, columns a and b give "insert into InvoiceHeaders (a, b, TaxRate, TaxName)
    // values (?, ?, ?, ?)".
    return QStringLiteral("insert into InvoiceHeaders (%1) values (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

DBLib::Params InsertIssuedInvoiceParams(const InvoicePrintHeader& header)
{
    DBLib::Params values = HeaderColumns.WrittenValues(header);
    // When Tax is unset, value_or gives a zero rate and an empty name, but both pushed values are
    // then NULL, so the row reads back through IssuedTaxOf as having no tax.
    const IssuedTax tax = header.Tax.value_or(IssuedTax{});
    values.push_back(header.Tax ? DBLib::Value::Integer(tax.Rate) : DBLib::Value::Null());
    values.push_back(header.Tax ? DBLib::Value::Text(tax.Name) : DBLib::Value::Null());
    return values;
}
