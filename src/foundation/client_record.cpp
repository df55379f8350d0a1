/*
 * Builds the SQL that reads clients from the column map and fills either whole ClientRecords, with
 * their lookup texts and provider name, or the list's ClientListRows. LoadClients finds each
 * column once, then fills one record per row; LoadClient is LoadClients with a where on the ID and
 * the lookups joined loosely. A ClientListRow keeps its seven columns' stored bytes in one block
 * with end offsets and decodes a scrambled column only when Text or Utf8 asks for it. Which list
 * columns are scrambled comes from the map's Stored forms, so the list and the full records decode
 * the same columns.
 */
#include "foundation/client_record.h"
#include "foundation/name_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace Clients {

namespace {

// The lookup texts and the provider's name, joined to the client's columns.
const char* const Joined =
    ", L1.Description as Salutation, L2.Description as Country, L3.Description as Gender, "
    "P.Name1 as Provider from Clients C %1 join Lookups L1 on (C.SalutationID = L1.ID) "
    "%1 join Lookups L2 on (C.CountryID = L2.ID) %1 join Lookups L3 on (C.GenderID = L3.ID) "
    "left outer join Providers P on (C.BillToID = P.ID) ";

// What the clients window's list shows and sorts by, in the order of ClientListRow::Column; no
// join, so every client is read.
const char* const ListNames[ClientListRow::ColumnCount] = {
    "FirstName", "LastName", "Address1", "City", "Province", "PostalCode", "Email"};

// Built once from ListNames. The map's SelectList adds ID in front, so the list query reads ID
// plus these seven columns.
const QStringList& ListColumns()
{
    static const QStringList names(std::begin(ListNames), std::end(ListNames));
    return names;
}

// %1 becomes "left outer" for Optional or nothing, which leaves a plain inner join, so Required
// drops a client whose salutation, country or gender row is missing. The provider is always
// outer-joined. Joined begins with a comma, so columns must not be empty; the map's select lists
// always hold ID.
QString Select(LookupJoin lookups, const QString& columns)
{
    return QStringLiteral("select ") + columns +
           QLatin1String(Joined).arg(lookups == LookupJoin::Optional ? QStringLiteral("left outer")
                                                                     : QString());
}

} // namespace

// Built on the first call and shared after. The audited names spell BirthDate and IntakeDate
// unlike the columns Birthdate and Intakedate; Find and Audits compare without letter case.
// BillToID is Plain, so 0 is written as 0 rather than NULL.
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

// ID is always selected. A name the map lacks ends the program in Picked.
QString ClientsSelect(LookupJoin lookups, const QStringList& only)
{
    return Select(lookups, ClientColumns().SelectList(QStringLiteral("C"), only));
}

// Has no lookup join, so every client row is listed, including one whose lookups are missing.
QString ClientListSelect()
{
    return QStringLiteral("select ") +
           ClientColumns().SelectList(QStringLiteral("C"), ListColumns()) +
           QStringLiteral(" from Clients C");
}

