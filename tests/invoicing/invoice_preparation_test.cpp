/*
 * Checks how PrepareInvoicesUpTo turns the open sessions up to a cut-off date into prepared
 * invoices: one row in TempInvoiceHeaders per client's share, with its lines in
 * TempInvoiceDetails. Each test first builds clients and sessions with the fixture's helpers, then
 * calls OpenInvoicing, and only then prepares, reading the rows back through Header and Line. The
 * fake desktop records every box shown and answers questions from its queued answers. A
 * preparation over an earlier one asks a Yes/No question first, so tests that prepare twice queue
 * an answer before the second call. Failure cases compare a Snapshot of the database taken before
 * and after, and read the PrepareResult returned.
 */
#include "invoicing/invoice_preparation.h"
#include "invoicing_fixture.h"

#include "foundation/lib.h"
#include "support/before_statement.h"

#include <functional>

namespace InvoicingTests {
namespace {

using Invoicing::PrepareInvoicesUpTo;
using Invoicing::PrepareResult;

// Adds two readers of single prepared values and four ids. The ids are fields so that the case
// lambdas of the concurrency test, which capture this, see the ids of the case being run after
// each TearDown and SetUp.
class PreparationTest : public InvoicingTest {
protected:
    // Returns the given column of the header row whose ID is id, as text. The column name is
    // spliced into the SQL text, so it must be a literal column name.
    QString Header(int64_t id, const char* column)
    {
        return QueryTestValue(QStringLiteral("select %1 from TempInvoiceHeaders where ID = %2")
                                  .arg(QLatin1String(column))
                                  .arg(id));
    }
    // Returns the given column of the line whose InvoiceID is invoiceId. The tests use it only
    // where each prepared invoice has one line.
    QString Line(int64_t invoiceId, const char* column)
    {
        return QueryTestValue(QStringLiteral("select %1 from TempInvoiceDetails where "
                                             "InvoiceID = %2")
                                  .arg(QLatin1String(column))
                                  .arg(invoiceId));
    }

    // Set only by the concurrency test. Other tests declare locals of the same names, which hide
    // these fields.
    int64_t anna = 0, ben = 0, first = 0, second = 0;
};

// The session on the cut-off day is billed and the one after it is not. Invoice IDs follow session
// dates, not insertion order: the 03-01 session was added second yet gets invoice 1.
TEST_F(PreparationTest, CutOffIsInclusiveAndNumbersFollowTheSessionDates)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    // Start and end are minutes of the day: 600 is 10:00 and 650 is 10:50, so the line lasts 50
    // minutes.
    const int64_t later = AddSession(QStringLiteral("2024-03-10"), 600, 650, {{anna, 9000}});
    const int64_t earlier = AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}});
    AddSession(QStringLiteral("2024-03-11"), 600, 660, {{anna, 7000}}); // after the cut-off
    OpenInvoicing();

    // A first preparation has no earlier one to overwrite, so no question is asked and no answer
    // is queued.
    EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Prepared);

    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
    EXPECT_EQ(Line(1, "SessionID").toLongLong(), earlier);
    EXPECT_EQ(Line(2, "SessionID").toLongLong(), later);
    EXPECT_EQ(Line(1, "FeeCents"), QStringLiteral("8000"));
    EXPECT_EQ(Line(2, "SessionMinutes"), QStringLiteral("50"));
    EXPECT_EQ(Line(2, "SessionType"), QStringLiteral("Individual therapy"));
    EXPECT_EQ(Header(1, "Date"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(Header(1, "CurrencyID").toLongLong(), currency);
    EXPECT_EQ(Header(1, "Taxable"), QStringLiteral("1"));
    EXPECT_EQ(Header(1, "MultipleClients"), QStringLiteral("0"));
    // Names are stored encoded and read back through Crypto::Decode; "ClientlastName" is the
    // column's name as it stands.
    EXPECT_EQ(Crypto::Decode(Header(1, "Name1")), QStringLiteral("Anna"));
    EXPECT_EQ(Crypto::Decode(Header(1, "ClientlastName")), QStringLiteral("Berg"));
    EXPECT_EQ(Header(1, "Country"), QStringLiteral("Canada"));
    // No box at all: nothing was overwritten and every fee is within its bounds.
    EXPECT_TRUE(desktop->boxes.empty());
    // Preparing changes nothing of the sessions: preparing again gives the same invoices.
    EXPECT_EQ(CountRows(QStringLiteral("Sessions"), QStringLiteral("InvoiceDate is not null")), 0);
}

// One session with two clients yields two invoices, each flagged MultipleClients. The test does
// not fix which client gets ID 1, so it compares sums: the client ids, and the fees 8000 + 6000 =
// 14000.
TEST_F(PreparationTest, TwoClientsOfOneSessionGetOneInvoiceEach)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    const int64_t ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
    const int64_t session =
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}, {ben, 6000}});
    OpenInvoicing();

    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
              PrepareResult::Prepared);

    ASSERT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
    for (int64_t id : {1, 2}) {
        EXPECT_EQ(Header(id, "MultipleClients"), QStringLiteral("1"));
        EXPECT_EQ(Line(id, "SessionID").toLongLong(), session);
    }
    EXPECT_EQ(Header(1, "ClientID").toLongLong() + Header(2, "ClientID").toLongLong(), anna + ben);
    EXPECT_EQ(Line(1, "FeeCents").toLongLong() + Line(2, "FeeCents").toLongLong(), 14000);
}

