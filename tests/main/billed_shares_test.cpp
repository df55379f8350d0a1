// A session of several clients is billed share by share: a share left out of a print stays
// billable for the next preparation, a share printed is never billed again, and the reset of a
// session's invoice date makes every share billable again.
#include "prepared_sessions_fixture.h"

#include "foundation/billed_shares.h"
#include "foundation/unwritten_invoices.h"
#include "maintenance/form_database.h"
#include "support/before_statement.h"
#include "support/file_bytes.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <sqlite3.h>

#include <functional>
#include <string>

namespace MainWindowTesting {
namespace {

class BilledSharesTest : public PreparedSessionsTest {
protected:
    void SetUp() override
    {
        PreparedSessionsTest::SetUp();
        AddToSession(ben, 16000);
    }

    void AddToSession(int64_t client, int64_t feeCents)
    {
        ExecTestSQL(QStringLiteral("insert into SessionClients (SessionID, ClientID, FeeCents) "
                                   "values (%1, %2, %3)")
                        .arg(session)
                        .arg(client)
                        .arg(feeCents));
    }
    // Prepares every session up to the day on the clock and leaves the review open.
    void PrepareForReview()
    {
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
        invoicing.SetDate("PrepareDate", Platform::Today());
        invoicing.Click("PrepareButton");
        ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    }
    void SelectInvoiceOf(const QString& client)
    {
        auto* headers = review.Find<QTreeWidget>("HeaderList");
        const QList<QTreeWidgetItem*> rows = headers->findItems(client, Qt::MatchExactly, 1);
        ASSERT_EQ(rows.size(), 1) << client.toStdString();
        headers->setCurrentItem(rows.front());
    }
    void CloseReview()
    {
        PrepareInvoices::CloseForm();
        Process();
    }
    void PrintUpTo(const QDate& day)
    {
        invoicing.SetDate("PrintDate", day);
        Print();
    }
    void DateInvoiceOf(int64_t client, const char* date)
    {
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Date = '%1' where ClientID = %2")
                        .arg(QLatin1String(date))
                        .arg(client));
    }
    void MoveClockTo(const QDate& day) { desktop->clock = QDateTime(day, QTime(10, 0)); }
    // How many stored invoices bill the client's share of the session.
    int Invoices(int64_t client) const
    {
        return QueryTestValue(QStringLiteral("select count(*) from InvoiceDetails d join "
                                             "InvoiceHeaders h on (h.InvoiceNumber = "
                                             "d.InvoiceNumber) where d.SessionID = %1 and "
                                             "h.ClientID = %2")
                                  .arg(session)
                                  .arg(client))
            .toInt();
    }
    // The invoice the file records as billing the client's share, empty while it has none.
    QString ShareInvoice(int64_t client) const
    {
        return QueryTestValue(QStringLiteral("select ifnull(InvoiceNumber, '') from "
                                             "SessionClients where SessionID = %1 and ClientID "
                                             "= %2")
                                  .arg(session)
                                  .arg(client));
    }
    void SetShareNumber(int64_t client, const char* number)
    {
        ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = %1 where "
                                   "SessionID = %2 and ClientID = %3")
                        .arg(QLatin1String(number))
                        .arg(session)
                        .arg(client));
    }
    QString PreparedClients() const
    {
        return QueryTestValue("select group_concat(ClientID) from (select ClientID from "
                              "TempInvoiceHeaders order by ClientID)");
    }
    QString InvoiceText(int64_t number) const
    {
        return TestSupport::CheckedPdfText(folder + QStringLiteral("/Invoice_%1.PDF").arg(number));
    }
    // A preparation that finds nothing left to bill.
    void ExpectNothingLeftToBill()
    {
        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::Yes};
        invoicing.Click("PrepareButton");
        EXPECT_TRUE(Told("Invoicing", "NoSessionsFound"));
        EXPECT_EQ(CountRows("TempInvoiceHeaders"), 0);
    }

    // The reset of the session's invoice date: a right double click on its row in the list
    // view, the question answered.
    void ResetFromTheList(Platform::Answer answer)
    {
        Process();
        SelectListRow(0);
        desktop->answers = {answer};
        QTreeView* list = Main::Ui().SessionList;
        const QRect row = list->visualRect(Main::Ui().SessionModel->index(0, 0));
        QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, row.center());
    }
    // Anna's share printed (as the invoice of that number), Ben's left out of the print.
    void PrintAnnaAlone(const char* number = "1")
    {
        PrepareForReview();
        SelectInvoiceOf(QStringLiteral("Ben Cole"));
        review.Answer(Platform::Answer::Yes);
        review.Click("DeleteHeaderButton");
        CloseReview();
        Print();
        ASSERT_EQ(ShareInvoice(anna), number);
        ASSERT_EQ(ShareInvoice(ben), "");
    }
    // The client's share printed by a program that writes no share's number: the invoice and
    // its line are stored, the session marked invoiced.
    void PrintedElsewhere(int64_t number, int64_t client)
    {
        Seed::Invoice(number, client)
            .Detail(session, QStringLiteral("2024-03-01"), type, QStringLiteral("Individual"), 50,
                    16000)
            .Add();
        ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '2024-03-20' where ID = %1")
                        .arg(session));
    }

    // After a reset, each share billed a second time, Anna's by invoice 3 and Ben's by 4, and
    // nothing left.
    void ExpectEachBilledAgainBy3And4()
    {
        EXPECT_EQ(Invoices(anna), 2);
        EXPECT_EQ(Invoices(ben), 2);
        EXPECT_EQ(ShareInvoice(anna), "3");
        EXPECT_EQ(ShareInvoice(ben), "4");
        ExpectNothingLeftToBill();
    }

    // Maintain > Database > Check DB, its boxes left in desktop->boxes: the status it shows.
    QString CheckDB()
    {
        // The main window's menu refuses while another window is open.
        invoicing.Close();
        Process();
        desktop->boxes.clear();
        Main::Ui().menuItems.at(Windows::Database)->trigger();
        TestSupport::WindowDriver database{desktop};
        if (database.AttachWindow(Windows::Database) == nullptr)
            return QStringLiteral("no database window");
        database.Click("CheckDBButton");
        const QString status = database.Status(0);
        database.Close();
        Process();
        return status;
    }

    TestSupport::WindowDriver review{desktop};
    TestSupport::WindowDriver editor{desktop};
};

