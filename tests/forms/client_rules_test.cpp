// The clients' rules without a window: sort orders and their marks, the birth-date and age
// rule, and the references that keep a client from being deleted.

#include "forms/client_rules.h"
#include "foundation/client_record.h"
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "support/database.h"
#include "support/seed.h"

#include <QStringList>

namespace {

// Builds a list row from a record holding only the ID, names and e-mail, enough for each sort key
// and for checking the order by ID.
ClientListRow Person(int64_t id, const char* first, const char* last, const char* email)
{
    ClientRecord r;
    r.ID = id;
    r.FirstName = QLatin1String(first);
    r.LastName = QLatin1String(last);
    r.Email = QLatin1String(email);
    return ClientListRow::Of(r);
}

TEST(ClientRules, SortOrdersAreStableCaseBlindAndMarkTheirKeys)
{
    // Records in the order they were in before each sort.
    const std::vector<ClientListRow> people = {
        Person(1, "Zoe", "Abbot", "z@x.org"),  Person(2, "Adam", "Zeller", "a@x.org"),
        Person(3, "anna", "Berg", "b@x.org"),  Person(4, "Anna", "berg", "B@x.org"),
        Person(5, "Bert", "Abbot", "a@x.org"),
    };
    // One sort order's expected outcome: the IDs after sorting, and the mark each column header
    // should carry, where " *" is the first key, " **" the second and "" no key.
    struct Case {
        int order;
        std::vector<int64_t> ids;
        const char* lastName;
        const char* firstName;
        const char* email;
    };
    const Case cases[] = {
        {Clients::FirstNameOrder, {2, 3, 4, 5, 1}, " **", " *", ""},
        {Clients::LastNameOrder, {5, 1, 3, 4, 2}, " *", " **", ""},
        {Clients::EmailOrder, {2, 5, 3, 4, 1}, "", "", " *"},
    };
    for (const Case& c : cases) {
        RecordForm::RecordList<ClientListRow> list;
        for (const ClientListRow& r : people)
            list.Append(r);
        // Position 2 holds ID 3 before sorting; the check after sorting shows that the current
        // record follows the record, not the position.
        list.SetCurrent(2);
        list.StableSort(Clients::SortPasses(c.order));
        std::vector<int64_t> ids;
        for (const ClientListRow& r : list.Records())
            ids.push_back(r.ID);
        EXPECT_EQ(ids, c.ids) << c.order;
        EXPECT_EQ(list.CurrentRecord()->ID, 3) << c.order;
        const Clients::SortMarks marks = Clients::MarksOf(c.order);
        EXPECT_STREQ(marks.lastName, c.lastName);
        EXPECT_STREQ(marks.firstName, c.firstName);
        EXPECT_STREQ(marks.email, c.email);
    }
}

TEST(ClientRules, BirthDatesAndTheAgeLimits)
{
    const QString today = QStringLiteral("2026-06-15");
    using Clients::BirthDateCheck;
    // With today 2026-06-15, a birth on 2024-06-14 is age 2 and accepted, while 2024-06-16 is
    // still age 1 and refused; 1921-06-14 (105) passes, while 1920-06-14 (106) fails. Dates that
    // do not exist, lack zero padding or are empty are Invalid, not out of range.
    const std::pair<const char*, BirthDateCheck> cases[] = {
        {"2019-02-30", BirthDateCheck::Invalid},
        {"2019-2-3", BirthDateCheck::Invalid},
        {"", BirthDateCheck::Invalid},
        {"2026-06-15", BirthDateCheck::AgeOutOfRange},
        {"2030-01-01", BirthDateCheck::AgeOutOfRange},
        {"2024-06-16", BirthDateCheck::AgeOutOfRange},
        {"2024-06-14", BirthDateCheck::Valid},
        {"1921-06-14", BirthDateCheck::Valid},
        {"1920-06-14", BirthDateCheck::AgeOutOfRange},
        {"1980-01-01", BirthDateCheck::Valid},
    };
    for (const auto& [birth, expected] : cases)
        EXPECT_EQ(Clients::CheckBirthDate(QLatin1String(birth), today), expected) << birth;
    EXPECT_EQ(Clients::AgeText(QStringLiteral("1980-01-01"), today), QStringLiteral("46"));
    // A birth date that is not a full date gives no age text.
    EXPECT_EQ(Clients::AgeText(QStringLiteral("1980"), today), QString());
}

// The first release's personal columns are stored scrambled and its others plain, as every
// file keeps them; a column that a later step adds is stored as its map says.
TEST(ClientRules, ExactlyThePersonalColumnsAreScrambled)
{
    const QStringList scrambled = {
        "FirstName",  "LastName", "Address1",  "Address2",   "PostalCode", "HomePhone", "WorkPhone",
        "OtherPhone", "Email",    "Birthdate", "ReferredBy", "Physician",  "Custom1",   "Custom2",
        "Custom3",    "Custom4",  "Family",    "Contacts",   "Concerns",   "Medical",   "Issues",
        "Notes1",     "Notes2",   "Notes3",    "Notes4",     "Notes5"};
    QStringList firstRelease;
    // Takes the Clients columns created by the first schema step alone, so columns added by later
    // steps are left out of the check.
    for (const MakeDB::TableColumns& table : MakeDB::SchemaColumns({MakeDB::SchemaSteps().front()}))
        if (table.table == QLatin1String("Clients"))
            firstRelease = table.created;
    ASSERT_FALSE(firstRelease.isEmpty());
    for (const QString& name : scrambled)
        EXPECT_NE(Clients::ClientColumns().Find(name), nullptr) << name.toStdString();
    for (const Columns::Column<ClientRecord>& column : Clients::ClientColumns().Declared()) {
        // Later columns are skipped here; their storage comes from the column map and is not
        // compared with the list.
        if (!firstRelease.contains(QLatin1String(column.name), Qt::CaseInsensitive))
            continue;
        EXPECT_EQ(column.stored == Columns::Scrambled,
                  scrambled.contains(QLatin1String(column.name), Qt::CaseInsensitive))
            << column.name;
    }
}

class ClientReferences : public TestSupport::DatabaseTest {};

TEST_F(ClientReferences, EachReferringTableKeepsTheClient)
{
    // The column names are written exactly as each table spells them.
    const std::pair<const char*, const char*> referring[] = {
        {"TemplateClients", "ClientID"},
        {"SessionClients", "ClientID"},
        {"TempInvoiceHeaders", "ClientiD"},
        {"InvoiceHeaders", "ClientiD"},
    };
    OpenDatabase();
    for (const auto& [table, column] : referring) {
        // Each table gets its own pair of clients, so a reference row left from an earlier pass
        // cannot make the new client look referred to.
        const int64_t client = TestSupport::Seed::Client("Anna", table).Add();
        const int64_t other = TestSupport::Seed::Client("Otto", table).Add();
        TestSupport::InsertReferringRow(QLatin1String(table), QLatin1String(column), client);
        EXPECT_EQ(Clients::ReferredTo(DBLib::MainConnection, client), true) << table;
        EXPECT_EQ(Clients::ReferredTo(DBLib::MainConnection, other), false) << table;
    }
    // A check that cannot run tells nothing: the client counts as referred to.
    TestSupport::ExecTestSQL(QStringLiteral("drop table InvoiceHeaders"));
    const int64_t lone = TestSupport::Seed::Client("Lone", "Client").Add();
    EXPECT_EQ(Clients::ReferredTo(DBLib::MainConnection, lone), std::nullopt);
    EXPECT_FALSE(desktop->boxes.empty());
}

} // namespace