TEST_F(PreparationTest, BillToProviderFollowsTheSetting)
{
    // The leading and trailing spaces are kept: the billed name below is "  Allianz " exactly as
    // written.
    const int64_t insurer =
        AddProvider(QStringLiteral("  Allianz "), QStringLiteral("Health"), germany);
    // A provider with country 0 leaves the billed Country empty when providers are billed.
    const int64_t noCountry = AddProvider(QStringLiteral("Local Fund"), QString(), 0);
    const int64_t anna =
        AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada, insurer, "REF-1");
    const int64_t ben =
        AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada, noCountry, "REF-2");
    // The provider id 999 matches no provider added here. Cleo stays the encrypted recipient under
    // either setting.
    const int64_t cleo =
        AddClient(QStringLiteral("Cleo"), QStringLiteral("Dunn"), canada, 999, "REF-3");
    AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}});
    AddSession(QStringLiteral("2024-03-02"), 600, 660, {{ben, 8000}});
    AddSession(QStringLiteral("2024-03-03"), 600, 660, {{cleo, 8000}});
    OpenInvoicing();

    // The first pass prepares with BillProviders 0, the second with 1. A Yes is queued each time
    // for the overwrite question, which the second pass asks.
    for (const int64_t billProviders : {0, 1}) {
        SCOPED_TRACE(billProviders);
        settings.BillProviders = billProviders;
        desktop->answers.push_back(Platform::Answer::Yes);
        ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Prepared);
        // The provider and the reference are recorded whoever the recipient is.
        EXPECT_EQ(Header(1, "ProviderID").toLongLong(), insurer);
        EXPECT_EQ(Header(1, "ProvReference"), QStringLiteral("REF-1"));
        EXPECT_EQ(Crypto::Decode(Header(1, "ClientFirstName")), QStringLiteral("Anna"));
        // A bill-to that names no provider leaves the client as the recipient.
        EXPECT_EQ(Header(3, "Encrypted"), QStringLiteral("1"));
        EXPECT_EQ(Crypto::Decode(Header(3, "Name1")), QStringLiteral("Cleo"));
    }
    // Billing providers: the provider's plain name and country, or none.
    EXPECT_EQ(Header(1, "Encrypted"), QStringLiteral("0"));
    EXPECT_EQ(Header(1, "Name1"), QStringLiteral("  Allianz "));
    EXPECT_EQ(Header(1, "Country"), QStringLiteral("Germany"));
    EXPECT_EQ(Header(2, "Encrypted"), QStringLiteral("0"));
    EXPECT_EQ(Header(2, "Country"), QString());

    // Going back to 0 and preparing again makes the client, encrypted, the recipient of invoice 1
    // once more.
    settings.BillProviders = 0;
    desktop->answers.push_back(Platform::Answer::Yes);
    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
              PrepareResult::Prepared);
    EXPECT_EQ(Header(1, "Encrypted"), QStringLiteral("1"));
    EXPECT_EQ(Crypto::Decode(Header(1, "Name1")), QStringLiteral("Anna"));
    EXPECT_EQ(Header(1, "Country"), QStringLiteral("Canada"));
}