// Road one: the second client's invoice is deleted in the review and the first printed. The
// session is invoiced, yet the next preparation bills the second client, once.
TEST_F(BilledSharesTest, AShareDeletedFromTheReviewIsBilledByTheNextPreparation)
{
    OpenMainWindow();
    PrepareForReview();
    SelectInvoiceOf(QStringLiteral("Ben Cole"));
    review.Answer(Platform::Answer::Yes);
    review.Click("DeleteHeaderButton");
    CloseReview();
    Print();
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 0);
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-15");
    EXPECT_EQ(ShareInvoice(anna), "1");
    EXPECT_EQ(ShareInvoice(ben), "");

    desktop->boxes.clear();
    Prepare();
    EXPECT_FALSE(Told("Invoicing", "NoSessionsFound"));
    EXPECT_EQ(PreparedClients(), QString::number(ben));
    EXPECT_EQ(QueryTestValue("select FeeCents from TempInvoiceDetails"), "16000");
    EXPECT_EQ(QueryTestValue("select MultipleClients from TempInvoiceHeaders"), "1");
    Print();
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(ShareInvoice(ben), "2");
    const QString invoice = InvoiceText(2);
    EXPECT_TRUE(invoice.contains("Ben")) << invoice.toStdString();
    EXPECT_TRUE(invoice.contains("160.00")) << invoice.toStdString();
    ExpectNothingLeftToBill();
}

// Road two: the first client's invoice is dated earlier in the header editor and printed up to
// that day; preparing again, confirmed, gives up the waiting invoice and prepares it anew.
TEST_F(BilledSharesTest, AShareStillWaitingWhenPreparedAgainIsPreparedAnew)
{
    OpenMainWindow();
    PrepareForReview();
    SelectInvoiceOf(QStringLiteral("Anna Berg"));
    review.Click("ModifyHeaderButton");
    ASSERT_NE(editor.AttachTopLevel(QStringLiteral("HeaderEditorWindow")), nullptr);
    editor.Find<QDateEdit>("InvoiceDate")->setDate(QDate(2024, 3, 14));
    editor.Click("SaveButton");
    CloseReview();
    PrintUpTo(QDate(2024, 3, 14));
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(PreparedClients(), QString::number(ben));

    desktop->answers = {Platform::Answer::Yes};
    Prepare();
    EXPECT_TRUE(Told("Invoicing", "PrePrepWarning"));
    EXPECT_EQ(PreparedClients(), QString::number(ben));
    PrintUpTo(QDate(2024, 3, 15));
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 1);
    ExpectNothingLeftToBill();
}

// Road three: both printed, the session's invoice date reset from the session list, prepared
// again and printed on two days. The second print bills its client again, as the reset asked.
TEST_F(BilledSharesTest, AfterTheResetEveryShareIsBilledAgainOnWhateverDay)
{
    OpenMainWindow();
    Prepare();
    Print();
    ASSERT_EQ(Invoices(anna), 1);
    ASSERT_EQ(Invoices(ben), 1);

    ResetFromTheList(Platform::Answer::Yes);
    EXPECT_TRUE(Told("Main", "InvoiceDateCleared"));
    EXPECT_EQ(Stored("InvoiceDate"), "");
    EXPECT_EQ(ShareInvoice(anna), "");
    EXPECT_EQ(ShareInvoice(ben), "");

    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(anna).arg(ben));
    DateInvoiceOf(ben, "2024-03-16");
    PrintUpTo(QDate(2024, 3, 15));
    MoveClockTo(QDate(2024, 3, 16));
    desktop->boxes.clear();
    PrintUpTo(QDate(2024, 3, 16));
    EXPECT_FALSE(Told("Invoicing", "SessionsChangedC"));
    ExpectEachBilledAgainBy3And4();
}

// Three clients printed on three days, preparing again between them: each is billed once.
TEST_F(BilledSharesTest, ThreeClientsPrintedOnThreeDaysAreEachBilledOnce)
{
    const int64_t carl = Seed::Client("Carl", "Dorn")
                             .Address("3 Oak Road", "Halifax", "NS", "B3K 1A1")
                             .Country(Seed::Lookup("COU", "Nova Land").Add())
                             .Add();
    AddToSession(carl, 7500);
    OpenMainWindow();
    Prepare();
    DateInvoiceOf(ben, "2024-03-16");
    DateInvoiceOf(carl, "2024-03-17");
    PrintUpTo(QDate(2024, 3, 15));

    MoveClockTo(QDate(2024, 3, 16));
    desktop->answers = {Platform::Answer::Yes};
    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(ben).arg(carl));
    DateInvoiceOf(carl, "2024-03-17");
    PrintUpTo(QDate(2024, 3, 16));

    MoveClockTo(QDate(2024, 3, 17));
    PrintUpTo(QDate(2024, 3, 17));
    EXPECT_FALSE(Told("Invoicing", "SessionsChangedC"));
    for (const int64_t client : {anna, ben, carl})
        EXPECT_EQ(Invoices(client), 1) << client;
    EXPECT_EQ(ShareInvoice(anna), "1");
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(ShareInvoice(carl), "3");
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-17");
    ExpectNothingLeftToBill();
}

