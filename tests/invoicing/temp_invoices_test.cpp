/*
 * Tests for the temporary invoice editor. The first group checks how typed input is judged: header
 * fields, invoice lines with their fee and separator, and session durations, each giving a result
 * and a message. The second group prepares real temporary invoices in the test database and drives
 * the store and delete calls. Each call takes a ShownInvoice, the invoice as it was last read, and
 * writes only while the file still holds exactly that invoice. It returns Done, NotAsShown or
 * Failed, and a message box appears only for Failed.
 */
#include "invoicing/invoice_preparation.h"
#include "invoicing/temp_invoices.h"
#include "invoicing_fixture.h"

#include "foundation/database.h"
#include "foundation/languages.h"

#include <functional>

namespace InvoicingTests {
namespace {

using namespace PrepareInvoices;

// A fixed day to compare input dates with, so the checks for a future date give the same result on
// every run.
const QDate Today(2024, 3, 15);

using EditorCheck = TestSupport::ProgramTest;

TEST_F(EditorCheck, HeaderListsEveryProblemInOrder)
{
    // This input passes with its blank fields, so those fields are not required; the test then
    // breaks three rules at once.
    HeaderInput input{Today, "Anna", "",   "12 Elm", "", "Halifax", "NS",
                      "B3K", "",     true, "",       "", "",        ""};
    EXPECT_TRUE(CheckHeaderInput(input, Today).ok);
    input.date = Today.addDays(1);
    // A name of spaces only counts as not supplied.
    input.name1 = QStringLiteral("  ");
    input.postal.clear();
    const HeaderCheck check = CheckHeaderInput(input, Today);
    EXPECT_FALSE(check.ok);
    // Every problem is reported, in field order, each ending with CRLF, rather than stopping at
    // the first.
    EXPECT_EQ(check.message, QStringLiteral("Date cannot be in the future\r\nName 1 must be "
                                            "supplied\r\nPostal must be supplied\r\n"));
}

TEST_F(EditorCheck, LineValidationTable)
{
    // One row per typed line: separator 0 or 1 selects which of '.' and ',' is the decimal mark,
    // dayOffset moves the date from Today, and cents, feeShown and message are the expected
    // reading.
    struct Case {
        const char* duration;
        const char* type;
        const char* fee;
        int separator;
        int dayOffset;
        bool ok;
        int64_t cents;
        const char* feeShown;
        const char* message;
    };
    // The rows show that a fee is reformatted, such as "80" becoming "80.00", only when the fee
    // itself is accepted; a refused fee keeps its typed text. A negative or too-large fee still
    // reports its cents, and overflow saturates at INT64_MAX. The limit of 99999999 cents is
    // printed with the active separator. A zero fee passes with a warning that has no trailing
    // CRLF and comes last.
    const Case cases[] = {
        {"60", "Therapy", "1,234.50", 0, 0, true, 123450, "1,234.50", ""},
        {"60", "Therapy", "1.234,50", 1, 0, true, 123450, "1.234,50", ""},
        {"60", "Therapy", "80", 0, 0, true, 8000, "80.00", ""},
        {"60", "Therapy", "80.5", 0, 0, true, 8050, "80.50", ""},
        {"60", "Therapy", "80,5", 1, 0, true, 8050, "80,50", ""},
        {"60", "Therapy", "", 0, 0, true, 0, "0.00", "Warning: Fee is 0"},
        {"60", "Therapy", "abc", 0, 0, false, 0, "abc",
         "Fee must be an amount, such as 1,234.50\r\n"},
        {"60", "Therapy", "12,5", 0, 0, true, 1250, "12.50", ""},
        {"60", "Therapy", "12.5", 1, 0, true, 1250, "12,50", ""},
        {"60", "Therapy", "12abc", 0, 0, false, 0, "12abc",
         "Fee must be an amount, such as 1,234.50\r\n"},
        {"60", "Therapy", "1e17", 0, 0, false, 0, "1e17",
         "Fee must be an amount, such as 1,234.50\r\n"},
        {"60", "Therapy", "1.000.000,00", 0, 0, false, 0, "1.000.000,00",
         "Fee must be an amount, such as 1,234.50\r\n"},
        {"60", "Therapy", "-80", 0, 0, false, -8000, "-80",
         "Fee must be an amount of 0 or more\r\n"},
        {"60", "Therapy", "99999999999999999999", 0, 0, false, INT64_MAX, "99999999999999999999",
         "Fee cannot be more than 999,999.99\r\n"},
        {"60", "Therapy", "12345678901234567", 0, 0, false, 1234567890123456700,
         "12345678901234567", "Fee cannot be more than 999,999.99\r\n"},
        {"60", "Therapy", "-0,01", 1, 0, false, -1, "-0,01",
         "Fee must be an amount of 0 or more\r\n"},
        {"60", "Therapy", "999,999.99", 0, 0, true, 99999999, "999,999.99", ""},
        {"60", "Therapy", "999.999,99", 1, 0, true, 99999999, "999.999,99", ""},
        {"60", "Therapy", "1,000,000.00", 0, 0, false, 100000000, "1,000,000.00",
         "Fee cannot be more than 999,999.99\r\n"},
        {"60", "Therapy", "1.000.000", 1, 0, false, 100000000, "1.000.000",
         "Fee cannot be more than 999.999,99\r\n"},
        {"60", "Therapy", "92233720368547758.07", 0, 0, false, INT64_MAX, "92233720368547758.07",
         "Fee cannot be more than 999,999.99\r\n"},
        {"0", "Therapy", "80", 0, 0, false, 8000, "80.00", "Session duration cannot be 0\r\n"},
        {"", "Therapy", "80", 0, 0, false, 8000, "80.00", "Session duration cannot be 0\r\n"},
        {"99999999999", "Therapy", "80", 0, 0, false, 8000, "80.00",
         "Session duration cannot be more than 1440 minutes\r\n"},
        {"45.5", "Therapy", "80", 0, 0, false, 8000, "80.00",
         "Session duration must be whole minutes, such as 45\r\n"},
        {"45 min", " ", "0", 0, 1, false, 0, "0.00",
         "Date cannot be in the future\r\nSession duration must be a number of minutes, such as "
         "45\r\nSession type must be specified\r\nWarning: Fee is 0"},
        {" 45 ", " ", "0", 0, 1, false, 0, "0.00",
         "Date cannot be in the future\r\nSession type must be specified\r\nWarning: Fee is 0"},
    };
    // Failures are traced by fee text only, so rows that share the fee "80" differ only in their
    // duration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        // The setting and the argument get the same separator, so nothing read from either can
        // disagree.
        settings.DecimalSeparator = c.separator;
        const DetailCheck check =
            CheckDetailInput({Today.addDays(c.dayOffset), QString::fromLatin1(c.duration),
                              QString::fromLatin1(c.type), QString::fromLatin1(c.fee)},
                             Today, c.separator);
        EXPECT_EQ(check.ok, c.ok);
        EXPECT_EQ(check.feeCents, c.cents);
        EXPECT_EQ(check.feeText, QString::fromLatin1(c.feeShown));
        EXPECT_EQ(check.message, QString::fromLatin1(c.message));
    }
}

// A duration typed into the line editor is whole minutes, more than 0 and no more than a day's;
// each other text is refused with its own reason, and nothing is cut to a number it begins with.
TEST_F(EditorCheck, ADurationIsReadWholeOrRefusedWithItsReason)
{
    using P = DurationProblem;
    // Each typed text, with the minutes, the problem and the refusal text it must produce.
    struct Case {
        const char* typed;
        int64_t minutes;
        P problem;
        const char* refusal;
    };
    // Rows to note: a leading '+', leading zeros and surrounding spaces are accepted, and "-0" is
    // Zero, not Negative. Arabic-Indic digits and exponents are no number. A trailing or leading
    // decimal mark is a Fraction. Overflow is sorted by sign, into Negative or TooLarge. Every
    // refusal reads 0 minutes.
    const Case cases[] = {
        {"45", 45, P::None, ""},
        {" 50 ", 50, P::None, ""},
        {"+60", 60, P::None, ""},
        {"045", 45, P::None, ""},
        {"1440", 1440, P::None, ""},
        {"1", 1, P::None, ""},
        {"", 0, P::Empty, "Session duration cannot be 0"},
        {"  ", 0, P::Empty, "Session duration cannot be 0"},
        {"0", 0, P::Zero, "Session duration cannot be 0"},
        {"-0", 0, P::Zero, "Session duration cannot be 0"},
        {"abc", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"45 min", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"4 5", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"1e3", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"+", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {".", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"4.5.1", 0, P::NoNumber, "Session duration must be a number of minutes, such as 45"},
        {"\u0664\u0665", 0, P::NoNumber,
         "Session duration must be a number of minutes, such as 45"},
        {"45.5", 0, P::Fraction, "Session duration must be whole minutes, such as 45"},
        {"45,5", 0, P::Fraction, "Session duration must be whole minutes, such as 45"},
        {"45.", 0, P::Fraction, "Session duration must be whole minutes, such as 45"},
        {".5", 0, P::Fraction, "Session duration must be whole minutes, such as 45"},
        {"-5", 0, P::Negative, "Session duration must be more than 0 minutes"},
        {"-99999999999999999999", 0, P::Negative, "Session duration must be more than 0 minutes"},
        {"1441", 0, P::TooLarge, "Session duration cannot be more than 1440 minutes"},
        {"99999999999", 0, P::TooLarge, "Session duration cannot be more than 1440 minutes"},
        {"99999999999999999999", 0, P::TooLarge,
         "Session duration cannot be more than 1440 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // fromUtf8 rather than fromLatin1, because one row holds digits outside Latin-1.
        const DurationReading reading = ReadDuration(QString::fromUtf8(c.typed));
        EXPECT_EQ(reading.minutes, c.minutes);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(DurationRefusal(reading.problem), QString::fromLatin1(c.refusal));
    }
}

// Fixture whose invoices come from a real preparation, so headers and lines hold what the
// preparation writes.
class TempInvoicesTest : public InvoicingTest {
protected:
    // One session bills Anna directly and Ben through his insurer, with BillProviders set, so the
    // preparation makes two invoices: invoice 1 for Anna and invoice 2 addressed to the provider.
    void PrepareTwo()
    {
        const int64_t insurer = AddProvider(QStringLiteral("Allianz"), QString(), germany);
        const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        const int64_t ben =
            AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada, insurer, "R-2");
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}, {ben, 123450}});
        settings.BillProviders = 1;
        OpenInvoicing();
        ASSERT_EQ(
            Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
            Invoicing::PrepareResult::Prepared);
        // Closes the connections the preparation used, so each later call under test opens its
        // own.
        DBLib::CloseAllDatabases();
    }
    // The invoice as the review shows it when it reads the invoices now; only its number when
    // there is none such.
    static ShownInvoice Shown(int64_t id)
    {
        // Reads every header and line as the review does, then picks the header with this ID.
        std::vector<TempInvoiceHeaderRecord> headers;
        std::vector<TempInvoiceDetailRecord> lines;
        LoadHeaderRecords(headers);
        LoadDetailRecords(lines);
        for (const TempInvoiceHeaderRecord& header : headers)
            if (header.ID == id)
                return InvoiceAsShown(header, lines);
        // With no such header, only the number is known, and any change made through it must find
        // the invoice not as shown.
        return {id, {}};
    }
    // A box of the kind that names a fault of the program or the file.
    bool FaultBoxShown() const
    {
        // True when a shown box contains either of the texts the program uses for a fault.
        return BoxShown(QStringLiteral("failed")) || BoxShown(QStringLiteral("Restart"));
    }
    static const HeaderInput& AnyHeader()
    {
        // Static, so the reference the actions keep stays valid for the whole run.
        static const HeaderInput input{
            QDate(2024, 3, 14), "Anne", "Berg", "1 New Road", "",     "Dartmouth", "NS", "B2Y",
            "Canada",           false,  "ref",  "Anne",       "Berg", "note"};
        return input;
    }
};

