// The column maps of sessions and invoices on a real database file: what each writes in its
// stored form and what the readers give back, the issued tax beside the invoice header's map.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/invoice_records.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"
#include "support/database.h"
#include "support/seed.h"

using TestSupport::DatabaseTest;
using TestSupport::QueryTestValue;
using namespace TestSupport::Seed;

namespace {

// SetUp opens the test database and adds one session type, one client and one therapist, keeping
// their IDs in the fields below so each test's records can point at real rows.
class SessionInvoiceColumnsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDatabase();
        type = SessionType(QStringLiteral("Individual")).Add();
        anna = Client(QStringLiteral("Anna"), QStringLiteral("Bäcker")).Add();
        tom = Therapist(QStringLiteral("Tom"), QStringLiteral("Grau")).Add();
    }

    // Writes one record through the map's own insert SQL and parameters in a unit of work that
    // reuses the open connection, expects exactly one changed row (printing the SQL when not), and
    // returns the new row's ID so callers can key further rows or queries on it.
    template <class R> int64_t Insert(const Columns::Map<R>& map, const R& record)
    {
        DBLib::UnitOfWork work({"Test", "Columns"}, DBLib::UnitOfWork::Opening::ReuseOpen);
        EXPECT_TRUE(work.Open());
        EXPECT_EQ(work.Exec(map.InsertSql(), map.InsertParams(record)), 1) << map.InsertSql();
        return work.LastInsertID();
    }

    // These stay 0 until SetUp has added the seed rows.
    int64_t type = 0;
    int64_t anna = 0;
    int64_t tom = 0;
};

} // namespace

// A session and its link rows written through their maps come back through the listing
// reader as they were given; notes are stored scrambled and what is empty as NULL.
TEST_F(SessionInvoiceColumnsTest, SessionsAndTheirPeopleGoThroughTheirMaps)
{
    SessionRecord session;
    session.Date = QStringLiteral("2024-02-29");
    session.StartMinutes = 600;
    session.EndMinutes = 650;
    session.SessionTypeID = type;
    // Non-ASCII text in the notes shows that the scrambling survives the round trip unchanged.
    session.Notes = QStringLiteral("Grüße, wie besprochen");
    // The returned ID keys both link rows and every query below.
    const int64_t id = Insert(SessionColumns(), session);

    SessionClientRecord client;
    client.SessionID = id;
    client.ClientID = anna;
    client.FeeCents = 12345;
    Insert(SessionClientColumns(), client);
    SessionTherapistRecord therapist;
    therapist.SessionID = id;
    therapist.TherapistID = tom;
    Insert(SessionTherapistColumns(), therapist);

    // One bound value serves each single placeholder in the queries that follow.
    const DBLib::Params key{DBLib::Value::Integer(id)};
    // The column holds what Crypto::Encode makes of the notes, so the stored form never equals the
    // text the record was given.
    EXPECT_EQ(QueryTestValue("select Notes from Sessions where ID = ?", key),
              Crypto::Encode(session.Notes));
    // InvoiceDate was left empty on the record and must be stored as NULL, not as an empty string.
    EXPECT_EQ(
        QueryTestValue("select count(*) from Sessions where InvoiceDate is null and ID = ?", key),
        "1");
    // On the link row the empty InvoiceNumber becomes NULL while the empty Notes stays '', so the
    // rule of what turns NULL is the map's per column, not one rule for every empty field.
    EXPECT_EQ(QueryTestValue("select count(*) from SessionClients where InvoiceNumber is null "
                             "and Notes = '' and FeeCents = 12345 and SessionID = ?",
                             key),
              "1");

    // The listing reader needs the map's columns under alias s plus the joined ones; Therapists
    // and the two counts are given as literals because exactly one therapist and one client are
    // linked.
    DBLib::Query query(DBLib::MainConnection,
                       "select " + SessionColumns().SelectList("s") +
                           ", l.Description as SessionType, sc.ClientID, sc.FeeCents, "
                           "st.TherapistID, 'Tom Grau' as Therapists, 1 as ClientCount, "
                           "1 as TherapistCount from Sessions s join Lookups l on (l.ID = "
                           "s.SessionTypeID) join SessionClients sc on (sc.SessionID = s.ID) "
                           "join SessionTherapists st on (st.SessionID = s.ID) where s.ID = ?",
                       key);
    // The reader is bound to the query before Next and reads whatever row the query is on when
    // Record is called.
    const ListedSessionReader row(query);
    ASSERT_TRUE(query.Next());
    const SessionRecord read = row.Record();
    EXPECT_EQ(read.ID, id);
    EXPECT_EQ(read.Date, session.Date);
    EXPECT_EQ(read.StartMinutes, 600);
    EXPECT_EQ(read.EndMinutes, 650);
    EXPECT_EQ(read.SessionTypeID, type);
    // The reader decodes the scrambled notes back to the plain text.
    EXPECT_EQ(read.Notes, session.Notes);
    EXPECT_EQ(read.InvoiceDate, QString());
    EXPECT_EQ(read.SessionType, "Individual");
    EXPECT_EQ(read.ClientID, anna);
    EXPECT_EQ(read.FeeCents, 12345);
    EXPECT_EQ(read.TherapistID, tom);
    EXPECT_EQ(read.Therapists, "Tom Grau");
    // Created_By and Modified_On were never set on the record, so these values come from the
    // database and show the reader passes them through.
    EXPECT_EQ(read.Created_By, "SYSTEM");
    EXPECT_FALSE(read.Modified_On.isEmpty());
}

