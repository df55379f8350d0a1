#include "foundation/client_record.h"

#include <algorithm>

namespace Clients {

namespace {

// The lookup texts and the provider's name, joined to the client's columns.
const char* const Joined =
    ", L1.Description as Salutation, L2.Description as Country, L3.Description as Gender, "
    "P.Name1 as Provider from Clients C %1 join Lookups L1 on (C.SalutationID = L1.ID) "
    "%1 join Lookups L2 on (C.CountryID = L2.ID) %1 join Lookups L3 on (C.GenderID = L3.ID) "
    "left outer join Providers P on (C.BillToID = P.ID) ";

// What the clients window's list shows and sorts by; no join, so every client is read.
const QStringList ListColumns = {QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                 QStringLiteral("Address1"),  QStringLiteral("City"),
                                 QStringLiteral("Province"),  QStringLiteral("PostalCode"),
                                 QStringLiteral("Email")};

QString Select(LookupJoin lookups, const QString& columns)
{
    return QStringLiteral("select ") + columns +
           QLatin1String(Joined).arg(lookups == LookupJoin::Optional ? QStringLiteral("left outer")
                                                                     : QString());
}

} // namespace

const Columns::Map<ClientRecord>& ClientColumns()
{
    using R = ClientRecord;
    using Columns::Cents, Columns::NullWhenEmpty, Columns::Scrambled;
    static const Columns::Map<R> map(
        "Clients",
        {{"SalutationID", &R::SalutationID, NullWhenEmpty},
         {"FirstName", &R::FirstName, Scrambled},
         {"LastName", &R::LastName, Scrambled},
         {"Address1", &R::Address1, Scrambled},
         {"Address2", &R::Address2, Scrambled},
         {"City", &R::City},
         {"Province", &R::Province},
         {"PostalCode", &R::PostalCode, Scrambled},
         {"CountryID", &R::CountryID, NullWhenEmpty},
         {"HomePhone", &R::HomePhone, Scrambled},
         {"HomePhoneSafe", &R::HomePhoneSafe},
         {"WorkPhone", &R::WorkPhone, Scrambled},
         {"WorkPhoneSafe", &R::WorkPhoneSafe},
         {"OtherPhone", &R::OtherPhone, Scrambled},
         {"OtherPhoneSafe", &R::OtherPhoneSafe},
         {"Email", &R::Email, Scrambled},
         {"EmailOptedIn", &R::EmailOptedIn},
         {"Birthdate", &R::BirthDate, Scrambled},
         {"Intakedate", &R::IntakeDate},
         {"ReferredBy", &R::ReferredBy, Scrambled},
         {"Physician", &R::Physician, Scrambled},
         {"Custom1", &R::Custom1, Scrambled},
         {"Custom2", &R::Custom2, Scrambled},
         {"Custom3", &R::Custom3, Scrambled},
         {"Custom4", &R::Custom4, Scrambled},
         {"GenderID", &R::GenderID, NullWhenEmpty},
         {"Family", &R::Family, Scrambled},
         {"Contacts", &R::Contacts, Scrambled},
         {"Concerns", &R::Concerns, Scrambled},
         {"Medical", &R::Medical, Scrambled},
         {"Issues", &R::Issues, Scrambled},
         {"Notes1", &R::Notes1, Scrambled},
         {"Notes2", &R::Notes2, Scrambled},
         {"Notes3", &R::Notes3, Scrambled},
         {"Notes4", &R::Notes4, Scrambled},
         {"Notes5", &R::Notes5, Scrambled},
         {"BillToID", &R::BillToID}, // the window writes NULL for its blank item, 0 for none
         {"BillToRef", &R::BillToRef},
         {"Fee1Cents", &R::Fee1Cents, Cents},
         {"Fee2Cents", &R::Fee2Cents, Cents},
         {"Fee3Cents", &R::Fee3Cents, Cents},
         {"Is_Active", &R::Is_Active}},
        {"SalutationID",  "FirstName",    "LastName",      "Address1",   "Address2",
         "City",          "Province",     "PostalCode",    "CountryID",  "HomePhone",
         "HomePhoneSafe", "WorkPhone",    "WorkPhoneSafe", "OtherPhone", "OtherPhoneSafe",
         "Email",         "EmailOptedIn", "BirthDate",     "IntakeDate", "ReferredBy",
         "Physician",     "Custom1",      "Custom2",       "Custom3",    "Custom4",
         "GenderID",      "Family",       "Contacts",      "Concerns",   "Medical",
         "Issues",        "Notes1",       "Notes2",        "Notes3",     "Notes4",
         "Notes5",        "BillToID",     "BillToRef",     "Fee1Cents",  "Fee2Cents",
         "Fee3Cents",     "Is_Active"});
    return map;
}

QString ClientsSelect(LookupJoin lookups)
{
    return Select(lookups, ClientColumns().SelectList(QStringLiteral("C")));
}

QString ClientsSelect(LookupJoin lookups, const QStringList& only)
{
    return Select(lookups, ClientColumns().SelectList(QStringLiteral("C"), only));
}

QString ClientListSelect()
{
    return QStringLiteral("select ") +
           ClientColumns().SelectList(QStringLiteral("C"), ListColumns) +
           QStringLiteral(" from Clients C");
}

int64_t LoadClients(int64_t connection, const QString& where, const DBLib::Params& params,
                    std::vector<ClientRecord>& list, QString* error, LookupJoin lookups)
{
    DBLib::Query query(connection, ClientsSelect(lookups) + where, params);
    const auto row = ClientColumns().Reader(query);
    const DBLib::Query::Found salutation = query.Find(QStringLiteral("Salutation"));
    const DBLib::Query::Found country = query.Find(QStringLiteral("Country"));
    const DBLib::Query::Found gender = query.Find(QStringLiteral("Gender"));
    const DBLib::Query::Found provider = query.Find(QStringLiteral("Provider"));
    int64_t count = 0;
    while (query.Next()) {
        ClientRecord r = row.Record();
        r.Salutation = query.Text(salutation);
        r.Country = query.Text(country);
        r.Gender = query.Text(gender);
        r.Provider = query.Text(provider);
        list.push_back(std::move(r));
        ++count;
    }
    if (query.Failed() || !query.IsValid()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    return count;
}

int64_t LoadClient(int64_t connection, int64_t id, ClientRecord& client, QString* error)
{
    std::vector<ClientRecord> found;
    const int64_t count =
        LoadClients(connection, QStringLiteral("where C.ID = ?"), {DBLib::Value::Integer(id)},
                    found, error, LookupJoin::Optional);
    if (count <= 0)
        return count;
    client = std::move(found.front());
    return 1;
}

int64_t LoadClientList(int64_t connection, std::vector<ClientListRow>& list, QString* error)
{
    DBLib::Query query(connection, ClientListSelect());
    if (!query.IsValid()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    const auto row = ClientColumns().Reader(query, ListColumns);
    // Room for them all at once: a list that grows moves its rows again and again.
    const int64_t expected =
        DBLib::RecordCount(connection, QStringLiteral("select count(*) from Clients"));
    if (expected > 0)
        list.reserve(list.size() + static_cast<size_t>(expected));
    // One record read into again and again, its listed members moved out into the rows.
    ClientRecord client;
    int64_t count = 0;
    while (query.Next()) {
        row.Fill(client);
        list.push_back({client.ID, std::move(client.FirstName), std::move(client.LastName),
                        std::move(client.Address1), std::move(client.City),
                        std::move(client.Province), std::move(client.PostalCode),
                        std::move(client.Email)});
        ++count;
    }
    if (query.Failed()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    return count;
}

void SortClients(std::vector<ClientRecord>& list, bool lastNameFirst)
{
    auto by = [&list](QString ClientRecord::*field) {
        std::stable_sort(list.begin(), list.end(),
                         [field](const ClientRecord& a, const ClientRecord& b) {
                             return QString::compare(a.*field, b.*field, Qt::CaseInsensitive) < 0;
                         });
    };
    // The second sort gives the main key; the first orders within it.
    by(lastNameFirst ? &ClientRecord::FirstName : &ClientRecord::LastName);
    by(lastNameFirst ? &ClientRecord::LastName : &ClientRecord::FirstName);
}

} // namespace Clients