// A program that writes no share's number printed the open share: this one takes that
// invoice's number for it, at the next preparation or inside the print of a line prepared
// before, and never bills it again.
TEST_F(BilledSharesTest, AShareAnotherProgramPrintedIsNotBilledAgain)
{
    OpenMainWindow();
    PrintAnnaAlone();
    PrintedElsewhere(2, ben);
    ExpectNothingLeftToBill();
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(Invoices(ben), 1);
}

TEST_F(BilledSharesTest, AShareAnotherProgramPrintedAfterItWasPreparedIsNotPrinted)
{
    OpenMainWindow();
    PrintAnnaAlone();
    Prepare();
    ASSERT_EQ(PreparedClients(), QString::number(ben));
    PrintedElsewhere(2, ben);
    desktop->boxes.clear();
    Print();
    EXPECT_TRUE(Told("Invoicing", "SessionsChangedC"));
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(QueryTestValue("select max(InvoiceNumber) from InvoiceHeaders"), "2");
    ExpectNothingLeftToBill();
    EXPECT_EQ(ShareInvoice(ben), "2");
}

// Such a program's reset clears the session's invoice date and leaves the shares' numbers:
// every share is billable again, as after this program's own reset.
TEST_F(BilledSharesTest, AResetThatLeavesTheNumbersMakesEveryShareBillable)
{
    OpenMainWindow();
    Prepare();
    Print();
    ASSERT_EQ(ShareInvoice(ben), "2");
    ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '' where ID = %1").arg(session));
    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(anna).arg(ben));
    Print();
    ExpectEachBilledAgainBy3And4();
}

// A number that names no stored invoice billing the share counts as none: the share is prepared
// and printed once.
TEST_F(BilledSharesTest, AShareWhoseNumberBillsNothingIsBilled)
{
    OpenMainWindow();
    PrintAnnaAlone();
    // Text, a number no invoice has, a negative one, and Anna's invoice, which bills not Ben.
    for (const char* damaged : {"'1x'", "99", "-1", "1"}) {
        SCOPED_TRACE(damaged);
        ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = %1 where "
                                   "SessionID = %2 and ClientID = %3")
                        .arg(QLatin1String(damaged))
                        .arg(session)
                        .arg(ben));
        desktop->answers = {Platform::Answer::Yes};
        Prepare();
        EXPECT_EQ(PreparedClients(), QString::number(ben));
    }
    Print();
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(ShareInvoice(anna), "1");
    ExpectNothingLeftToBill();
}

// A share billed by number whose number is damaged later (a number no invoice has, text, a
// negative one, the other client's invoice) is still billed by its stored invoice: it takes that
// invoice's number again and is never prepared a second time.
TEST_F(BilledSharesTest, ADamagedNumberOfABilledShareIsNotBilledAgain)
{
    OpenMainWindow();
    Prepare();
    Print();
    ASSERT_EQ(ShareInvoice(ben), "2");
    for (const char* damaged : {"99999", "'abc'", "-2", "1"}) {
        SCOPED_TRACE(damaged);
        SetShareNumber(ben, damaged);
        ExpectNothingLeftToBill();
        EXPECT_EQ(ShareInvoice(ben), "2");
        EXPECT_EQ(ShareInvoice(anna), "1");
    }
    EXPECT_EQ(Invoices(ben), 1);
}

// Both printed (Anna on 1, Ben on 2), the invoice date reset, then Anna's share alone printed
// again (3): Ben's share is open, and the invoice from before the reset never bills it, also
// where the file lost the mark of the invoices seen.
class ResetThenPartlyPrintedTest : public BilledSharesTest {
protected:
    void PrintBothResetPrintAnna()
    {
        OpenMainWindow();
        Prepare();
        Print();
        ASSERT_EQ(ShareInvoice(ben), "2");
        ResetFromTheList(Platform::Answer::Yes);
        ASSERT_EQ(Stored("InvoiceDate"), "");
        PrintAnnaAlone("3");
    }
    // The form calls the session partly invoiced, and the next preparation bills Ben, once.
    void ExpectBenOpenAndBilledOnce()
    {
        Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
        Main::DisplayRecord();
        Process();
        EXPECT_EQ(Find<QLineEdit>("InvoiceDateField")->text(), "2024-03-15 (partly)");
        desktop->boxes.clear();
        Prepare();
        EXPECT_EQ(PreparedClients(), QString::number(ben));
        EXPECT_EQ(ShareInvoice(ben), "");
        Print();
        EXPECT_EQ(ShareInvoice(ben), "4");
        EXPECT_EQ(Invoices(ben), 2);
        ExpectNothingLeftToBill();
    }
};

TEST_F(ResetThenPartlyPrintedTest, WithTheMarkKept)
{
    PrintBothResetPrintAnna();
    ExpectBenOpenAndBilledOnce();
}

// A settings save of an older version writes the rows it knows, and keeps only the record of
// unwritten PDFs.
TEST_F(ResetThenPartlyPrintedTest, AfterAnOlderVersionSavedTheSettings)
{
    PrintBothResetPrintAnna();
    ExecTestSQL(QStringLiteral("delete from Settings where KeyStr <> '%1'")
                    .arg(QLatin1String(UnwrittenInvoices::Key)));
    ExpectBenOpenAndBilledOnce();
}

// A backup restored from before this version, or the file's first start with it: no mark.
TEST_F(ResetThenPartlyPrintedTest, WithoutAMark)
{
    PrintBothResetPrintAnna();
    ExecTestSQL(QStringLiteral("delete from Settings where KeyStr = '%1'")
                    .arg(QLatin1String(BilledShares::SeenKey)));
    ExpectBenOpenAndBilledOnce();
}

