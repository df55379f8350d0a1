// Prepared invoices waiting while sessions change: printing stores an invoice only for a session
// as it is. The session form keeps what a prepared invoice bills, archiving keeps such sessions
// in the file, and a print finds the sessions changed behind the program's back and stores
// nothing.
#include "prepared_sessions_fixture.h"

#include "maintenance/archive_sessions.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTextEdit>

#include <functional>
#include <string>

namespace MainWindowTesting {
namespace {

// Every change of what the invoice bills is refused in the session form, and the print then
// bills the session as it is; notes change as ever.
TEST_F(PreparedSessionsTest, TheSessionFormKeepsWhatAPreparedInvoiceBills)
{
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"date", [this] { Find<QDateEdit>("SessionDatePicker")->setDate(QDate(2024, 3, 4)); }},
        {"duration",
         [this] {
             auto* duration = Find<QComboBox>("DurationCombo");
             duration->setCurrentIndex(duration->findText(" 60"));
         }},
        {"type",
         [this] {
             auto* types = Find<QComboBox>("SessionTypeCombo");
             types->setCurrentIndex(types->findData(QVariant::fromValue(couple)));
         }},
        {"client swapped",
         [this] {
             SelectRow(Find<QTreeWidget>("ClientGrid"), 0);
             desktop->answers = {Platform::Answer::Yes};
             Main::RemoveClientFromSession();
             Pick(true, "Ben");
         }},
        {"client added", [this] { Pick(true, "Ben"); }},
        {"fee",
         [this] {
             SelectRow(Find<QTreeWidget>("ClientGrid"), 0);
             desktop->inputAnswers = {{true, QStringLiteral("95.00")}};
             Main::ChangeClientFee();
         }},
    };
    OpenMainWindow();
    Prepare();
    const QString date = Stored("Date"), end = Stored("EndMinutes"), clients = StoredClients();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        desktop->boxes.clear();
        Click("EditButton");
        ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
        change.make();
        Click("SaveButton");
        EXPECT_TRUE(Told("Main", "SessionOnPreparedInvoice"));
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        EXPECT_EQ(Stored("Date"), date);
        EXPECT_EQ(Stored("EndMinutes"), end);
        EXPECT_EQ(Stored("SessionTypeID"), QString::number(type));
        EXPECT_EQ(StoredClients(), clients);
        desktop->answers.clear();
        Main::CancelEdit();
    }

    // The notes, which no invoice shows, are saved.
    desktop->boxes.clear();
    Click("EditButton");
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, " and more");
    Click("SaveButton");
    EXPECT_FALSE(Told("Main", "SessionOnPreparedInvoice"));
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);

    Print();
    EXPECT_EQ(CountRows("InvoiceHeaders"), 1);
    const QString invoice = PrintedInvoice();
    EXPECT_TRUE(invoice.contains("2024-03-01")) << invoice.toStdString();
    EXPECT_TRUE(invoice.contains("90.00")) << invoice.toStdString();
    // Printed, the session is free of the prepared invoice and locked as invoiced.
    EXPECT_EQ(CountRows("TempInvoiceDetails"), 0);
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-15");
}

TEST_F(PreparedSessionsTest, ADeleteInTheMainWindowIsRefusedAndThePrintBillsTheSession)
{
    OpenMainWindow();
    Prepare();
    desktop->answers = {Platform::Answer::Yes};
    Click("DeleteButton");
    EXPECT_TRUE(Told("Main", "SessionOnPreparedInvoice"));
    EXPECT_EQ(CountRows("Sessions"), 1);
    EXPECT_EQ(Main::Sessions().size(), 1u);

    Print();
    EXPECT_EQ(CountRows("InvoiceDetails"), 1);
    EXPECT_EQ(QueryTestValue("select SessionID from InvoiceDetails"), QString::number(session));
}

