// A restore of an older backup takes back the invoices printed since the backup was made, not
// their numbers: their PDFs may have gone out. The restore's question names the invoices the
// backup lacks, the print after it numbers above them and says so, and no print writes a new
// invoice's PDF over an invoice PDF standing in the output folder that the file does not hold (a
// file put back by hand). Two copies of the program on one file: one prints between the restore's
// question and its Yes, or waits on the restore's lock to print.
#include "mainwin_fixture.h"

#include "documents/invoice_document.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "foundation/unwritten_invoices.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "maintenance/backup_copy.h"
#include "support/before_statement.h"
#include "support/file_bytes.h"
#include "support/home.h"
#include "support/pdf_check.h"
#include "support/racing_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MainWindowTesting {
namespace {

using TestSupport::CountRows;
using TestSupport::QueryTestValue;
using TestSupport::ReadBytes;

const char* PrintStep = "print";
const char* LockingMark = "race: locking";

// The practice: Cara's eight sessions of February, printed as invoices 1–8 before the backup;
// Anna's two of March, printed as 9 and 10 after it; Ben's, entered after the restore.
class NumbersAfterARestore : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        Seed::Lookup("CUR", "CAD").Add();
        Seed::Lookup("CUR", "EUR").Language("DE").Add();
        type = Seed::SessionType("Individual").Order(1).Add();
        const auto client = [canada](const char* first, const char* last) {
            return Seed::Client(first, last)
                .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                .Country(canada)
                .Add();
        };
        cara = client("Cara", "Dahl");
        anna = client("Anna", "Berg");
        ben = client("Ben", "Cole");
        for (int day = 1; day <= 8; ++day)
            Seed::Session(QStringLiteral("2024-02-%1").arg(day, 2, 10, QLatin1Char('0')), 600, 650,
                          type)
                .Client(cara, 7000)
                .Add();
        for (const char* day : {"2024-03-05", "2024-03-06"})
            Seed::Session(QLatin1String(day), 600, 650, type).Client(anna, 9000).Add();
        // Beside the file, where a second copy of the program started on its folder writes too.
        folder = QFileInfo(databaseFile).path();
        output = TestSupport::RaceOutputIn(folder);
        ASSERT_TRUE(QDir().mkpath(output));
        settings.PDFOutputPath = output;
        backup = TestSupport::MakeFolder(QStringLiteral("backups")) + QStringLiteral("/old.DB3");
    }
    void TearDown() override
    {
        CloseEveryWindowDiscarding();
        MainWindowTest::TearDown();
    }

    // Prepares the sessions up to the day in the invoicing window, and closes the review.
    void Prepare(const QDate& upTo)
    {
        PrepareUpTo(invoicing, upTo);
        PrepareInvoices::CloseForm();
        Process();
    }
    // Prepares and prints the sessions up to the day; the print's closing box.
    QString PrepareAndPrint(const QDate& upTo)
    {
        Prepare(upTo);
        desktop->boxes.clear();
        invoicing.Click("PrintButton");
        Process();
        return desktop->boxes.empty() ? QString() : desktop->boxes.back().text;
    }
    // Invoices 1–8, the backup, then Anna's 9 and 10.
    void PrintBackUpAndPrintAgain()
    {
        PrepareAndPrint(QDate(2024, 2, 29));
        ASSERT_EQ(Numbers(cara), "1,2,3,4,5,6,7,8");
        ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
        PrepareAndPrint(QDate(2024, 3, 15));
        ASSERT_EQ(Numbers(anna), "9,10");
    }
    // Chooses the backup in the restore window and presses Start, answering its question; the
    // question.
    QString Restore(Platform::Answer answer = Platform::Answer::Yes)
    {
        StartARestore(restore, backup, answer);
        return desktop->boxes.empty() ? QString() : desktop->boxes.front().text;
    }
    // The client's invoices, by number.
    static QString Numbers(int64_t client)
    {
        return QueryTestValue(QStringLiteral("select ifnull(group_concat(InvoiceNumber), '') from "
                                             "(select InvoiceNumber from InvoiceHeaders where "
                                             "ClientID = %1 order by InvoiceNumber)")
                                  .arg(client));
    }
    static QString Recorded()
    {
        return QueryTestValue(QStringLiteral("select ifnull((select ValueStr from Settings where "
                                             "KeyStr = '%1'), '')")
                                  .arg(QLatin1String(IssuedNumbers::Key)));
    }
    QString Pdf(const QString& word, int64_t number) const
    {
        return output + word + QLatin1Char('_') + QString::number(number) + QStringLiteral(".PDF");
    }
    QString BenSession() const
    {
        return QString::number(Seed::Session("2024-03-01", 600, 650, type).Client(ben, 8000).Add());
    }

    int64_t type = 0, cara = 0, anna = 0, ben = 0;
    QString folder, output, backup;
    TestSupport::WindowDriver invoicing{desktop};
    TestSupport::WindowDriver restore{desktop};
};