// The where text is appended right after the joins. Rows appended before a failure stay in the
// list even though -1 is returned. An invalid query yields no rows, so the check after the loop
// catches both a prepare failure and a step failure.
int64_t LoadClients(int64_t connection, const QString& where, const DBLib::Params& params,
                    std::vector<ClientRecord>& list, QString* error, LookupJoin lookups)
{
    DBLib::Query query(connection, ClientsSelect(lookups) + where, params);
    const auto row = ClientColumns().Reader(query);
    // The joined texts are found by their aliases in Joined, not through the map.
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

// A count of 0 returns 0 and leaves client untouched; -1 passes its error through.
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

// The views from query.Utf8 point into the current row. The ClientListRow constructor copies them
// before the next Next, and scrambled columns stay scrambled.
int64_t LoadClientList(int64_t connection, std::vector<ClientListRow>& list, QString* error)
{
    DBLib::Query query(connection, ClientListSelect());
    if (!query.IsValid()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    const DBLib::Query::Found id = query.Find(QStringLiteral("ID"));
    DBLib::Query::Found found[ClientListRow::ColumnCount];
    for (int column = 0; column < ClientListRow::ColumnCount; ++column)
        found[column] = query.Find(QLatin1String(ListNames[column]));
    int64_t count = 0;
    QByteArrayView stored[ClientListRow::ColumnCount];
    while (query.Next()) {
        for (int column = 0; column < ClientListRow::ColumnCount; ++column)
            stored[column] = query.Utf8(found[column]);
        list.emplace_back(query.Integer(id), stored);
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
    // The key gives the two names in the chosen order, for example {LastName, FirstName} when
    // lastNameFirst.
    Lib::SortByNames(list.begin(), list.end(), [lastNameFirst](const ClientRecord& client) {
        return lastNameFirst ? std::array<QStringView, 2>{client.LastName, client.FirstName}
                             : std::array<QStringView, 2>{client.FirstName, client.LastName};
    });
}

} // namespace Clients

// Column's values are the indexes of ListNames, so the name is a direct lookup.
const char* ClientListRow::Name(Column column)
{
    return Clients::ListNames[column];
}

// Computed once. A listed name counts as scrambled only where the map stores it Scrambled, and a
// name the map lacks counts as plain. FirstName, for example, is Scrambled in the map, so it is
// true, while City is Plain, so it is false.
bool ClientListRow::IsScrambled(Column column)
{
    static const auto scrambled = [] {
        std::array<bool, ColumnCount> is{};
        for (int c = 0; c < ColumnCount; ++c) {
            const Columns::Column<ClientRecord>* mapped =
                Clients::ClientColumns().Find(QLatin1String(Clients::ListNames[c]));
            is[static_cast<size_t>(c)] = mapped && mapped->stored == Columns::Scrambled;
        }
        return is;
    }();
    return scrambled[static_cast<size_t>(column)];
}

// Sums the sizes so the block is allocated once. ends_[c] is the offset just past column c:
// FirstName "Ann" and LastName "Lee" give ends 3 and 6, and an empty column's end equals the one
// before it. memcpy is skipped for an empty view, whose data may be null.
ClientListRow::ClientListRow(int64_t id, const QByteArrayView (&stored)[ColumnCount]) : ID(id)
{
    qsizetype size = 0;
    for (const QByteArrayView& text : stored)
        size += text.size();
    block_.resize(size);
    char* at = block_.data();
    for (int column = 0; column < ColumnCount; ++column) {
        if (!stored[column].isEmpty())
            std::memcpy(at, stored[column].data(), static_cast<size_t>(stored[column].size()));
        at += stored[column].size();
        ends_[column] = static_cast<int32_t>(at - block_.data());
    }
}

// Scrambled columns are encoded so the row holds what the database would hold, and Text decodes
// them back. bytes must outlive the constructor call, which copies from the views.
ClientListRow ClientListRow::Of(const ClientRecord& client)
{
    const QString* texts[ColumnCount] = {&client.FirstName, &client.LastName, &client.Address1,
                                         &client.City,      &client.Province, &client.PostalCode,
                                         &client.Email};
    QByteArray bytes[ColumnCount];
    QByteArrayView stored[ColumnCount];
    for (int column = 0; column < ColumnCount; ++column) {
        const QString& text = *texts[column];
        bytes[column] = (IsScrambled(Column(column)) ? Crypto::Encode(text) : text).toUtf8();
        stored[column] = bytes[column];
    }
    return ClientListRow(client.ID, stored);
}

QByteArrayView ClientListRow::Stored(Column column) const
{
    // With ends 3 and 6, LastName begins at 3 and has size 3, while FirstName begins at 0.
    const int32_t begin = column == 0 ? 0 : ends_[column - 1];
    return QByteArrayView(block_.constData() + begin, ends_[column] - begin);
}

QString ClientListRow::Text(Column column) const
{
    const QByteArrayView stored = Stored(column);
    return IsScrambled(column) ? Crypto::DecodeUtf8(stored)
                               : QString::fromUtf8(stored.data(), stored.size());
}

// A plain column returns a view into block_, valid while this row lives unchanged. A scrambled
// column is decoded through the caller's buffer, so that buffer must outlive the returned view.
QByteArrayView ClientListRow::Utf8(Column column, Crypto::DecodedBytes& buffer) const
{
    return IsScrambled(column) ? Crypto::DecodeBytes(Stored(column), buffer) : Stored(column);
}
