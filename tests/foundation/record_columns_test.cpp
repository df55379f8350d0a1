// The column maps of the record tables (clients, therapists, providers, lookups, phrases,
// templates) on a real database file: each names columns its table has, the audited-column
// rows of a new file come from them, and rows written through a map come back through the
// readers in their shown form.
#include "foundation/client_record.h"
#include "foundation/crypto.h"
#include "foundation/lib_db.h"
#include "foundation/lookup_record.h"
#include "foundation/makedb.h"
#include "foundation/person_entry.h"
#include "foundation/phrase_record.h"
#include "foundation/provider_record.h"
#include "foundation/session_record.h"
#include "foundation/template_record.h"
#include "foundation/therapist_record.h"
#include "support/database.h"
#include "support/seed.h"

#include <QSet>

#include <functional>

using TestSupport::DatabaseTest;
using TestSupport::QueryTestValue;

namespace {

class RecordColumnsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDatabase();
    }

    template <class R> int64_t Insert(const Columns::Map<R>& map, const R& record)
    {
        DBLib::UnitOfWork work({"Test", "Columns"}, DBLib::UnitOfWork::Opening::ReuseOpen);
        EXPECT_TRUE(work.Open());
        EXPECT_EQ(work.Exec(map.InsertSql(), map.InsertParams(record)), 1) << map.InsertSql();
        return work.LastInsertID();
    }

    // The table's column names in lower case.
    static QSet<QString> TableColumns(const QString& table)
    {
        QSet<QString> names;
        DBLib::Query query(DBLib::MainConnection, "select name from pragma_table_info(?)",
                           {DBLib::Value::Text(table)});
        while (query.Next())
            names.insert(query.Text("name").toLower());
        return names;
    }
};

} // namespace

// A column a map reads that its table lacks would stop every reader of the table.
TEST_F(RecordColumnsTest, EveryMappedColumnIsAColumnOfItsTable)
{
    ASSERT_FALSE(MakeDB::SchemaMaps().empty());
    for (const MakeDB::MappedTable& map : MakeDB::SchemaMaps()) {
        const QSet<QString> columns = TableColumns(map.table);
        ASSERT_FALSE(columns.isEmpty()) << map.table.toStdString();
        for (const QString& name : map.columns)
            EXPECT_TRUE(columns.contains(name.toLower()))
                << map.table.toStdString() << "." << name.toStdString();
    }
}

// The rows of AuditColumns are the audited names of the maps the schema steps name, table by
// table in their order, so that a column audited anew is named in its map alone.
TEST_F(RecordColumnsTest, TheAuditedColumnRowsOfANewFileComeFromTheMaps)
{
    QStringList expected;
    for (const MakeDB::MappedTable& map : MakeDB::SchemaMaps())
        for (const QString& name : map.audited)
            expected << map.table + "." + name;
    QStringList stored;
    DBLib::Query query(DBLib::MainConnection,
                       "select TableName, ColumnName from AuditColumns order by ID");
    while (query.Next())
        stored << query.Text("TableName") + "." + query.Text("ColumnName");
    EXPECT_EQ(stored, expected);
    // The rows the first release's files have, in their order (their IDs are in audit logs).
    EXPECT_EQ(stored.value(0), "Providers.Name1");
    EXPECT_EQ(stored.value(4), "Providers.CareOf");
    EXPECT_EQ(stored.value(18), "Templates.SessionTypeID");
    EXPECT_EQ(stored.value(91), "Clients.Is_Active");
}