// Ben's share, printed on invoice 2 before the reset, is not billed yet, as the reset's question
// said. The file cannot tell it from a share whose number was emptied: Check DB names it with
// both readings, apart from the damaged numbers and in a box that calls the file sound; a
// damaged number beside it still gets the words for damaged numbers. Then the next preparation
// does what the line says.
TEST_F(ResetThenPartlyPrintedTest, CheckDBTellsBothReadingsAndNoFault)
{
    PrintBothResetPrintAnna();
    struct Case {
        const char* language;
        QString status, information, warning, sound, earlier, benLine, damaged, annaLine;
    };
    const Case cases[] = {
        {"EN", " Integrity check returned: ok", "Information", "Warning", "The database is sound.",
         "These shares of partly invoiced sessions are not invoiced yet, though an earlier "
         "invoice has them:",
         "2024-03-01, Ben Cole - the session's invoice date was reset after invoice 2 was printed "
         "(then "
         "nothing needs doing), or the share's number was emptied: the next \"Prepare invoices\" "
         "bills it",
         "These shares of sessions hold an invoice number to which no stored invoice with that "
         "share belongs. Each line tells what happens to the share when invoices are next "
         "prepared:",
         "2024-03-01, Anna Berg: x - invoice 3 bills it"},
        {"DE", QString::fromUtf8(" Integritätscheck-Resultat: ok"), "Information", "Warnung",
         "Die Datenbank ist fehlerfrei.",
         "Diese Anteile an teilweise abgerechneten Sitzungen sind noch nicht abgerechnet, obwohl "
         "eine frühere Rechnung sie enthält:",
         "2024-03-01, Ben Cole – das Rechnungsdatum der Sitzung wurde zurückgesetzt, als "
         "Rechnung 2 schon gedruckt war (dann ist nichts zu tun), oder die Nummer des Anteils "
         "wurde geleert: wird beim nächsten "
         "„Rechnungen generieren“ abgerechnet",
         "Bei diesen Sitzungsanteilen ist eine Rechnungsnummer eingetragen, zu der keine "
         "gespeicherte Rechnung mit diesem Anteil gehört. Jede Zeile sagt, was beim nächsten "
         "Generieren von Rechnungen mit dem Anteil geschieht:",
         "2024-03-01, Anna Berg: x – steht auf Rechnung 3"},
    };
    const QString gap = QStringLiteral("\r\n\r\n");
    const auto inLanguage = [this](const char* language) {
        settings.Language = language;
        Languages::LoadLanguage();
    };
    for (const bool annaDamaged : {false, true}) {
        if (annaDamaged)
            SetShareNumber(anna, "'x'");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.language) + (annaDamaged ? ", Anna's damaged" : ""));
            inLanguage(c.language);
            EXPECT_EQ(CheckDB(), c.status);
            ASSERT_EQ(desktop->boxes.size(), 1u);
            const auto& box = desktop->boxes.front();
            if (annaDamaged) {
                EXPECT_EQ(box.icon, Platform::Icon::Warning);
                EXPECT_EQ(box.title, c.warning);
                EXPECT_EQ(box.text,
                          c.damaged + gap + c.annaLine + gap + c.earlier + gap + c.benLine);
            } else {
                EXPECT_EQ(box.icon, Platform::Icon::Information);
                EXPECT_EQ(box.title, c.information);
                EXPECT_EQ(box.text, c.sound + gap + c.earlier + gap + c.benLine);
            }
        }
    }
    inLanguage("EN");
    ExpectBenOpenAndBilledOnce();
    EXPECT_EQ(CheckDB(), cases[0].status);
    EXPECT_TRUE(desktop->boxes.empty());
}

// Whatever a share's number holds, the form, Check DB, archiving's question and the next
// preparation give one answer: what the form and the check call open, the count counts and the
// preparation takes; what they call billed, none of them bills again.
class OneAnswerTest;
struct OneAnswerCase {
    const char* name;
    std::function<void(OneAnswerTest&)> damage;
    QString invoiceDate;    // as the form shows it
    QStringList checkLines; // of Check DB's box, in English; none: no box
    bool countedOpen;       // by archiving's question as not wholly invoiced
    QString prepared;       // the clients the next preparation takes, by ID
};

class OneAnswerTest : public BilledSharesTest, public ::testing::WithParamInterface<OneAnswerCase> {
public:
    using BilledSharesTest::PrintAnnaAlone;
    using BilledSharesTest::PrintedElsewhere;
    using BilledSharesTest::SetShareNumber;
    int64_t Anna() const { return anna; }
    int64_t Ben() const { return ben; }