TEST_F(PreparationTest, SessionEndingAtMidnightLastsItsMinutes)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    // 1380 to 1440 is 23:00 to midnight. An end of 1440 gives 60 minutes, and the cut-off equal to
    // the session's date still includes it.
    AddSession(QStringLiteral("2024-03-01"), 1380, 1440, {{anna, 8000}});
    OpenInvoicing();
    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-01"), invoicing.currencyId),
              PrepareResult::Prepared);
    EXPECT_EQ(Line(1, "SessionMinutes"), QStringLiteral("60"));
}

TEST_F(PreparationTest, NothingFoundSaysSoAndClearsTheConfirmedEarlierPreparation)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    AddSession(QStringLiteral("2024-03-10"), 600, 660, {{anna, 8000}});
    OpenInvoicing();
    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Prepared);

    // The Yes allows the earlier preparation to be overwritten. The cut-off 03-09 then finds
    // nothing, and the earlier rows are cleared all the same.
    desktop->answers.push_back(Platform::Answer::Yes);
    EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-09"), invoicing.currencyId),
              PrepareResult::NothingFound);
    EXPECT_TRUE(BoxShown(QStringLiteral("No sessions found for invoicing.")));
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 0);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 0);
}

TEST_F(PreparationTest, FeesStoredOutsideTheirBoundsAreLeftOutAndTheirSessionsNamed)
{
    // Fees an earlier version stored unchecked, as a restored backup brings them back.
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    const int64_t ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
    const int64_t carl = AddClient(QStringLiteral("Carl"), QStringLiteral("Dahl"), canada);
    // -5000 cents is below the lower bound of 0, and is listed as -50.00.
    AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, -5000}});
    // 540 is 9:00, listed without a leading zero. Ben's 9e18 cents still fits in int64_t and is
    // above the bound; Carl's share of the same session stays billable.
    const int64_t shared = AddSession(QStringLiteral("2024-03-02"), 540, 600,
                                      {{ben, 9'000'000'000'000'000'000}, {carl, 8000}});
    AddSession(QStringLiteral("2024-03-03"), 600, 660, {{anna, Lib::MaxFeeCents}, {ben, 0}});
    OpenInvoicing();
    struct Case {
        const char* language;
        int64_t separator;
        QString text;
    };
    const Case cases[] = {
        {"EN", 0,
         "These sessions were not invoiced: their fee is not between 0.00 and 999,999.99. "
         "Please correct the fee in the session and prepare again:\r\n\r\n"
         "2024-03-01 10:00  Anna Berg  -50.00\r\n"
         "2024-03-02 9:00  Ben Cole  90,000,000,000,000,000.00"},
        {"DE", 1,
         "Diese Sitzungen wurden nicht abgerechnet: ihre Gebühr liegt nicht zwischen 0,00 und "
         "999.999,99. Bitte die Gebühr in der Sitzung korrigieren und erneut „Rechnungen "
         "generieren“ wählen:\r\n\r\n"
         "2024-03-01 10:00  Anna Berg  -50,00\r\n"
         "2024-03-02 9:00  Ben Cole  90.000.000.000.000.000,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The second argument picks the separators: under DE the thousands use "." and the
        // decimals ",".
        UseLanguage(c.language, c.separator);
        desktop->boxes.clear();
        // On the second language pass the first pass's invoices exist. That adds the overwrite
        // question, so the warning is the last of two boxes.
        const bool earlier = CountRows(QStringLiteral("TempInvoiceHeaders")) > 0;
        if (earlier)
            desktop->answers = {Platform::Answer::Yes}; // over the earlier preparation
        ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Prepared);
        ASSERT_EQ(desktop->boxes.size(), earlier ? 2u : 1u);
        EXPECT_EQ(desktop->boxes.back().text, c.text);
        EXPECT_EQ(desktop->boxes.back().icon, Platform::Icon::Warning);
        // Only the fees within their bounds are billed, a session's other client's too.
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(FeeCents, ' ') from (select "
                                                "FeeCents from TempInvoiceDetails order by ID)")),
                  QStringLiteral("8000 99999999 0"));
        // The 03-01 session and Ben's share are left out, so the first invoice is Carl's share of
        // the shared session.
        EXPECT_EQ(Line(1, "SessionID").toLongLong(), shared);
        EXPECT_EQ(Header(1, "ClientID").toLongLong(), carl);
    }
}