// The archive leaves out the sessions that prepared invoices bill; the others go.
TEST_F(PreparedSessionsTest, ArchivingKeepsTheSessionsOfPreparedInvoicesInTheFile)
{
    desktop->clock = QDateTime(QDate(2025, 6, 15), QTime(10, 0));
    const int64_t unprepared = Seed::Session("2024-03-02", 10 * 60, 11 * 60, type)
                                   .Client(ben, 8000)
                                   .Therapist(tom)
                                   .Invoiced("2024-03-31")
                                   .Add();
    OpenMainWindow();
    Prepare();
    TestSupport::WindowDriver archiving{desktop};
    ArchiveFromTheMenu(archiving);
    EXPECT_TRUE(Told("Archiving", "KeptOnPreparedInvoices"));
    EXPECT_EQ(archiving.Status(0), " Archiving completed successfully");
    EXPECT_EQ(CountRows("Sessions"), 1);
    EXPECT_EQ(QueryTestValue("select ID from Sessions"), QString::number(session));
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select count(*) from Sessions where ID = %1").arg(unprepared)),
              "0");

    Print();
    EXPECT_EQ(CountRows("InvoiceDetails"), 1);
    EXPECT_EQ(QueryTestValue("select SessionID from InvoiceDetails"), QString::number(session));
}

// Prepared after the archive was loaded: the deletion, in its own transaction, deletes nothing.
TEST_F(PreparedSessionsTest, AnArchiveOfASessionPreparedSinceDeletesNothing)
{
    Archiving::Archive archive;
    ASSERT_EQ(Archiving::LoadRecords(QDate(2024, 3, 2), archive), 1);
    ASSERT_EQ(Archiving::CountNotWhollyInvoiced(archive, QDate(2024, 3, 2)), 0);
    OpenMainWindow();
    Prepare();
    EXPECT_EQ(Archiving::DeleteArchivedSessions(archive), Archiving::Deletion::NothingDeleted);
    EXPECT_TRUE(Told("Archiving", "NowOnPreparedInvoices"));
    EXPECT_EQ(CountRows("Sessions"), 1);
    EXPECT_EQ(CountRows("SessionClients"), 1);
}

// What changed behind the program's back (another instance, an older version) is found by the
// print inside its transaction: nothing is stored, the prepared invoices stay, and the box names
// the sessions.
TEST_F(PreparedSessionsTest, APrintOverSessionsChangedElsewhereStoresNothingAndNamesThem)
{
    const struct {
        const char* what;
        QString sql;
    } cases[] = {
        {"deleted", QStringLiteral("delete from SessionClients; delete from SessionTherapists; "
                                   "delete from Sessions")},
        {"client swapped", QStringLiteral("update SessionClients set ClientID = %1").arg(ben)},
        {"invoiced", QStringLiteral("update Sessions set InvoiceDate = '2024-03-10'")},
    };
    OpenMainWindow();
    for (const auto& change : cases) {
        SCOPED_TRACE(change.what);
        ExecTestSQL("delete from TempInvoiceDetails; delete from TempInvoiceHeaders; delete from "
                    "SessionClients; delete from SessionTherapists; delete from Sessions");
        session = Seed::Session("2024-03-01", 10 * 60, 10 * 60 + 50, type)
                      .Client(anna, 9000)
                      .Therapist(tom)
                      .Add();
        Prepare();
        ExecTestSQL(change.sql);
        desktop->boxes.clear();
        Print();
        EXPECT_TRUE(Told("Invoicing", "SessionsChangedC"));
        EXPECT_TRUE(desktop->boxes.back().text.contains("2024-03-01, Anna Berg"))
            << desktop->boxes.back().text.toStdString();
        EXPECT_FALSE(Told("Invoicing", "InvoicingFinished"));
        EXPECT_EQ(CountRows("InvoiceHeaders"), 0);
        EXPECT_EQ(CountRows("TempInvoiceHeaders"), 1);
        EXPECT_EQ(QDir(folder).entryList({"*.PDF"}, QDir::Files).size(), 0);
        Invoicing::CloseForm();
        Process();
    }
}