    // Both shares printed by this program: Anna's on 1, Ben's on 2.
    void PrintBoth()
    {
        Prepare();
        Print();
        ASSERT_EQ(ShareInvoice(ben), "2");
    }
    // An earlier session of Anna's, invoiced on the given number, which the mark has seen: a
    // number below it lies inside the stored invoices' numbers.
    void AnotherInvoicedSession(int64_t number)
    {
        const int64_t earlier = Seed::Session("2024-02-01", 600, 650, type)
                                    .Client(anna, 9000, number)
                                    .Therapist(tom)
                                    .Invoiced("2024-02-10")
                                    .Add();
        Seed::Invoice(number, anna)
            .Detail(earlier, QStringLiteral("2024-02-01"), type, QStringLiteral("Individual"), 50,
                    9000)
            .Add();
        SetMark(QString::number(number));
    }
    void SetMark(const QString& mark)
    {
        ExecTestSQL(QStringLiteral("update Settings set ValueStr = '%1' where KeyStr = '%2'")
                        .arg(mark, QLatin1String(BilledShares::SeenKey)));
    }
    void ResetTheSession() { ResetFromTheList(Platform::Answer::Yes); }

protected:
    // As the form shows the session, read again from the file.
    QString FormInvoiceDate()
    {
        Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
        Main::RefreshSessions();
        Main::DisplayRecord();
        Process();
        return Find<QLineEdit>("InvoiceDateField")->text();
    }
    // The lines of Check DB's box for shares, each intro as a tag ("[damaged]", "[sound]",
    // "[earlier]"); none without a box. A warning is told by the intro of damaged numbers only.
    QStringList CheckLines()
    {
        EXPECT_EQ(CheckDB(), QStringLiteral(" Integrity check returned: ok"));
        if (desktop->boxes.empty())
            return {};
        const auto intro = [](const char* key) {
            return Languages::Language("Database", key).section(QLatin1Char('%'), 0, 0).trimmed();
        };
        const std::pair<QString, QString> tags[] = {
            {intro("StrayShareNumbers"), QStringLiteral("[damaged]")},
            {intro("StraySharesSound"), QStringLiteral("[sound]")},
            {intro("StraySharesOnAnEarlierInvoice"), QStringLiteral("[earlier]")}};
        const auto& box = desktop->boxes.front();
        QStringList lines = box.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (QString& line : lines)
            for (const auto& [text, tag] : tags)
                if (line == text)
                    line = tag;
        EXPECT_EQ(box.icon == Platform::Icon::Warning, lines.contains(QStringLiteral("[damaged]")))
            << box.text.toStdString();
        return lines;
    }
    // Whether archiving's question, a year on, counts a session as not wholly invoiced.
    bool CountedOpenByArchiving()
    {
        // The main window's menu refuses while another window is open.
        invoicing.Close();
        Process();
        const QDateTime clock = desktop->clock;
        MoveClockTo(QDate(2025, 4, 1));
        TestSupport::WindowDriver archiving{desktop};
        Main::Ui().menuItems.at(Windows::Archiving)->trigger();
        if (archiving.AttachWindow(Windows::Archiving) == nullptr)
            return false;
        desktop->fileAnswers.push_back(TestSupport::MakeFolder("archive") + "/");
        archiving.Click("FolderButton");
        archiving.Type("FileField", "Old.PDF");
        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::No};
        archiving.Click("StartButton");
        archiving.Close();
        Process();
        desktop->clock = clock;
        // The count names the shares that no invoice bills only when there are some.
        const QString notWhole = Languages::Language("Archiving", "DeleteCountNotWholeC")
                                     .section(QLatin1Char('%'), 2, 2)
                                     .section(QLatin1Char('('), 0, 0)
                                     .mid(1);
        for (const auto& box : desktop->boxes)
            if (box.text.contains(notWhole))
                return true;
        return false;
    }
    QString PreparedByTheNextPreparation()
    {
        desktop->boxes.clear();
        Invoicing::OpenForm_Invoicing();
        if (invoicing.AttachWindow(Windows::Invoicing) == nullptr)
            return QStringLiteral("no invoicing window");
        invoicing.SetDate("PrepareDate", QDate(2024, 3, 15));
        invoicing.Click("PrepareButton");
        PrepareInvoices::CloseForm();
        Process();
        return PreparedClients();
    }
};

// Each reader meets the file as damaged: the looks before the count and the preparation mend
// it, so the file is put back as damaged after each, lest one's look hide the other's fault;
// Check DB comes last and, reading without writing, leaves the file as it found it.
TEST_P(OneAnswerTest, TheFormTheCheckTheCountAndThePreparationAgree)
{
    const OneAnswerCase& c = GetParam();
    OpenMainWindow();
    c.damage(*this);
    const QString prepared = QString(c.prepared)
                                 .replace(QStringLiteral("anna"), QString::number(anna))
                                 .replace(QStringLiteral("ben"), QString::number(ben));
    const QByteArray damaged = TestSupport::ReadBytes(databaseFile);
    EXPECT_EQ(FormInvoiceDate(), c.invoiceDate);
    EXPECT_EQ(CountedOpenByArchiving(), c.countedOpen);
    // The look before the count mended the numbers: the form tells the same.
    EXPECT_EQ(FormInvoiceDate(), c.invoiceDate);
    TestSupport::WriteBytes(databaseFile, damaged);
    EXPECT_EQ(PreparedByTheNextPreparation(), prepared);
    TestSupport::WriteBytes(databaseFile, damaged);
    EXPECT_EQ(CheckLines(), c.checkLines);
    EXPECT_TRUE(TestSupport::ReadBytes(databaseFile) == damaged);
}

const QString OpenLine = QStringLiteral("the next \"Prepare invoices\" bills it");