TEST_F(TempInvoicesTest, LoadsRecipientsDecodedOnlyWhereStoredEncoded)
{
    PrepareTwo();
    std::vector<TempInvoiceHeaderRecord> headers;
    // Both recipients come back: the client's header first, then the provider's, which also
    // carries the client's name, the reference and the multiple-clients mark.
    ASSERT_EQ(LoadHeaderRecords(headers), 2);
    EXPECT_EQ(headers[0].Name1, QStringLiteral("Anna"));
    EXPECT_EQ(headers[0].Address1, QStringLiteral("12 Elm Street"));
    EXPECT_EQ(headers[1].Name1, QStringLiteral("Allianz"));
    EXPECT_EQ(headers[1].ClientFirstName, QStringLiteral("Ben"));
    EXPECT_EQ(headers[1].ProvReference, QStringLiteral("R-2"));
    EXPECT_EQ(headers[1].MultipleClients, 1);
    std::vector<TempInvoiceDetailRecord> lines;
    ASSERT_EQ(LoadDetailRecords(lines), 2);
    EXPECT_EQ(lines[1].FeeCents, 123450);
    // Loading leaves the main connection closed, as the calls found it.
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

TEST_F(TempInvoicesTest, DeletingRemovesAnInvoiceWithItsLinesOrNothing)
{
    PrepareTwo();
    // An invoice shown without lines is deleted all the same.
    ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails where InvoiceID = 2"));
    const ShownInvoice second = Shown(2);
    EXPECT_EQ(DeleteTempInvoice(second), Change::Done);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 1);
    EXPECT_TRUE(desktop->boxes.empty());
    // An invoice that is gone is not deleted, and the caller tells it.
    EXPECT_EQ(DeleteTempInvoice(second), Change::NotAsShown);
    EXPECT_TRUE(desktop->boxes.empty());

    // A failing statement keeps both rows: the lines are not deleted without their invoice.
    FailOn(QStringLiteral("before delete"), QStringLiteral("TempInvoiceHeaders"));
    const QString before = Snapshot();
    // The snapshot being unchanged shows that invoice 1's line is kept when its header cannot be
    // deleted.
    EXPECT_EQ(DeleteTempInvoice(Shown(1)), Change::Failed);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(BoxShown(QStringLiteral("Deletion of invoice header failed")));
    // Only invoice 1's line is left, so the last ID is that line; with the third argument true
    // this delete also fails and writes nothing.
    EXPECT_EQ(DeleteTempLine(LastID(QStringLiteral("TempInvoiceDetails")), Shown(1), true),
              Change::Failed);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(BoxShown(QStringLiteral("Deletion of invoice details failed")));
}