struct Wording {
    const char* language;
    const char* invoice;     // an invoice PDF's name begins with it
    const char* reprint;     // a reprint's
    const char* lacking;     // the invoices the backup lacks, as the question names them
    const char* issued;      // what the print tells of the numbers passed over
    const char* beginsAt;    // and of its first number
    const char* addressed;   // whom the question says the invoices went to
    const char* billedAgain; // the fees it says the next preparation bills again
    const char* notHeld;     // the reprint of an invoice the restore took back
};

void PrintTo(const Wording& wording, std::ostream* out)
{
    *out << wording.language;
}

class NumbersAfterARestoreIn : public NumbersAfterARestore,
                               public ::testing::WithParamInterface<Wording> {};

// The fault as it came: 1–8 printed, a backup, 9 and 10 printed (Anna's), the backup restored,
// Ben's new session printed. It is invoice 11, and Invoice_9.PDF still is Anna's; the question
// named 9–10, and the print's box says why it begins at 11. Anna's sessions, not invoiced in the
// restored file, are numbered above 10 when printed again, and the reprint works as before.
TEST_P(NumbersAfterARestoreIn, NoNumberIssuedBeforeTheRestoreIsGivenAgain)
{
    const Wording& w = GetParam();
    UseLanguage(w.language, 0);
    PrintBackUpAndPrintAgain();
    const QString word = QLatin1String(w.invoice);
    const QByteArray annas[] = {ReadBytes(Pdf(word, 9)), ReadBytes(Pdf(word, 10))};
    ASSERT_TRUE(TestSupport::CheckedPdfText(Pdf(word, 9)).contains(QStringLiteral("Anna Berg")));

    const QString question = Restore();
    EXPECT_TRUE(question.contains(QString::fromUtf8(w.lacking))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString::fromUtf8(w.addressed))) << question.toStdString();
    EXPECT_TRUE(question.contains(QString::fromUtf8(w.billedAgain))) << question.toStdString();
    EXPECT_TRUE(question.contains(Languages::Language("Restore", "IfSent")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(Languages::Language("Restore", "ConfirmRestore")))
        << question.toStdString();
    EXPECT_EQ(restore.Status(0), QLatin1Char(' ') + Languages::Language("Restore", "RestoreGood"));
    EXPECT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(Numbers(anna), "");
    EXPECT_EQ(Recorded(), "10");

    BenSession();
    const QString told = PrepareAndPrint(QDate(2024, 3, 2));
    EXPECT_EQ(Numbers(ben), "11");
    EXPECT_TRUE(told.contains(QString::fromUtf8(w.issued))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8(w.beginsAt))) << told.toStdString();
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(word, 11)).contains(QStringLiteral("Ben Cole")));
    EXPECT_EQ(ReadBytes(Pdf(word, 9)), annas[0]);

    // Anna's sessions again: numbered above every number issued, over no PDF of hers.
    PrepareAndPrint(QDate(2024, 3, 15));
    EXPECT_EQ(Numbers(anna), "12,13");
    EXPECT_EQ(ReadBytes(Pdf(word, 9)), annas[0]);
    EXPECT_EQ(ReadBytes(Pdf(word, 10)), annas[1]);
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(word, 13)).contains(QStringLiteral("Anna Berg")));
    // Each share is billed by its invoice across the gap, and the mark of the invoices seen for
    // the shares stands at the last.
    EXPECT_EQ(QueryTestValue("select group_concat(InvoiceNumber) from (select InvoiceNumber from "
                             "SessionClients order by InvoiceNumber)"),
              "1,2,3,4,5,6,7,8,11,12,13");
    EXPECT_EQ(QueryTestValue("select ValueStr from Settings where KeyStr = "
                             "'LastInvoiceSeenForShares'"),
              "13");

    // The reprint: the file does not hold 9, which the box says was issued before the restore,
    // naming its PDF; 8 is written under the reprint's name, again and again.
    desktop->boxes.clear();
    invoicing.SetText("ReprintNumber", QStringLiteral("9"));
    invoicing.Click("ReprintButton");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.startsWith(QString::fromUtf8(w.notHeld)))
        << desktop->boxes[0].text.toStdString();
    EXPECT_TRUE(desktop->boxes[0].text.endsWith(Pdf(word, 9)))
        << desktop->boxes[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Pdf(QLatin1String(w.reprint), 9)));
    for (int time = 0; time < 2; ++time) {
        invoicing.SetText("ReprintNumber", QStringLiteral("8"));
        invoicing.Click("ReprintButton");
        EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(QLatin1String(w.reprint), 8))
                        .contains(QStringLiteral("Cara Dahl")));
    }
    EXPECT_EQ(ReadBytes(Pdf(word, 9)), annas[0]);
    EXPECT_EQ(ReadBytes(Pdf(word, 10)), annas[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NumbersAfterARestoreIn,
    ::testing::Values(Wording{"EN", "Invoice", "InvoiceReprint",
                              "the database in use:\r\n\r\n9–10: 2 invoices",
                              "The invoice numbers 9–10 were issued before an older backup",
                              "The new invoices begin at number 11.",
                              "They were addressed to Anna Berg.",
                              "bills these fees again, under new invoice numbers: Anna Berg "
                              "(2024-03-05, 2024-03-06).",
                              "Invoice 9 was issued before an older backup, which does not hold "
                              "it, was restored"},
                      Wording{"DE", "Rechnung", "Rechnungskopie",
                              "der aktiven Datenbank:\r\n\r\n9–10: 2 Rechnungen",
                              "Die Rechnungsnummern 9–10 wurden vergeben",
                              "Die neuen Rechnungen beginnen mit der Nummer 11.",
                              "Diese Rechnungen gingen an Anna Berg.",
                              "unter neuen Rechnungsnummern erneut ab: Anna Berg (2024-03-05, "
                              "2024-03-06).",
                              "Die Rechnung 9 wurde vergeben, bevor eine ältere Datensicherung "
                              "ohne diese Rechnung wiederhergestellt wurde."}),
    [](const ::testing::TestParamInfo<Wording>& info) { return std::string(info.param.language); });

// A restore whose backup lacks no invoice asks as ever, and writes no record of numbers.
TEST_F(NumbersAfterARestore, ABackupThatLacksNoInvoiceIsAskedAboutAsEver)
{
    PrepareAndPrint(QDate(2024, 2, 29));
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    EXPECT_EQ(Restore(), Languages::Language("Restore", "ConfirmRestore"));
    EXPECT_EQ(restore.Status(0), QStringLiteral(" Restore completed successfully"));
    EXPECT_EQ(Recorded(), "");
}

// The question tells each fee truly. Restoring the older backup after Ben's invoice 11: Anna's
// fees are billed again (the backup holds her sessions open), Ben's are not (the backup lacks
// his session). Then Anna's fees printed again as 12 and 13, and a newer backup restored that
// bills them with 9 and 10: nothing is billed again, and the question says so, without the
// warning of a second invoice.
struct TruthCase {
    const char* language;
    const char* notInBackup;    // Ben's fee, whose session the older backup lacks
    const char* billedInBackup; // Anna's fees, which the newer backup bills itself
};

void PrintTo(const TruthCase& c, std::ostream* out)
{
    *out << c.language;
}

class EveryFeeTold : public NumbersAfterARestore,
                     public ::testing::WithParamInterface<TruthCase> {};

TEST_P(EveryFeeTold, TheQuestionSaysWhichFeesAreBilledAgainAndWhichAreNot)
{
    const TruthCase& c = GetParam();
    UseLanguage(c.language, 0);
    PrintBackUpAndPrintAgain();
    BenSession();
    PrepareAndPrint(QDate(2024, 3, 2));
    ASSERT_EQ(Numbers(ben), "11");
    const QString older = backup;
    const QString newer = QFileInfo(backup).path() + QStringLiteral("/newer.DB3");
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, newer), Backup::CopyOutcome::Done);

    const QString first = Restore();
    EXPECT_TRUE(first.contains(Languages::Language("Restore", "BilledAgain")
                                   .arg(QStringLiteral("Anna Berg (2024-03-05, 2024-03-06)"))))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QString::fromUtf8(c.notInBackup))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Ben Cole (2024-03-01)).")));
    PrepareAndPrint(QDate(2024, 3, 15));
    ASSERT_EQ(Numbers(anna), "12,13");

    backup = newer;
    const QString second = Restore();
    EXPECT_TRUE(second.contains(QStringLiteral("12–13"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QString::fromUtf8(c.billedInBackup))) << second.toStdString();
    EXPECT_FALSE(second.contains(Languages::Language("Restore", "IfSent"))) << second.toStdString();
    EXPECT_EQ(restore.Status(0), QLatin1Char(' ') + Languages::Language("Restore", "RestoreGood"));
    // As told: the restored file bills Anna's fees with 9 and 10, and prepares nothing of them.
    EXPECT_EQ(Numbers(anna), "9,10");
    Prepare(QDate(2024, 3, 15));
    EXPECT_EQ(CountRows("TempInvoiceHeaders"), 0);
    backup = older;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EveryFeeTold,
    ::testing::Values(TruthCase{"EN",
                                "The backup does not hold this fee in its sessions, so it is "
                                "not billed again: Ben Cole (2024-03-01).",
                                "The backup bills these fees with invoices of its own, so they "
                                "are not billed again: Anna Berg (2024-03-05, 2024-03-06)."},
                      TruthCase{"DE",
                                "Die Sitzungen der Datensicherung enthalten diese Gebühr nicht, "
                                "daher wird sie nicht erneut abgerechnet: Ben Cole (2024-03-01).",
                                "Diese Gebühren rechnet die Datensicherung mit eigenen Rechnungen "
                                "ab, daher werden sie nicht erneut abgerechnet: Anna Berg "
                                "(2024-03-05, 2024-03-06)."}),
    [](const ::testing::TestParamInfo<TruthCase>& info) {
        return std::string(info.param.language);
    });