INSTANTIATE_TEST_SUITE_P(
    EveryDamage, OneAnswerTest,
    ::testing::Values(
        // Open shares whose number lies inside the stored invoices' numbers, held by no other.
        OneAnswerCase{"NotAWholeNumber",
                      [](OneAnswerTest& t) {
                          t.PrintAnnaAlone();
                          t.AnotherInvoicedSession(5);
                          t.SetShareNumber(t.Ben(), "2.5");
                      },
                      "2024-03-15 (partly)",
                      {"[damaged]", "2024-03-01, Ben Cole: 2.5 - no invoice bills it: " + OpenLine},
                      true,
                      "ben"},
        OneAnswerCase{"AnInvoiceDeletedByHand",
                      [](OneAnswerTest& t) {
                          t.PrintBoth();
                          t.AnotherInvoicedSession(5);
                          ExecTestSQL("delete from InvoiceDetails where InvoiceNumber = 2");
                          ExecTestSQL("delete from InvoiceHeaders where InvoiceNumber = 2");
                      },
                      "2024-03-15 (partly)",
                      {"[damaged]", "2024-03-01, Ben Cole: 2 - no invoice bills it: " + OpenLine},
                      true,
                      "ben"},
        // Another program printed both after the mark; Ben's number was damaged since. The
        // number his share takes does not keep Anna's from hers.
        OneAnswerCase{"BothPrintedElsewhereOneDamaged",
                      [](OneAnswerTest& t) {
                          t.PrintedElsewhere(1, t.Anna());
                          t.PrintedElsewhere(2, t.Ben());
                          t.SetShareNumber(t.Ben(), "'abc'");
                      },
                      "2024-03-20",
                      {"[damaged]", "2024-03-01, Ben Cole: abc - invoice 2 bills it"},
                      false,
                      ""},
        // A mark above every stored invoice counts as none.
        OneAnswerCase{"AMarkAboveEveryInvoice",
                      [](OneAnswerTest& t) {
                          t.PrintAnnaAlone();
                          t.PrintedElsewhere(2, t.Ben());
                          t.SetMark(QStringLiteral("99999"));
                      },
                      "2024-03-20",
                      {},
                      false,
                      ""},
        OneAnswerCase{"AMarkAboveTheLargestInvoice",
                      [](OneAnswerTest& t) {
                          t.PrintAnnaAlone();
                          t.PrintedElsewhere(2, t.Ben());
                          t.SetMark(QStringLiteral("3"));
                      },
                      "2024-03-20",
                      {},
                      false,
                      ""},
        // A reset session is billed whole again, whatever its numbers hold.
        OneAnswerCase{
            "ADamagedNumberOfAResetSession",
            [](OneAnswerTest& t) {
                t.PrintBoth();
                t.ResetTheSession();
                t.SetShareNumber(t.Ben(), "99999");
            },
            "",
            {"[damaged]", "2024-03-01, Ben Cole: 99999 - its session is not invoiced: " + OpenLine},
            false,
            "anna,ben"},
        // Two damaged shares: Anna's takes her invoice, so Ben's is open.
        OneAnswerCase{"TwoDamagedSharesOfOneSession",
                      [](OneAnswerTest& t) {
                          t.PrintedElsewhere(1, t.Anna());
                          t.SetShareNumber(t.Anna(), "'x'");
                          t.SetShareNumber(t.Ben(), "'y'");
                      },
                      "2024-03-20 (partly)",
                      {"[damaged]", "2024-03-01, Anna Berg: x - invoice 1 bills it",
                       "2024-03-01, Ben Cole: y - no invoice bills it: " + OpenLine},
                      true,
                      "ben"},
        // A printed share whose number was emptied cannot be told from a reset one: it is
        // billed again, and the check names it with both readings, not as damaged.
        OneAnswerCase{"APrintedSharesNumberEmptied",
                      [](OneAnswerTest& t) {
                          t.PrintBoth();
                          t.SetShareNumber(t.Ben(), "NULL");
                      },
                      "2024-03-15 (partly)",
                      {"[sound]", "[earlier]",
                       "2024-03-01, Ben Cole - the session's invoice date was reset after invoice "
                       "2 was printed (then nothing needs doing), or the share's number was "
                       "emptied: " +
                           OpenLine},
                      true,
                      "ben"}),
    [](const ::testing::TestParamInfo<OneAnswerCase>& info) { return info.param.name; });

// A session whose first client's fee is printed and whose second client's is still open: the
// form and its boxes tell it apart from a wholly invoiced one.
class PartlyBilledTest : public BilledSharesTest {
protected:
    // Through the main window's menu, which refuses while another window is open.
    void SwitchToGerman()
    {
        invoicing.Close();
        Process();
        desktop->answers = {Platform::Answer::Yes};
        Main::Ui().menuItems.at(Main::MenuGermanItem)->trigger();
        ASSERT_EQ(settings.Language, "DE");
        // Lookups are kept per language: invoicing in German needs a currency of its own.
        Seed::Lookup("CUR", "EUR").Language("DE").Add();
    }
    // As the settings window's save hands it on.
    void UseWording(int64_t clientNaming)
    {
        settings.UseClientNaming = clientNaming;
        Main::ApplyClientNaming();
    }
    void ShowTab(int tab) { Find<QTabWidget>("MainPanel")->setCurrentIndex(tab); }
    // The one box that a click on the main window's button showed.
    QString BoxOf(const char* button)
    {
        desktop->boxes.clear();
        Click(button);
        if (desktop->boxes.size() != 1)
            return QStringLiteral("%1 boxes").arg(desktop->boxes.size());
        return desktop->boxes.front().text;
    }
    // The question of a right double click on the session's row in the list view, answered.
    QString ResetQuestion(Platform::Answer answer)
    {
        ShowTab(1);
        desktop->boxes.clear();
        ResetFromTheList(answer);
        return desktop->boxes.empty() ? QStringLiteral("no question") : desktop->boxes.front().text;
    }
};