TEST_F(TempInvoicesTest, DeletingALineTouchesOnlyThatLine)
{
    PrepareTwo();
    // The ID of the only line of invoice 2.
    const int64_t second = QueryTestValue(QStringLiteral("select ID from TempInvoiceDetails "
                                                         "where InvoiceID = 2"))
                               .toLongLong();
    const ShownInvoice invoice = Shown(2);
    // A line is deleted only as a line of the invoice it was shown with.
    EXPECT_EQ(DeleteTempLine(second, Shown(1), false), Change::Failed);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 2);
    EXPECT_EQ(DeleteTempLine(second, invoice, false), Change::Done);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 1);
    // With the third argument false, the now empty invoice keeps its header.
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
    EXPECT_EQ(DeleteTempLine(second, invoice, false), Change::NotAsShown);
}

// The temporary numbers start at 1 again with every preparation, here or in a second copy of
// the program: a change of an invoice writes only while the file holds the invoice as shown,
// header and lines, and otherwise nothing, with no fault's box.
TEST_F(TempInvoicesTest, AChangeWritesOnlyWhileTheInvoiceIsStoredAsShown)
{
    PrepareTwo();
    const int64_t cleo = AddClient(QStringLiteral("Cleo"), QStringLiteral("Dunn"), canada);
    // A way the file is changed after the invoice was read.
    struct Behind {
        const char* what;
        std::function<void()> make;
    };
    // The first change adds an earlier session for Cleo and prepares again, so the number 1 now
    // belongs to a different invoice.
    const Behind changes[] = {
        {"prepared again, another client's invoice 1",
         [&] {
             AddSession(QStringLiteral("2024-02-01"), 600, 660, {{cleo, 5000}});
             // Queues Yes for the question that preparing again over existing temporary invoices
             // may ask.
             desktop->answers = {Platform::Answer::Yes};
             ASSERT_EQ(
                 Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                 Invoicing::PrepareResult::Prepared);
             DBLib::CloseAllDatabases();
         }},
        {"its line changed",
         [] {
             ExecTestSQL(QStringLiteral("update TempInvoiceDetails set SessionDate = "
                                        "'2024-02-29' where InvoiceID = 1"));
         }},
        {"its header changed",
         [] {
             ExecTestSQL(
                 QStringLiteral("update TempInvoiceHeaders set Comment = 'x' where ID = 1"));
         }},
        {"gone",
         [] {
             ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails; delete from "
                                        "TempInvoiceHeaders"));
         }},
    };
    struct Action {
        const char* what;
        std::function<Change(const ShownInvoice&, int64_t line)> run;
    };
    // One checked line, worked out once with '.' as the decimal mark, and reused by every "line
    // saved" action.
    const DetailInput line{QDate(2024, 3, 1), QStringLiteral("50"), QStringLiteral("Couple"),
                           QStringLiteral("90.00")};
    const DetailCheck checked = CheckDetailInput(line, Today, 0);
    const Action actions[] = {
        {"header saved",
         [](const ShownInvoice& i, int64_t) { return StoreHeader(i, 1, AnyHeader()); }},
        {"line saved",
         [&](const ShownInvoice& i, int64_t l) { return StoreDetail(l, i, line, checked); }},
        {"invoice deleted", [](const ShownInvoice& i, int64_t) { return DeleteTempInvoice(i); }},
        {"line deleted",
         [](const ShownInvoice& i, int64_t l) { return DeleteTempLine(l, i, true); }},
    };
    // Every change is tried with every action, each on a freshly prepared file, so numbering
    // starts again at 1 for each pair.
    for (const Behind& change : changes) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(action.what) + ", " + change.what);
            desktop->answers = {Platform::Answer::Yes};
            ASSERT_EQ(
                Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                Invoicing::PrepareResult::Prepared);
            DBLib::CloseAllDatabases();
            // Read before the change, so the ShownInvoice and the line ID describe the file as it
            // was.
            const ShownInvoice first = Shown(1);
            const int64_t lineId =
                QueryTestValue(
                    QStringLiteral("select ID from TempInvoiceDetails where InvoiceID = 1"))
                    .toLongLong();
            change.make();
            const QString before = Snapshot();
            desktop->boxes.clear();
            // Each action must see the change, write nothing and show no box.
            EXPECT_EQ(action.run(first, lineId), Change::NotAsShown);
            EXPECT_EQ(Snapshot(), before);
            // The streamed text is built only when the check fails, that is when a box exists, so
            // front() is never called on an empty list here.
            EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
            // Shown as it is now, the invoice takes the change.
            if (CountRows(QStringLiteral("TempInvoiceHeaders")) > 0) {
                const int64_t lineNow =
                    QueryTestValue(
                        QStringLiteral("select ID from TempInvoiceDetails where InvoiceID = 1"))
                        .toLongLong();
                // The line ID is read again, because after preparing again invoice 1's line has a
                // new ID.
                EXPECT_EQ(action.run(Shown(1), lineNow), Change::Done);
                EXPECT_NE(Snapshot(), before);
            }
            // Removes Cleo's session, so the next preparation makes the same two invoices again.
            ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID in (select ID "
                                       "from Sessions where Date = '2024-02-01'); delete from "
                                       "Sessions where Date = '2024-02-01'"));
        }
    }
}