// A new practice with no output folder set prints into the documents folder, which already holds
// invoice PDFs of other programs (a supplier's "Rechnung_20240117.pdf"), and perhaps one this
// program printed with another database. Only this program's own moves the numbers; the others
// are left byte for byte, and the box names no cause it does not know.
struct ForeignCase {
    const char* what;
    const char* language;
    bool ownInvoice;   // this program's Invoice_1042.PDF of another database stands there too
    int64_t firstCara; // the first number the practice's print gives
};

void PrintTo(const ForeignCase& c, std::ostream* out)
{
    *out << c.what;
}

class DocumentsOfOtherPrograms : public NumbersAfterARestore,
                                 public ::testing::WithParamInterface<ForeignCase> {};

// An invoice PDF as another program writes one: its own producer, an invoice title.
QByteArray ForeignInvoicePdf(const char* title)
{
    return QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                      "3 0 obj << /Producer (Supplier Billing 4.2) /Creator (Tandrevo PDF "
                      "writer) /Title (") +
           title + ") >> endobj\ntrailer << /Root 1 0 R /Info 3 0 R >>\n%%EOF\n";
}

TEST_P(DocumentsOfOtherPrograms, NeverMoveTheNumbersAndAreNeverTouched)
{
    const ForeignCase& c = GetParam();
    UseLanguage(c.language, 0);
    settings.PDFOutputPath = QString();
    const TestSupport::DocumentsFolderInHome documents(QStringLiteral("Dokumente"));
    ASSERT_TRUE(QDir().mkpath(documents.Path()));
    const QString folder = documents.Path() + QLatin1Char('/');
    const std::pair<QString, QByteArray> foreign[] = {
        {QStringLiteral("Rechnung_20240117.pdf"), ForeignInvoicePdf("Rechnung")},
        {QStringLiteral("invoice_4711.pdf"), ForeignInvoicePdf("Invoice")},
        {QStringLiteral("Invoice_1042.pdf"), ForeignInvoicePdf("Invoice 1042")},
        {QStringLiteral("RECHNUNG_99999.PDF"), QByteArray("not a PDF at all")},
        // Under the very name the print gives invoice 3 in the language of the day.
        {Languages::Language("Shared", "Invoice") + QStringLiteral("_3.PDF"),
         ForeignInvoicePdf("Invoice")},
    };
    for (const auto& [name, bytes] : foreign)
        TestSupport::WriteBytes(folder + name, bytes);
    QByteArray own;
    if (c.ownInvoice) {
        InvoicePrintHeader header;
        header.InvoiceNumber = 1042;
        header.Date = QStringLiteral("2023-11-30");
        header.Name1 = QStringLiteral("Olga Brandt");
        InvoicePrintDetail line;
        line.InvoiceNumber = 1042;
        line.SessionDate = QStringLiteral("2023-11-29");
        line.FeeCents = 9000;
        ASSERT_TRUE(
            Reports::CreateInvoice(folder + QStringLiteral("Invoice_1042.PDF"), header, line, {})
                .made());
        own = ReadBytes(folder + QStringLiteral("Invoice_1042.PDF"));
    }

    const QString told = PrepareAndPrint(QDate(2024, 2, 29));
    QStringList expected;
    for (int64_t n = c.firstCara; n < c.firstCara + 8; ++n)
        expected << QString::number(n);
    EXPECT_EQ(Numbers(cara), expected.join(QLatin1Char(',')));
    for (const auto& [name, bytes] : foreign)
        EXPECT_EQ(ReadBytes(folder + name), bytes) << name.toStdString();
    const QString word = Languages::Language("Shared", "Invoice");
    EXPECT_TRUE(
        TestSupport::CheckedPdfText(folder + word + QStringLiteral("_%1.PDF").arg(c.firstCara))
            .contains(QStringLiteral("Cara Dahl")));
    if (c.ownInvoice) {
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("Invoice_1042.PDF")), own);
        EXPECT_TRUE(
            told.contains(Languages::Language("Invoicing", "PdfsOfAnotherDatabase").arg(1042)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(Languages::Language("Invoicing", "NumbersBeginAt").arg(1043)))
            << told.toStdString();
        // Its reprint names the PDF that stands, on a line of its own, so the box never breaks
        // the path after its first slash.
        desktop->boxes.clear();
        invoicing.SetText("ReprintNumber", QStringLiteral("1042"));
        invoicing.Click("ReprintButton");
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text,
                  Languages::Language("Invoicing", "PrintedWithAnotherDatabase").arg(1042) +
                      QStringLiteral("\r\n\r\n") +
                      Languages::Language("Invoicing", "ItsPdfStands") + QStringLiteral("\r\n") +
                      folder + QStringLiteral("Invoice_1042.PDF"));
        EXPECT_TRUE(Languages::Language("Invoicing", "ItsPdfStands").endsWith(QLatin1Char(':')));
    } else {
        EXPECT_FALSE(told.contains(Languages::Language("Invoicing", "NumbersBeginAt").arg(1)))
            << told.toStdString();
        // Invoice 3 is issued, its PDF not written over the file of the other program: the box
        // names that file, and the invoice stays to be written once the file is moved.
        EXPECT_TRUE(told.contains(
            Languages::Language("Invoicing", "OtherFileLeft") + QStringLiteral("\r\n") + folder +
            Languages::Language("Shared", "Invoice") + QStringLiteral("_3.PDF")))
            << told.toStdString();
        EXPECT_EQ(UnwrittenInvoices::Parsed(
                      QueryTestValue(QStringLiteral("select ValueStr from Settings "
                                                    "where KeyStr = '%1'")
                                         .arg(QLatin1String(UnwrittenInvoices::Key))))
                      .Numbers(),
                  std::vector<int64_t>{3});
        // The supplier's invoice is no invoice of this database.
        desktop->boxes.clear();
        invoicing.SetText("ReprintNumber", QStringLiteral("1042"));
        invoicing.Click("ReprintButton");
        EXPECT_TRUE(invoicing.BoxShown(Languages::Language("Invoicing", "InvoiceNotFound")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentsOfOtherPrograms,
                         ::testing::Values(ForeignCase{"OthersEN", "EN", false, 1},
                                           ForeignCase{"OthersDE", "DE", false, 1},
                                           ForeignCase{"OwnOfAnotherDatabaseEN", "EN", true, 1043},
                                           ForeignCase{"OwnOfAnotherDatabaseDE", "DE", true, 1043}),
                         [](const ::testing::TestParamInfo<ForeignCase>& info) {
                             return std::string(info.param.what);
                         });

// The backup put back by hand, without the restore window: the file knows of no invoice after
// 8, yet the PDFs of 9 and 10 stand in the output folder, printed in either language, perhaps
// saved again by another tool since. The print numbers above those that stand, whatever the
// language now, writes over none of them and says why it begins where it does.
struct StandingCase {
    const char* what;
    const char* printedIn; // the language the invoices 9 and 10 were printed in
    const char* now;       // the language of the print after the file was put back
    bool tenRemoved;       // the PDF of 10 removed from the folder meanwhile
    int64_t ben;           // the number Ben's invoice gets
    // The PDFs of 9 and 10 saved again by qpdf with this argument ("" for none); null: not.
    const char* savedAgainWith = nullptr;
};

void PrintTo(const StandingCase& c, std::ostream* out)
{
    *out << c.what;
}

class PutBackByHand : public NumbersAfterARestore,
                      public ::testing::WithParamInterface<StandingCase> {};

TEST_P(PutBackByHand, NoInvoicePdfStandingInTheFolderIsWrittenOver)
{
    const StandingCase& c = GetParam();
    UseLanguage(c.printedIn, 0);
    PrintBackUpAndPrintAgain();
    const QString printedWord = Languages::Language("Shared", "Invoice");
    if (c.savedAgainWith) {
        QStringList arguments;
        if (*c.savedAgainWith)
            arguments << QLatin1String(c.savedAgainWith);
        for (const int number : {9, 10})
            ASSERT_TRUE(TestSupport::SaveAgainWithQpdf(Pdf(printedWord, number), arguments));
    }
    const QByteArray nine = ReadBytes(Pdf(printedWord, 9));
    if (c.tenRemoved) {
        ASSERT_TRUE(QFile::remove(Pdf(printedWord, 10)));
    }
    Invoicing::CloseForm();
    Process();
    DBLib::CloseAllDatabases();
    ASSERT_TRUE(QFile::remove(databaseFile));
    ASSERT_TRUE(QFile::copy(backup, databaseFile));
    // The program starts anew on the file put back, as it would after that by hand.
    UseDatabaseFile(databaseFile);
    UseLanguage(c.now, 0);

    BenSession();
    const QString told = PrepareAndPrint(QDate(2024, 3, 2));
    EXPECT_EQ(Numbers(ben), QString::number(c.ben));
    EXPECT_EQ(ReadBytes(Pdf(printedWord, 9)), nine);
    // Ben's is the one PDF the print wrote.
    const QString nowWord = Languages::Language("Shared", "Invoice");
    EXPECT_TRUE(TestSupport::CheckedPdfText(Pdf(nowWord, c.ben)).contains(QStringLiteral("Ben")));
    QStringList expected = {printedWord + QStringLiteral("_9.PDF"),
                            nowWord + QStringLiteral("_%1.PDF").arg(c.ben)};
    for (int number = 1; number <= 8; ++number)
        expected << printedWord + QStringLiteral("_%1.PDF").arg(number);
    if (!c.tenRemoved)
        expected << printedWord + QStringLiteral("_10.PDF");
    expected.sort();
    EXPECT_EQ(TestSupport::FolderEntries(output), expected);
    EXPECT_TRUE(
        told.contains(Languages::Language("Invoicing", "PdfsStanding").arg(c.tenRemoved ? 9 : 10)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(Languages::Language("Invoicing", "NumbersBeginAt").arg(c.ben)))
        << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, PutBackByHand,
                         ::testing::Values(StandingCase{"both", "EN", "EN", false, 11},
                                           StandingCase{"nine", "EN", "EN", true, 10},
                                           StandingCase{"German", "DE", "EN", false, 11},
                                           StandingCase{"English", "EN", "DE", false, 11},
                                           StandingCase{"SavedAgainByQpdf", "EN", "EN", false, 11,
                                                        ""},
                                           StandingCase{"SavedAgainWithObjectStreams", "DE", "EN",
                                                        false, 11, "--object-streams=generate"}),
                         [](const ::testing::TestParamInfo<StandingCase>& info) {
                             return std::string(info.param.what);
                         });

// Another program holds the write lock of the database in use past the busy timeout: the Yes
// replaces nothing and says so in plain words; Start again restores once the lock is gone.
TEST_F(NumbersAfterARestore, AFileKeptBusyIsToldAndReplacedWhenAskedAgain)
{
    PrintBackUpAndPrintAgain();
    DBLib::SetBusyTimeout(100);
    {
        const TestSupport::HeldTransaction other(databaseFile, "begin immediate");
        ASSERT_TRUE(other.IsHeld());
        Restore();
        EXPECT_EQ(restore.Status(0), QStringLiteral(" Nothing was restored"));
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[1].text, Languages::Language("Restore", "FileKeptBusy"));
    }
    EXPECT_EQ(Numbers(anna), "9,10");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(databaseFile).path() +
                                   QStringLiteral("/Tandrevo_BeforeRestore.DB3")));
    Restore();
    EXPECT_EQ(restore.Status(0), QStringLiteral(" Restore completed successfully"));
    EXPECT_EQ(Recorded(), "10");
}