TEST_F(PartlyBilledTest, TheFormAndItsRefusalNameTheFeesStillOpen)
{
    OpenMainWindow();
    PrintAnnaAlone();
    // In either wording: the texts name the fees, and the clients or patients by name alone.
    struct Case {
        const char* language;
        int64_t clientNaming;
        QString date, tooltip, refusal;
    };
    const QString english =
        "Session has been partly invoiced - cannot be modified or deleted. These fees of it are "
        "not invoiced yet; the next \"Prepare invoices\" takes them:\r\n\r\nBen Cole  160.00";
    const QString german =
        "Die Sitzung wurde teilweise abgerechnet und kann weder geändert noch gelöscht werden. "
        "Diese Gebühren sind noch nicht abgerechnet; sie werden beim nächsten „Rechnungen "
        "generieren“ berücksichtigt:\r\n\r\nBen Cole  160.00";
    const Case cases[] = {
        {"EN", 1, "2024-03-15 (partly)",
         "Partly invoiced - these fees are not invoiced yet:\nBen Cole  160.00", english},
        {"EN", 0, "2024-03-15 (partly)",
         "Partly invoiced - these fees are not invoiced yet:\nBen Cole  160.00", english},
        {"DE", 0, "2024-03-15 (teilw.)", "Teilweise abgerechnet – noch offen:\nBen Cole  160.00",
         german},
        {"DE", 1, "2024-03-15 (teilw.)", "Teilweise abgerechnet – noch offen:\nBen Cole  160.00",
         german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clientNaming ? " clients" : " patients"));
        UseWording(c.clientNaming);
        if (settings.Language != QLatin1String(c.language))
            SwitchToGerman();
        ShowTab(0);
        Process();
        auto* invoiceDate = Find<QLineEdit>("InvoiceDateField");
        EXPECT_EQ(invoiceDate->text(), c.date);
        EXPECT_EQ(invoiceDate->toolTip(), c.tooltip);
        EXPECT_EQ(BoxOf("EditButton"), c.refusal);
        // The refusal shows the session again, in the wording now set.
        EXPECT_EQ(invoiceDate->toolTip(), c.tooltip);
        EXPECT_EQ(BoxOf("DeleteButton"), c.refusal);
        ShowTab(1);
        SelectListRow(0);
        EXPECT_EQ(BoxOf("DeleteButton"), c.refusal);
        EXPECT_EQ(Stored("InvoiceDate"), "2024-03-15");
    }
    // The reset names the invoice it bills again, not the fee still open.
    EXPECT_TRUE(
        ResetQuestion(Platform::Answer::No).endsWith("\r\n\r\nRechnung 1: Anna Berg, 90.00"));

    // Ben's printed too: the session is wholly invoiced and says so as it always did.
    Prepare();
    Print();
    ASSERT_EQ(ShareInvoice(ben), "2");
    ShowTab(0);
    Process();
    auto* invoiceDate = Find<QLineEdit>("InvoiceDateField");
    EXPECT_EQ(invoiceDate->text(), "2024-03-15");
    EXPECT_EQ(invoiceDate->toolTip(), "");
    EXPECT_EQ(BoxOf("EditButton"),
              "Die Sitzung wurde bereits abgerechnet und kann weder geändert noch gelöscht "
              "werden.");
}

// The refusals and the reset's question only tell: with another copy holding the file's write
// lock they read the shares as the file bills them, a share another program printed counted by
// its invoice, and write nothing.
TEST_F(PartlyBilledTest, TheBoxesThatOnlyTellNeitherWriteNorWait)
{
    OpenMainWindow();
    PrintAnnaAlone();
    PrintedElsewhere(2, ben);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DBLib::Current().Path()).constData(), &other),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"), [] {});
    ShowTab(0);
    Process();
    const QString invoiced = Languages::Language("Main", "SessionInvoiced");
    EXPECT_EQ(BoxOf("EditButton"), invoiced);
    EXPECT_EQ(BoxOf("DeleteButton"), invoiced);
    EXPECT_TRUE(ResetQuestion(Platform::Answer::No).endsWith("Invoice 2: Ben Cole, 160.00"));
    EXPECT_FALSE(write.Looked());
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(ShareInvoice(ben), "");
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-20");
}

// Printed by a program that records no invoice numbers: the reset's question still finds them,
// in either wording.
TEST_F(PartlyBilledTest, TheResetQuestionNamesTheInvoicesItBillsAgain)
{
    OpenMainWindow();
    Prepare();
    Print();
    ExecTestSQL("update SessionClients set InvoiceNumber = NULL");
    ExecTestSQL(QStringLiteral("delete from Settings where KeyStr = '%1'")
                    .arg(QLatin1String(BilledShares::SeenKey)));
    const QString english =
        "Do you want to reset the invoice date for the current session?\r\n\r\nThese fees of "
        "it were printed on these invoices. After the reset they are prepared again, and billed "
        "a second time when printed:\r\n\r\nInvoice 1: Anna Berg, 90.00\r\nInvoice 2: Ben "
        "Cole, 160.00";
    const QString german =
        "Möchten Sie das Rechnungsdatum der aktuellen Sitzung zurücksetzen?\r\n\r\nDiese "
        "Gebühren der Sitzung stehen auf folgenden, bereits gedruckten Rechnungen. Nach dem "
        "Zurücksetzen werden sie erneut vorbereitet und beim Drucken ein zweites Mal "
        "berechnet:\r\n\r\nRechnung 1: Anna Berg, 90.00\r\nRechnung 2: Ben Cole, 160.00";
    struct Case {
        const char* language;
        int64_t clientNaming;
        Platform::Answer answer;
        QString question;
    };
    const Case cases[] = {
        {"EN", 1, Platform::Answer::No, english},
        {"EN", 0, Platform::Answer::No, english},
        {"DE", 0, Platform::Answer::No, german},
        {"DE", 1, Platform::Answer::Yes, german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clientNaming ? " clients" : " patients"));
        UseWording(c.clientNaming);
        if (settings.Language != QLatin1String(c.language))
            SwitchToGerman();
        EXPECT_EQ(ResetQuestion(c.answer), c.question);
        EXPECT_EQ(Stored("InvoiceDate"), c.answer == Platform::Answer::Yes ? "" : "2024-03-15");
    }
}