// The box names the people whose sessions changed as the practice's wording does, in either
// language.
TEST_F(PreparedSessionsTest, TheBoxOverSessionsChangedElsewhereNamesPeopleInThePracticesWording)
{
    const struct {
        const char* language;
        int64_t clientNaming; // the clients' wording or the patients'
        const char* told;
    } cases[] = {
        {"EN", 1,
         "Nothing was printed: these prepared invoices bill sessions that were deleted, archived, "
         "invoiced or given other clients since the invoices were prepared:\r\n\r\n"
         "2024-03-01, Anna Berg\r\n\r\nPlease prepare the invoices again."},
        {"EN", 0,
         "Nothing was printed: these prepared invoices bill sessions that were deleted, archived, "
         "invoiced or given other patients since the invoices were prepared:\r\n\r\n"
         "2024-03-01, Anna Berg\r\n\r\nPlease prepare the invoices again."},
        {"DE", 1,
         "Es wurde nichts gedruckt: Diese vorbereiteten Rechnungen rechnen Sitzungen ab, die seit "
         "der Vorbereitung gelöscht, archiviert, abgerechnet oder anderen Klienten zugeordnet "
         "wurden:\r\n\r\n2024-03-01, Anna Berg\r\n\r\nBitte generieren Sie die Rechnungen "
         "neu."},
        {"DE", 0,
         "Es wurde nichts gedruckt: Diese vorbereiteten Rechnungen rechnen Sitzungen ab, die seit "
         "der Vorbereitung gelöscht, archiviert, abgerechnet oder anderen Patienten zugeordnet "
         "wurden:\r\n\r\n2024-03-01, Anna Berg\r\n\r\nBitte generieren Sie die Rechnungen "
         "neu."},
    };
    Seed::Lookup("CUR", "EUR").Language("DE").Add(); // the German program's currency
    OpenMainWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clientNaming != 0 ? " clients" : " patients"));
        settings.Language = QLatin1String(c.language);
        settings.UseClientNaming = c.clientNaming;
        Languages::LoadLanguage();
        ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails; delete from "
                                   "TempInvoiceHeaders; update SessionClients set ClientID = %1")
                        .arg(anna));
        Prepare();
        ExecTestSQL(QStringLiteral("update SessionClients set ClientID = %1").arg(ben));
        desktop->boxes.clear();
        Print();
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes.front().text, QString::fromUtf8(c.told));
        EXPECT_EQ(CountRows("InvoiceHeaders"), 0);
        Invoicing::CloseForm();
        Process();
    }
}

// A session of two clients whose invoices are printed on two days: the second print finds the
// session marked by the first and still bills its own client.
TEST_F(PreparedSessionsTest, TheSecondClientOfASessionIsStillBilledAfterTheFirstIsPrinted)
{
    ExecTestSQL(QStringLiteral("insert into SessionClients (SessionID, ClientID, FeeCents) values "
                               "(%1, %2, 8000)")
                    .arg(session)
                    .arg(ben));
    OpenMainWindow();
    Prepare();
    ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Date = '2024-03-16' where ClientID "
                               "= %1")
                    .arg(ben));
    Print();
    EXPECT_EQ(CountRows("InvoiceHeaders"), 1);
    desktop->clock = QDateTime(QDate(2024, 3, 16), QTime(10, 0));
    invoicing.SetDate("PrintDate", QDate(2024, 3, 16));
    desktop->boxes.clear();
    Print();
    EXPECT_FALSE(Told("Invoicing", "SessionsChangedC"));
    EXPECT_EQ(CountRows("InvoiceHeaders"), 2);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select ClientID from InvoiceHeaders where "
                                            "InvoiceNumber = 2")),
              QString::number(ben));
}

} // namespace
} // namespace MainWindowTesting