// A client written through its map is stored scrambled where it holds personal texts, with
// NULL for the references it lacks, and LoadClients gives it back as it was, the lookup texts
// and the provider's name joined; a subset of the columns reads only those.
TEST_F(RecordColumnsTest, AClientGoesThroughItsMap)
{
    using namespace TestSupport::Seed;
    const int64_t country = Lookup("COU", "Österreich").Add();
    const int64_t payer = Provider("Kasse Süd").Add();
    ClientRecord client;
    client.FirstName = "Zoë";
    client.LastName = "Brückner";
    client.Address1 = "Hauptstraße 1";
    client.City = "Wien";
    client.Province = "WI";
    client.PostalCode = "1010";
    client.CountryID = country;
    client.Email = "zoe@example.org";
    client.BirthDate = "1990-05-17";
    client.IntakeDate = "2024-01-02";
    client.Notes5 = "Fünfte Notiz";
    client.BillToID = payer;
    client.Fee2Cents = 9050;
    client.Is_Active = 1;
    const int64_t id = Insert(Clients::ClientColumns(), client);

    const DBLib::Params key{DBLib::Value::Integer(id)};
    EXPECT_EQ(QueryTestValue("select LastName from Clients where ID = ?", key),
              Crypto::Encode(client.LastName));
    EXPECT_EQ(QueryTestValue("select Birthdate from Clients where ID = ?", key),
              Crypto::Encode(client.BirthDate));
    EXPECT_EQ(QueryTestValue("select City || Intakedate from Clients where ID = ?", key),
              "Wien2024-01-02");
    EXPECT_EQ(QueryTestValue("select count(*) from Clients where SalutationID is null and "
                             "GenderID is null and ID = ?",
                             key),
              "1");

    std::vector<ClientRecord> loaded;
    ASSERT_EQ(Clients::LoadClients(DBLib::MainConnection, "where C.ID = ?", key, loaded, nullptr,
                                   Clients::LookupJoin::Optional),
              1);
    const ClientRecord& back = loaded.front();
    EXPECT_EQ(back.ID, id);
    for (const auto member :
         {&ClientRecord::FirstName, &ClientRecord::LastName, &ClientRecord::Address1,
          &ClientRecord::PostalCode, &ClientRecord::Email, &ClientRecord::BirthDate,
          &ClientRecord::IntakeDate, &ClientRecord::Notes5})
        EXPECT_EQ(back.*member, client.*member);
    EXPECT_EQ(back.Country, "Österreich");
    EXPECT_EQ(back.Provider, "Kasse Süd");
    EXPECT_EQ(back.Salutation, "");
    EXPECT_EQ(back.Fee2Cents, 9050);
    EXPECT_EQ(back.Is_Active, 1);
    EXPECT_FALSE(back.Created_On.isEmpty());

    DBLib::Query part(DBLib::MainConnection,
                      Clients::ClientsSelect(Clients::LookupJoin::Optional, {"LastName"}) +
                          "where C.ID = ?",
                      key);
    EXPECT_EQ(part.ColumnNames(),
              QStringList({"ID", "LastName", "Salutation", "Country", "Gender", "Provider"}));
    const auto row = Clients::ClientColumns().Reader(part, {"LastName"});
    ASSERT_TRUE(part.Next());
    const ClientRecord listed = row.Record();
    EXPECT_EQ(listed.ID, id);
    EXPECT_EQ(listed.LastName, "Brückner");
    EXPECT_TRUE(listed.FirstName.isEmpty());

    // The clients window's row keeps what the list shows as stored and gives each text back
    // when asked; the row made of the record gives the same.
    std::vector<ClientListRow> rows;
    ASSERT_EQ(Clients::LoadClientList(DBLib::MainConnection, rows), 1);
    client.ID = id;
    const ClientListRow ofRecord = ClientListRow::Of(client);
    using Row = ClientListRow;
    const std::pair<Row::Column, QString ClientRecord::*> shown[] = {
        {Row::FirstName, &ClientRecord::FirstName}, {Row::LastName, &ClientRecord::LastName},
        {Row::Address1, &ClientRecord::Address1},   {Row::City, &ClientRecord::City},
        {Row::Province, &ClientRecord::Province},   {Row::PostalCode, &ClientRecord::PostalCode},
        {Row::Email, &ClientRecord::Email}};
    EXPECT_EQ(rows.front().ID, id);
    EXPECT_EQ(ofRecord.ID, id);
    for (const auto& [column, member] : shown) {
        EXPECT_EQ(rows.front().Text(column), client.*member) << Row::Name(column);
        EXPECT_EQ(ofRecord.Text(column), client.*member) << Row::Name(column);
        Crypto::DecodedBytes buffer;
        EXPECT_EQ(rows.front().Utf8(column, buffer).toByteArray(), (client.*member).toUtf8())
            << Row::Name(column);
    }
}