// An issued invoice keeps its tax beside the header's columns: a rate of 0 is a rate, an
// invoice without a tax has NULL there and reads back without one. No provider and no care-of
// are stored as NULL.
TEST_F(SessionInvoiceColumnsTest, IssuedInvoicesKeepTheirTaxBesideTheHeaderColumns)
{
    // Three invoices: rate 750 stored as "750", rate 0 stored as "0" to show zero is kept as a
    // rate, and no tax stored as NULL, which the ifnull below turns into "" for the comparison.
    const struct {
        int64_t number;
        std::optional<IssuedTax> tax;
        const char* storedRate;
    } cases[] = {
        {1, IssuedTax{750, QStringLiteral("GST")}, "750"},
        {2, IssuedTax{0, QStringLiteral("None")}, "0"},
        {3, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Each case has its own invoice number, which also tags any failure with the case it came
        // from.
        SCOPED_TRACE(c.number);
        InvoicePrintHeader header;
        header.InvoiceNumber = c.number;
        header.Date = QStringLiteral("2024-03-01");
        header.ClientID = anna;
        // The name fields are handed over already encoded, with Encrypted set, as an issued header
        // holds them.
        header.Name1 = Crypto::Encode(QStringLiteral("Anna"));
        header.Address1 = QStringLiteral("Street 1");
        header.City = QStringLiteral("Town");
        header.Province = QStringLiteral("ON");
        header.Postal = QStringLiteral("K1A");
        header.Taxable = 1;
        header.ClientFirstName = Crypto::Encode(QStringLiteral("Anna"));
        header.Encrypted = 1;
        header.Tax = c.tax;
        DBLib::UnitOfWork work({"Test", "Columns"}, DBLib::UnitOfWork::Opening::ReuseOpen);
        ASSERT_TRUE(work.Open());
        // Issued invoices go through their own insert SQL and parameters, which carry the tax
        // beside the header map's columns.
        ASSERT_EQ(work.Exec(InsertIssuedInvoiceSql(), InsertIssuedInvoiceParams(header)), 1);

        const DBLib::Params key{DBLib::Value::Integer(c.number)};
        EXPECT_EQ(QueryTestValue("select ifnull(TaxRate, '') from InvoiceHeaders where "
                                 "InvoiceNumber = ?",
                                 key),
                  c.storedRate);
        // ProviderID and CareOf were never set and must be NULL, while the unset Name2 is stored
        // as ''.
        EXPECT_EQ(QueryTestValue("select count(*) from InvoiceHeaders where CareOf is null and "
                                 "ProviderID is null and Name2 = '' and InvoiceNumber = ?",
                                 key),
                  "1");

        // TaxRate and TaxName follow the map's select list, where IssuedTaxOf reads them from the
        // same row.
        DBLib::Query query(DBLib::MainConnection,
                           "select " + InvoiceHeaderColumns().SelectList() +
                               ", TaxRate, TaxName from InvoiceHeaders where InvoiceNumber = ?",
                           key);
        const auto row = InvoiceHeaderColumns().Reader(query);
        ASSERT_TRUE(query.Next());
        const InvoicePrintHeader read = row.Record();
        EXPECT_EQ(read.InvoiceNumber, c.number);
        EXPECT_EQ(read.ClientID, anna);
        // Texts stay as stored: the invoice document decodes them.
        EXPECT_EQ(read.Name1, header.Name1);
        EXPECT_EQ(read.ClientFirstName, header.ClientFirstName);
        EXPECT_EQ(read.Postal, "K1A");
        // A tax comes back exactly when the case had one, the rate 0 case included.
        const std::optional<IssuedTax> tax = IssuedTaxOf(query);
        ASSERT_EQ(tax.has_value(), c.tax.has_value());
        if (tax) {
            EXPECT_EQ(tax->Rate, c.tax->Rate);
            EXPECT_EQ(tax->Name, c.tax->Name);
        }
    }
}

// Prepared invoices and their lines, and issued lines, each through the map of their table.
TEST_F(SessionInvoiceColumnsTest, PreparedInvoicesAndLinesGoThroughTheirMaps)
{
    // A header with no invoice number, written to the prepared table.
    InvoicePrintHeader header;
    header.Date = QStringLiteral("2024-03-01");
    header.ClientID = anna;
    header.Name1 = QStringLiteral("Payer");
    header.Address1 = QStringLiteral("9 Payer Road");
    header.City = QStringLiteral("Munich");
    header.Province = QStringLiteral("BY");
    header.Postal = QStringLiteral("80331");
    header.MultipleClients = 1;
    // The new TempInvoiceHeaders ID becomes the lines' InvoiceID.
    const int64_t invoice = Insert(TempInvoiceHeaderColumns(), header);
    // A prepared invoice without a provider says 0.
    EXPECT_EQ(QueryTestValue("select ProviderID || '/' || MultipleClients from "
                             "TempInvoiceHeaders where ID = ?",
                             {DBLib::Value::Integer(invoice)}),
              "0/1");

    InvoicePrintDetail line;
    line.InvoiceID = invoice;
    line.SessionID = 7;
    line.SessionDate = QStringLiteral("2024-02-29");
    line.SessionMinutes = 50;
    line.SessionTypeID = type;
    line.SessionType = QStringLiteral("Individual");
    line.FeeCents = 9900;
    // The same line is written twice: first as a prepared line, then, with number 41 set, as an
    // issued line.
    Insert(TempInvoiceDetailColumns(), line);
    line.InvoiceNumber = 41;
    Insert(InvoiceDetailColumns(), line);

    // No filter is needed: the prepared table holds only the header written above.
    DBLib::Query headers(DBLib::MainConnection, "select " +
                                                    TempInvoiceHeaderColumns().SelectList() +
                                                    " from TempInvoiceHeaders");
    const auto headerRow = TempInvoiceHeaderColumns().Reader(headers);
    ASSERT_TRUE(headers.Next());
    const InvoicePrintHeader readHeader = headerRow.Record();
    EXPECT_EQ(readHeader.ID, invoice);
    EXPECT_EQ(readHeader.Name1, "Payer");
    EXPECT_EQ(readHeader.MultipleClients, 1);

    // The expected keys show what each map carries: the prepared line reads back its InvoiceID and
    // number 0, the issued line number 41 and InvoiceID 0, although the record written there still
    // held the prepared invoice's ID.
    const struct {
        const Columns::Map<InvoicePrintDetail>& map;
        int64_t invoiceId;
        int64_t invoiceNumber;
    } tables[] = {{TempInvoiceDetailColumns(), invoice, 0}, {InvoiceDetailColumns(), 0, 41}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.map.Table().toStdString());
        // Without a filter, each table must hold just this one line, which the final Next check
        // confirms.
        DBLib::Query lines(DBLib::MainConnection,
                           "select " + t.map.SelectList() + " from " + t.map.Table());
        const auto row = t.map.Reader(lines);
        ASSERT_TRUE(lines.Next());
        const InvoicePrintDetail read = row.Record();
        EXPECT_EQ(read.InvoiceID, t.invoiceId);
        EXPECT_EQ(read.InvoiceNumber, t.invoiceNumber);
        EXPECT_EQ(read.SessionID, 7);
        EXPECT_EQ(read.SessionDate, "2024-02-29");
        EXPECT_EQ(read.SessionMinutes, 50);
        EXPECT_EQ(read.SessionTypeID, type);
        EXPECT_EQ(read.SessionType, "Individual");
        EXPECT_EQ(read.FeeCents, 9900);
        EXPECT_FALSE(lines.Next());
    }
}