TEST_F(PreparationTest, WhenEveryFeeIsOutsideItsBoundsOnlyTheLeftOutSessionsAreNamed)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    // MaxFeeCents + 1 is listed as 1,000,000.00. With nothing billable, the listing is the only
    // box: no separate "No sessions found" box is shown.
    AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, Lib::MaxFeeCents + 1}});
    OpenInvoicing();
    EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
              PrepareResult::NothingFound);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.endsWith(QStringLiteral("2024-03-01 10:00  Anna Berg  "
                                                               "1,000,000.00")))
        << desktop->boxes[0].text.toStdString();
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 0);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 0);
}

TEST_F(PreparationTest, DecliningTheQuestionKeepsTheEarlierPreparation)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    AddSession(QStringLiteral("2024-03-10"), 600, 660, {{anna, 8000}});
    OpenInvoicing();
    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Prepared);
    // The edit marks the earlier preparation, so a Snapshot would reveal it being replaced.
    ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Comment = 'edited'"));
    const QString before = Snapshot();

    // No declines the overwrite question. The result is Stopped, and the edited rows stay as they
    // were.
    desktop->answers.push_back(Platform::Answer::No);
    EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Stopped);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
    EXPECT_TRUE(desktop->boxes[0].text.contains(QStringLiteral("overwritten")));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PreparationTest, AFailedLookAtEarlierInvoicesStopsBeforeClearingThem)
{
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    AddSession(QStringLiteral("2024-03-10"), 600, 660, {{anna, 8000}});
    OpenInvoicing();
    ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Prepared);
    // Renaming ID makes the look at the earlier invoices fail. It must stop before the overwrite
    // question and before anything is cleared.
    ExecTestSQL(QStringLiteral("alter table TempInvoiceHeaders rename column ID to Gone"));
    const QString headers =
        QueryTestValue(QStringLiteral("select count(*) from TempInvoiceHeaders"));

    EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-10"), invoicing.currencyId),
              PrepareResult::Stopped);
    for (const auto& box : desktop->boxes)
        EXPECT_NE(box.buttons, Platform::Buttons::YesNo) << "asked although the look failed";
    EXPECT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from TempInvoiceHeaders")), headers);
    // The single earlier line survives, so the details were not cleared either.
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 1);
}