// A therapist's user name is stored scrambled, blank second and third signature lines as NULL
// and no salutation as 0 (as the window has always written it); the persons of the lists read a
// client's names decoded and a therapist's plain.
TEST_F(RecordColumnsTest, TherapistsAndThePersonsOfTheListsGoThroughTheirMaps)
{
    TherapistRecord therapist;
    therapist.FirstName = "Jörg";
    therapist.LastName = "Ödegaard";
    therapist.SignatureLine1 = "Dipl.-Psych.";
    therapist.SignatureLine2 = "  ";
    therapist.UserName = "joerg";
    therapist.PasswordHash = "hash";
    therapist.Salt = "salt-joerg";
    therapist.Is_Active = 1;
    const int64_t id = Insert(Therapists::TherapistColumns(), therapist);
    const DBLib::Params key{DBLib::Value::Integer(id)};
    EXPECT_EQ(QueryTestValue("select Username from Therapists where ID = ?", key),
              Crypto::Encode("joerg"));
    EXPECT_EQ(QueryTestValue("select count(*) from Therapists where SignatureLine2 is null and "
                             "SignatureLine3 is null and SalutationID = 0 and ID = ?",
                             key),
              "1");

    const int64_t client = TestSupport::Seed::Client(" Anna ", "Bäcker").Fee1(4200).Add();
    DBLib::Query clients(DBLib::MainConnection,
                         "select " + PersonSelectList(PersonKind::Client, "c", "c.Fee1Cents") +
                             " from Clients c where c.ID = ?",
                         {DBLib::Value::Integer(client)});
    const std::vector<PersonEntry> listed = ReadPersons(PersonKind::Client, clients);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].ID, client);
    EXPECT_EQ(listed[0].FirstName, "Anna");
    EXPECT_EQ(listed[0].LastName, "Bäcker");
    EXPECT_EQ(listed[0].FeeCents, 4200);

    DBLib::Query therapists(DBLib::MainConnection,
                            "select " + PersonSelectList(PersonKind::Therapist, {}) +
                                " from Therapists where ID = ?",
                            key);
    const std::vector<PersonEntry> people = ReadPersons(PersonKind::Therapist, therapists);
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].LastName, "Ödegaard");
    EXPECT_EQ(people[0].FeeCents, 0);
}

// The providers' loader reads every column but the portal password, which only the providers
// window reads.
TEST_F(RecordColumnsTest, TheProvidersLoaderLeavesThePasswordUnread)
{
    ProviderRecord provider;
    provider.Name1 = "Kasse Nord";
    provider.Address1 = "Weg 2";
    provider.City = "Kiel";
    provider.Province = "SH";
    provider.PostalCode = "24103";
    provider.Website = "kasse.example";
    provider.Password = "stored-form";
    provider.Is_Active = 1;
    const int64_t id = Insert(Providers::ProviderColumns(), provider);
    EXPECT_EQ(QueryTestValue("select count(*) from Providers where CountryID = 0 and "
                             "Password = 'stored-form' and ID = ?",
                             {DBLib::Value::Integer(id)}),
              "1");
    std::vector<ProviderRecord> loaded;
    ASSERT_EQ(
        Providers::LoadProviders(DBLib::MainConnection, Providers::ProviderOrder::Name1, loaded),
        1);
    EXPECT_EQ(loaded.front().ID, id);
    EXPECT_EQ(loaded.front().Website, "kasse.example");
    EXPECT_EQ(loaded.front().Country, "");
    EXPECT_TRUE(loaded.front().Password.isEmpty());
}