// A copy of the program on the test's file, its invoicing window open; it prints when told to
// go, and ends as its print flushes the first invoice PDF.
class Copy : public TestSupport::RacingCopy {
public:
    explicit Copy(const QString& folder)
        : RacingCopy(QStringLiteral("NumbersAfterARestoreCopy.DISABLED_PrintOnGo"), folder,
                     PrintStep)
    {
    }
};

// A second copy prints Ben's invoice, 11, between the restore's question (which named 9–10) and
// its Yes: the Yes finds the database in use lacking more than it was asked about, replaces
// nothing and says so in plain words. Asked again, the question names 9–11, and the restored
// file records 11 as issued.
TEST_F(NumbersAfterARestore, APrintBetweenTheQuestionAndTheYesIsNeverTakenBackUnasked)
{
    PrintBackUpAndPrintAgain();
    BenSession();
    Prepare(QDate(2024, 3, 2));
    Invoicing::CloseForm();
    Process();
    DBLib::CloseAllDatabases();
    Copy copy(folder);
    ASSERT_TRUE(copy.Said(TestSupport::ReadyMark));
    TestSupport::Told printed;
    {
        // The Yes takes the write lock of the database in use first.
        const TestSupport::BeforeStatement beforeTheLock(
            QStringLiteral("begin immediate transaction"), [&] {
                copy.Go();
                printed = copy.Finish();
            });
        const QString question = Restore();
        EXPECT_TRUE(question.contains(QStringLiteral("9–10: 2 invoices")))
            << question.toStdString();
        EXPECT_TRUE(beforeTheLock.Looked());
    }
    EXPECT_TRUE(printed.stored);
    EXPECT_TRUE(printed.boxes.empty()) << TestSupport::Joined(printed.boxes).toStdString();
    EXPECT_EQ(restore.Status(0), QStringLiteral(" Nothing was restored"));
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[1].text, Languages::Language("Restore", "NotAsAsked"));
    EXPECT_EQ(Numbers(ben), "11");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(databaseFile).path() +
                                   QStringLiteral("/Tandrevo_BeforeRestore.DB3")));

    const QString again = Restore();
    EXPECT_TRUE(again.contains(QStringLiteral("9–11: 3 invoices"))) << again.toStdString();
    EXPECT_EQ(restore.Status(0), QStringLiteral(" Restore completed successfully"));
    EXPECT_EQ(Recorded(), "11");
    BenSession();
    PrepareAndPrint(QDate(2024, 3, 2));
    EXPECT_EQ(Numbers(ben), "12");
}