TEST_F(PreparationTest, AFailureAtAnyStepLeavesTheDatabaseAsItWas)
{
    struct Step {
        const char* name;
        std::function<void()> inject;
    };
    // Each entry makes one step of the preparation fail. The first four inject a failure before an
    // insert or delete on a table; the last two rename a column the client or the session query
    // reads.
    const Step steps[] = {
        {"header insert",
         [] { FailOn(QStringLiteral("before insert"), QStringLiteral("TempInvoiceHeaders")); }},
        {"line insert",
         [] { FailOn(QStringLiteral("before insert"), QStringLiteral("TempInvoiceDetails")); }},
        {"clearing the lines",
         [] { FailOn(QStringLiteral("before delete"), QStringLiteral("TempInvoiceDetails")); }},
        {"clearing the headers",
         [] { FailOn(QStringLiteral("before delete"), QStringLiteral("TempInvoiceHeaders")); }},
        {"client query",
         [] {
             ExecTestSQL(QStringLiteral("alter table Clients rename column BillToRef to Gone"));
         }},
        {"session query",
         [] {
             ExecTestSQL(QStringLiteral("alter table Sessions rename column InvoiceDate to Gone"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A fresh database for each step, so one step's injected failure cannot leak into the
        // next.
        TearDown();
        SetUp();
        const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        const int64_t ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}});
        OpenInvoicing();
        ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-01"), invoicing.currencyId),
                  PrepareResult::Prepared);
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Comment = 'edited'"));
        // Added after the first preparation, so a second preparation would insert new headers and
        // lines, and clear the old ones, before the failure rolls it back.
        AddSession(QStringLiteral("2024-03-02"), 600, 660, {{anna, 8000}, {ben, 5000}});
        step.inject();
        // Taken after the injection, so the change the injection made is part of the expected
        // state.
        const QString before = Snapshot();
        desktop->boxes.clear();

        desktop->answers.push_back(Platform::Answer::Yes);
        EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Stopped);
        EXPECT_EQ(Snapshot(), before);
        // Two boxes at least: the overwrite question and the failure's report.
        EXPECT_GE(desktop->boxes.size(), 2u) << "the failure was not reported";
    }
}

// The preparation reads the sessions before it writes: a second copy of the program may bill a
// share it read in between, or store an invoice, or save or delete a session. Then nothing is
// stored, the prepared invoices stay as the other copy left them, and the box says so in plain
// words, never a fault's; the next preparation prepares what is open then, as it is then.
TEST_F(PreparationTest, WhatChangedBetweenTheReadAndTheWriteStoresNothingAndIsToldPlainly)
{
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        std::function<QString()> next; // the lines of the next preparation: session and fee
    };
    // Anna's share of the first session was printed alone (invoice 1); the others wait.
    const Case cases[] = {
        {"a share read as open printed", [this] { PrintedElsewhere(2, ben, first); },
         [this] { return QStringLiteral("%1:7000").arg(second); }},
        {"a share printed by a program that records no share's number",
         [this] { PrintedElsewhere(2, ben, first, false); },
         [this] { return QStringLiteral("%1:7000").arg(second); }},
        {"a session read deleted",
         [this] {
             // The second session is deleted together with its client rows. The next preparation
             // then bills only Ben's 5000 of the first session.
             ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID = %1; delete "
                                        "from Sessions where ID = %1")
                             .arg(second));
         },
         [this] { return QStringLiteral("%1:5000").arg(first); }},
        // As the session form saves it: its clients written anew.
        {"a session read saved with another fee",
         [this] {
             ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID = %1; insert "
                                        "into SessionClients (SessionID, ClientID, FeeCents) "
                                        "values (%1, %2, 7500)")
                             .arg(second)
                             .arg(anna));
         },
         [this] { return QStringLiteral("%1:5000,%2:7500").arg(first).arg(second); }},
    };
    // The warning every case expects, given after the overwrite question.
    const QString told =
        QStringLiteral("This copy prepared nothing: a second copy of this program running at the "
                       "same time (at another workstation, perhaps) printed invoices or changed "
                       "sessions meanwhile. This preparation has stored nothing and replaced no "
                       "prepared invoice.\r\n\r\nPlease prepare the invoices again.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
        first = AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}, {ben, 5000}});
        second = AddSession(QStringLiteral("2024-03-02"), 600, 660, {{anna, 7000}});
        OpenInvoicing();
        // Anna's share of the first session counts as printed as invoice 1 before any preparation.
        // That leaves Ben's 5000 and Anna's 7000 open.
        PrintedElsewhere(1, anna, first);
        ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Prepared);
        // The prepared invoices are edited, so the Snapshot shows whether this preparation
        // replaced them.
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Comment = 'edited'"));
        QString left;
        // Runs the other copy's change just before this preparation begins its write, that is
        // after it read the sessions. `left` holds the state with that change but without this
        // preparation's writes, and must be what remains.
        const TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"),
                                                 [&] {
                                                     c.meanwhile();
                                                     left = Snapshot();
                                                 });
        desktop->boxes.clear();
        desktop->answers.push_back(Platform::Answer::Yes);

        EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::ChangedMeanwhile);
        EXPECT_TRUE(write.Looked());
        EXPECT_EQ(Snapshot(), left);
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[1].text, told);

        // Once the change is in place, a new preparation bills what is open then. The lines are
        // compared as SessionID:FeeCents in ID order.
        desktop->answers.push_back(Platform::Answer::Yes);
        EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Prepared);
        EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(SessionID || ':' || "
                                                "FeeCents) from (select * from "
                                                "TempInvoiceDetails order by ID)")),
                  c.next());
    }
}

