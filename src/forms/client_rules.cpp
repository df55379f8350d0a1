#include "forms/client_rules.h"

#include "foundation/lib.h"
#include "foundation/lib_db.h"

#include <QStringList>

namespace Clients {

namespace {

template <QString ClientRecord::*Member> bool Less(const ClientRecord& a, const ClientRecord& b)
{
    return QString::compare(a.*Member, b.*Member, Qt::CaseInsensitive) < 0;
}

} // namespace

Passes SortPasses(int order)
{
    switch (order) {
    case FirstNameOrder:
        return {Less<&ClientRecord::LastName>, Less<&ClientRecord::FirstName>};
    case EmailOrder:
        return {Less<&ClientRecord::Email>};
    default:
        return {Less<&ClientRecord::FirstName>, Less<&ClientRecord::LastName>};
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
    const int64_t age = Lib::YearsBetween(birthDate, today);
    return age < YoungestAge || age > OldestAge ? BirthDateCheck::AgeOutOfRange
                                                : BirthDateCheck::Valid;
}

QString AgeText(const QString& birthDate, const QString& today)
{
    return birthDate.size() == 10 ? QString::number(Lib::YearsBetween(birthDate, today))
                                  : QString();
}

bool IsScrambled(const QString& column)
{
    static const QStringList scrambled = {
        "FirstName",  "LastName", "Address1",  "Address2",   "PostalCode", "HomePhone", "WorkPhone",
        "OtherPhone", "Email",    "Birthdate", "ReferredBy", "Physician",  "Custom1",   "Custom2",
        "Custom3",    "Custom4",  "Family",    "Contacts",   "Concerns",   "Medical",   "Issues",
        "Notes1",     "Notes2",   "Notes3",    "Notes4",     "Notes5"};
    return scrambled.contains(column, Qt::CaseInsensitive);
}

bool NothingRefersTo(int64_t connection, int64_t clientId)
{
    static const char* const queries[] = {
        "select 1 from TemplateClients where ClientID = ? limit 1",
        "select 1 from SessionClients where ClientID = ? limit 1",
        "select 1 from TempInvoiceHeaders where ClientiD = ? limit 1",
        "select 1 from InvoiceHeaders where ClientiD = ? limit 1"};
    for (const char* sql : queries)
        if (DBLib::HaveRecordsFor(connection, QLatin1String(sql),
                                  {DBLib::Value::Integer(clientId)}) != 0)
            return false;
    return true;
}

} // namespace Clients