TEST_F(TempInvoicesTest, SavedHeadersAreStoredInTheirRecipientsForm)
{
    PrepareTwo();
    // Values with surrounding spaces, to show they are trimmed before storing.
    HeaderInput input{
        QDate(2024, 3, 14), " Anne ", "Berg", "1 New Road", "",         " Dartmouth ", "NS", "B2Y",
        "Canada",           false,    "ref",  "Anne",       "Berg-Lee", "note"};
    // The second argument is 1 for invoice 1 and 0 for invoice 2; below, invoice 1's Name1 reads
    // back encoded and invoice 2's reads back plain.
    ASSERT_EQ(StoreHeader(Shown(1), 1, input), Change::Done);
    ASSERT_EQ(StoreHeader(Shown(2), 0, input), Change::Done);
    EXPECT_EQ(Crypto::Decode(QueryTestValue(QStringLiteral("select Name1 from TempInvoiceHeaders "
                                                           "where ID = 1"))),
              QStringLiteral("Anne"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Name1 from TempInvoiceHeaders where ID = 2")),
              QStringLiteral("Anne"));
    // The fields read back joined: the trimmed city, Taxable false as 0, and the date in ISO form.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select City || Taxable || Date from "
                                            "TempInvoiceHeaders where ID = 2")),
              QStringLiteral("Dartmouth02024-03-14"));
    // Even on the plainly stored invoice, the client's last name is stored encoded.
    EXPECT_EQ(Crypto::Decode(QueryTestValue(QStringLiteral("select ClientlastName from "
                                                           "TempInvoiceHeaders where ID = 2"))),
              QStringLiteral("Berg-Lee"));
    // An invoice number with no header is not as shown, and no fault is reported.
    EXPECT_EQ(StoreHeader(Shown(99), 1, input), Change::NotAsShown);
    EXPECT_FALSE(FaultBoxShown());
    // A statement that fails is the fault it is.
    FailOn(QStringLiteral("before update"), QStringLiteral("TempInvoiceHeaders"));
    EXPECT_EQ(StoreHeader(Shown(1), 1, input), Change::Failed);
    EXPECT_TRUE(BoxShown(QStringLiteral("Update of invoice header failed")));
}

TEST_F(TempInvoicesTest, SavedLinesKeepTheirCents)
{
    PrepareTwo();
    const DetailInput input{QDate(2024, 3, 1), QStringLiteral("50"), QStringLiteral("Couple"),
                            QStringLiteral("1.234,50")};
    // With separator 1, "1.234,50" is read as 123450 cents.
    const DetailCheck check = CheckDetailInput(input, Today, 1);
    ASSERT_TRUE(check.ok);
    ASSERT_EQ(StoreDetail(1, Shown(1), input, check), Change::Done);
    // The stored fields joined: 123450 cents, 50 minutes and the type, so the fee is kept as whole
    // cents.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select FeeCents || SessionMinutes || SessionType "
                                            "from TempInvoiceDetails where ID = 1")),
              QStringLiteral("12345050Couple"));
    EXPECT_FALSE(FaultBoxShown());
    // A line that is not the invoice's is never written through it.
    EXPECT_EQ(StoreDetail(99, Shown(1), input, check), Change::Failed);
    EXPECT_TRUE(BoxShown(QStringLiteral("Update of invoice details failed")));
}

} // namespace
} // namespace InvoicingTests