// The reset's question names what it bills again; its write looks again under the write lock and
// goes ahead only while the file bills the shares as the question read them. Something else
// done meanwhile, by another copy or a program that records no shares, between the question
// and the answer: nothing is reset, the box says why in plain words, and the form shows the
// session as it is stored now.
TEST_F(PartlyBilledTest, TheResetWritesOnlyWhatItsQuestionNamed)
{
    OpenMainWindow();
    PrintAnnaAlone();
    const QString anna1 = "Invoice 1: Anna Berg, 90.00";
    struct Case {
        const char* what;
        const char* language;
        std::function<void()> meanwhile;
        QString named;       // the question's last line
        QString told;        // the box after the answer
        QString invoiceDate; // the form's and the list's afterwards
        QString stored;      // the session's invoice date and the shares' numbers
    };
    const Case cases[] = {
        {"Ben's share printed", "EN", [this] { PrintedElsewhere(2, ben); }, anna1,
         "The invoice date has not been reset: since the question was asked, a fee of this "
         "session has been printed, or its invoicing changed otherwise (for instance by a second "
         "copy of this program running at the same time at another workstation). So the question "
         "no longer named everything the reset would bill again. Nothing has been changed, so "
         "that no fee is billed a second time unasked.\r\n\r\nThe window now shows the "
         "session as it is stored; reset again if its invoice date should still be cleared.",
         "2024-03-20", "2024-03-20 1,"},
        // A program that records no shares resets the invoice date alone.
        {"the invoice date reset", "DE",
         [this] {
             ExecTestSQL(
                 QStringLiteral("update Sessions set InvoiceDate = '' where ID = %1").arg(session));
         },
         "Rechnung 2: Ben Cole, 160.00",
         "Das Rechnungsdatum wurde nicht zurückgesetzt: Während die Frage offen war, wurde eine "
         "Gebühr dieser Sitzung gedruckt oder ihre Abrechnung auf andere Weise geändert (etwa "
         "von einer zweiten, gleichzeitig laufenden Kopie dieses Programms an einem anderen "
         "Arbeitsplatz). Die Frage nannte deshalb nicht mehr alles, was beim Zurücksetzen erneut "
         "berechnet würde. Es wurde nichts geändert, damit keine Gebühr ungefragt ein zweites "
         "Mal berechnet wird.\r\n\r\nDas Fenster zeigt die Sitzung jetzt so, wie sie "
         "gespeichert ist. Soll ihr Rechnungsdatum dennoch gelöscht werden, setzen Sie es erneut "
         "zurück.",
         "", " 1,"},
        // Both printed again (3 and 4), and nothing done meanwhile: the reset goes ahead.
        {"nothing", "DE", [] {}, "Rechnung 4: Ben Cole, 160.00",
         "Das Rechnungsdatum der aktuellen Sitzung wurde zurückgesetzt.", "", " ,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " meanwhile, " + c.language);
        if (settings.Language != QLatin1String(c.language))
            SwitchToGerman();
        if (Stored("InvoiceDate").isEmpty()) {
            Prepare();
            Print();
            ASSERT_EQ(ShareInvoice(ben), "4");
        }
        TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"),
                                           c.meanwhile);
        ShowTab(1);
        desktop->boxes.clear();
        ResetFromTheList(Platform::Answer::Yes);
        EXPECT_TRUE(write.Looked());
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_TRUE(desktop->boxes[0].text.endsWith("\r\n" + c.named)) << desktop->boxes[0].text;
        EXPECT_EQ(desktop->boxes[1].text, c.told);
        EXPECT_EQ(Stored("InvoiceDate") + ' ' + ShareInvoice(anna) + ',' + ShareInvoice(ben),
                  c.stored);
        ShowTab(0);
        Process();
        EXPECT_EQ(Find<QLineEdit>("InvoiceDateField")->text(), c.invoiceDate);
        EXPECT_EQ(ListText(0, Main::ColInvoicedOn), c.invoiceDate);
    }
    // Billed once by the print before the reset, once by the one after it.
    EXPECT_EQ(Invoices(anna), 2);
    EXPECT_EQ(Invoices(ben), 2);
}

// A fee stored out of its bounds by an earlier version, the session's other fee printed: the
// fee cannot be corrected in the locked session, and the advice says what can be done.
TEST_F(PartlyBilledTest, ARefusedFeeOfAnInvoicedSessionIsAdvisedWhatCanBeDone)
{
    ExecTestSQL(
        QStringLiteral("update SessionClients set FeeCents = -5000 where ClientID = %1").arg(ben));
    OpenMainWindow();
    desktop->boxes.clear();
    Prepare();
    EXPECT_TRUE(Told("Invoicing", "FeesLeftOut"));
    EXPECT_TRUE(desktop->boxes.back().text.contains("Please correct the fee in the session"));
    Print();
    ASSERT_EQ(ShareInvoice(anna), "1");

    const QString line = QStringLiteral("\r\n\r\n2024-03-01 10:00  Ben Cole  -50.00");
    desktop->boxes.clear();
    invoicing.Click("PrepareButton");
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().text,
              "These sessions are partly invoiced, and these fees of them were not invoiced: they "
              "are not between 0.00 and 999,999.99. The fee of an invoiced session cannot be "
              "corrected. Either reset the session's invoice date (double click it with the right "
              "mouse button in the list view), correct the fee and prepare again - the fees of "
              "the session already printed are then billed a second time - or leave the fee "
              "unbilled:" +
                  line);

    SwitchToGerman();
    Invoicing::OpenForm_Invoicing();
    ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
    desktop->boxes.clear();
    invoicing.Click("PrepareButton");
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().text,
              "Diese Sitzungen sind teilweise abgerechnet, und diese Gebühren wurden nicht "
              "abgerechnet: sie liegen nicht zwischen 0.00 und 999,999.99. Die Gebühr einer "
              "abgerechneten Sitzung kann nicht korrigiert werden. Entweder das Rechnungsdatum der "
              "Sitzung zurücksetzen (Doppelklick mit der rechten Maustaste auf die Sitzung in der "
              "Listen-Ansicht), die Gebühr korrigieren und erneut „Rechnungen generieren“ wählen "
              "- die bereits gedruckten Gebühren der Sitzung werden dann ein zweites Mal "
              "berechnet - oder die Gebühr nicht abrechnen:" +
                  line);
    EXPECT_EQ(CountRows("TempInvoiceHeaders"), 0);
}

} // namespace
} // namespace MainWindowTesting
