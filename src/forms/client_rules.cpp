/*
 * Builds the clients list's sort passes and the marks of its column titles from a chosen order,
 * checks a birth date against the allowed age range, and lists the rows whose client column keeps
 * a client from being deleted. An order becomes a series of stable sorts, so the last pass is the
 * primary key and the earlier passes only break its ties.
 */
#include "forms/client_rules.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/name_order.h"

#include <QStringList>

namespace Clients {

namespace {

// Each pass sorts by a byte key made from one column. The column's UTF-8 text is read through a
// buffer local to the call and appended as name-key bytes, so rows compare in name order and not
// in raw text order.
template <ClientListRow::Column Column> RecordForm::SortPass<ClientListRow> Less()
{
    return RecordForm::SortPass<ClientListRow>::ByKey(
        [](const ClientListRow& row, std::string& key) {
            Crypto::DecodedBytes buffer;
            Lib::AppendNameKeyBytes(row.Utf8(Column, buffer), key);
        });
}

} // namespace

Passes SortPasses(int order)
{
    // Example: FirstNameOrder sorts by last name and then stably by first name, so first name is
    // the primary key and equal first names keep last-name order. Any value other than 0 or 2,
    // LastNameOrder included, makes last name the primary key.
    switch (order) {
    case FirstNameOrder:
        return {Less<ClientListRow::LastName>(), Less<ClientListRow::FirstName>()};
    case EmailOrder:
        return {Less<ClientListRow::Email>()};
    default:
        return {Less<ClientListRow::FirstName>(), Less<ClientListRow::LastName>()};
    }
}

Passes StandardOrder()
{
    return SortPasses(LastNameOrder);
}

SortMarks MarksOf(int order)
{
    switch (order) {
    case FirstNameOrder:
        return {" **", " *", ""};
    case EmailOrder:
        return {"", "", " *"};
    default:
        return {" *", " **", ""};
    }
}

BirthDateCheck CheckBirthDate(const QString& birthDate, const QString& today)
{
    if (!Lib::IsValidDate(birthDate))
        return BirthDateCheck::Invalid;
    // The age is counted in whole years up to today. An age of 1 is AgeOutOfRange, 2 and 105 are
    // Valid, and 106 is AgeOutOfRange.
    const int64_t age = Lib::YearsBetween(birthDate, today);
    return age < YoungestAge || age > OldestAge ? BirthDateCheck::AgeOutOfRange
                                                : BirthDateCheck::Valid;
}

QString AgeText(const QString& birthDate, const QString& today)
{
    // Only the length is checked here. Any other length, empty included, shows no age at all.
    return birthDate.size() == 10 ? QString::number(Lib::YearsBetween(birthDate, today))
                                  : QString();
}

const std::vector<Referrers::Reference>& References()
{
    using Referrers::Kind;
    // Built on the first call and shared by every later one. Each entry gives a table, its column
    // holding the client's ID, and the kind reported for it.
    static const std::vector<Referrers::Reference> references = {
        {"TemplateClients", "ClientID", Kind::Template},
        {"SessionClients", "ClientID", Kind::Session},
        {"TempInvoiceHeaders", "ClientiD", Kind::PreparedInvoice},
        {"InvoiceHeaders", "ClientiD", Kind::Invoice}};
    return references;
}

std::optional<bool> ReferredTo(int64_t connection, int64_t clientId)
{
    return Referrers::AnyOf(connection, References(), clientId);
}

} // namespace Clients