// A second copy of the program keeps the file past the busy timeout: writing, so the
// preparation cannot begin its own write (nor mend a share's number before it reads), or
// reading, so it cannot commit. That is no fault of the file: nothing is stored, the earlier
// prepared invoices stay, the box says so in plain words; once the file is free the preparation
// stores.
TEST_F(PreparationTest, AFileKeptBusyStoresNothingAndSaysSoInPlainWords)
{
    const struct {
        const char* what;
        const char* held; // the other copy's transaction
        // When true, InvoiceNumber 7 is put on the waiting share; a look clears it, and that
        // clearing is itself a write.
        bool numbered;    // the waiting session's share holds a number, which a look clears
    } cases[] = {
        {"writing", "begin immediate", false},
        {"writing, a share's number to be mended", "begin immediate", true},
        {"reading", "begin; select count(*) from Sessions", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 8000}});
        OpenInvoicing();
        ASSERT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-01"), invoicing.currencyId),
                  PrepareResult::Prepared);
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Comment = 'edited'"));
        // Added after the first preparation and before the lock. The final preparation must
        // therefore produce two headers, the first session's and this one's.
        const int64_t waiting = AddSession(QStringLiteral("2024-03-02"), 600, 660, {{anna, 7000}});
        if (c.numbered)
            ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = 7 where "
                                       "SessionID = %1")
                            .arg(waiting));
        // Includes the InvoiceNumber 7 where set, so an equal Snapshot afterwards shows the number
        // was not cleared while the file was busy.
        const QString before = Snapshot();
        desktop->boxes.clear();
        // A 50 ms timeout makes the held lock fail the preparation quickly instead of waiting.
        DBLib::SetBusyTimeout(50);
        {
            // Another connection holds the transaction only until this block ends, so the later
            // preparation finds the file free.
            TestSupport::HeldTransaction other(databaseFile, c.held);
            ASSERT_TRUE(other.IsHeld());
            desktop->answers.push_back(Platform::Answer::Yes);
            EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                      PrepareResult::Stopped);
        }
        // Restores a long timeout before the checks and the retry.
        DBLib::SetBusyTimeout(20000);
        EXPECT_EQ(Snapshot(), before);
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[1].text,
                  QStringLiteral("Nothing was prepared: a second copy of this program running at "
                                 "the same time (at another workstation, perhaps), or another "
                                 "program, kept the database busy for too long. This preparation "
                                 "has stored nothing and replaced no prepared invoice.\r\n\r\n"
                                 "Please prepare the invoices again in a moment."));

        // With the lock gone, the same preparation stores, after a queued Yes over the earlier
        // invoices.
        desktop->answers.push_back(Platform::Answer::Yes);
        EXPECT_EQ(PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
                  PrepareResult::Prepared);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 2);
    }
}

} // namespace
} // namespace InvoicingTests