// A second copy clicks Print while the restore holds the write lock of the database in use: its
// print waits for the lock, which it gets on the file the restore has replaced by then. It stores
// nothing there and says so in plain words; the restored file records 10 as issued.
TEST_F(NumbersAfterARestore, APrintWaitingOnTheRestoresLockStoresNothingInTheReplacedFile)
{
    PrintBackUpAndPrintAgain();
    BenSession();
    Prepare(QDate(2024, 3, 2));
    Invoicing::CloseForm();
    Process();
    DBLib::CloseAllDatabases();
    Copy copy(folder);
    ASSERT_TRUE(copy.Said(TestSupport::ReadyMark));
    {
        // Under the lock: as the restore records the largest number issued in its copy.
        const TestSupport::BeforeStatement underTheLock(IssuedNumbers::Record(0).sql, [&] {
            copy.Go();
            EXPECT_TRUE(copy.Said(LockingMark));
        });
        Restore();
        EXPECT_TRUE(underTheLock.Looked());
    }
    const TestSupport::Told printed = copy.Finish();
    EXPECT_FALSE(printed.stored);
    EXPECT_EQ(printed.boxes,
              std::vector<QString>{QStringLiteral("Warning\n") +
                                   Languages::Language("Invoicing", "RestoredMeanwhile")})
        << TestSupport::Joined(printed.boxes).toStdString();
    EXPECT_EQ(restore.Status(0), QStringLiteral(" Restore completed successfully"));
    EXPECT_EQ(Recorded(), "10");
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice"), 11)));
    BenSession();
    PrepareAndPrint(QDate(2024, 3, 2));
    EXPECT_EQ(Numbers(ben), "11");
}

// The copy: the invoicing window on the file of its folder, its output folder beside it; Print
// clicked when told to go. It says when its print is about to take the write lock.
class NumbersAfterARestoreCopy : public TestSupport::ProgramTest {};

TEST_F(NumbersAfterARestoreCopy, DISABLED_PrintOnGo)
{
    const QString folder = qEnvironmentVariable(TestSupport::RaceFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
    settings.PDFOutputPath = TestSupport::RaceOutputIn(folder);
    desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    Invoicing::OpenForm_Invoicing();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
    ASSERT_TRUE(window.BoxTexts().empty());
    TestSupport::EndAtTheFirstInvoicePdf(*desktop);
    const TestSupport::BeforeStatement locking(QStringLiteral("begin immediate transaction"),
                                               [] { TestSupport::SayMark(LockingMark); });
    TestSupport::SayMark(TestSupport::ReadyMark);
    ASSERT_TRUE(TestSupport::AwaitGo());
    window.Click(QStringLiteral("PrintButton"));
    TestSupport::TellBoxes(*desktop, false);
    Invoicing::CloseForm();
    QApplication::processEvents();
}

} // namespace
} // namespace MainWindowTesting
