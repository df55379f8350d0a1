// The frame shared by every document: page set-up from the settings, header and footer, file
// names, and what a print procedure tells the user about its document.
#include "documents/report_test_support.h"

#include "documents/report_frame.h"
#include "foundation/languages.h"
#include "pdf/pdf.h"

#include <QDir>
#include <QFile>

using namespace TestSupport;

namespace {

class ReportFrameTest : public ReportTest {};

// A list document of `records` rows, each counted; *usableWidth gets its usable width.
Reports::ReportOutput WriteRows(const QString& file, int records,
                                const Reports::ReportContext& context,
                                const QString& title = QStringLiteral("Test Report"),
                                float* usableWidth = nullptr)
{
    // BeginReport's third argument false asks for the list frame with header and footer; a
    // document without them passes true, as a later test does.
    Reports::ReportDocument doc;
    // On failure the output still carries the file, so ReportResult can say which file was not
    // made.
    if (!Reports::BeginReport(doc, title, false, context))
        return Reports::Failed(doc, file);
    // Read after BeginReport, because that is where the page format and margins are taken from the
    // settings.
    if (usableWidth != nullptr)
        *usableWidth = doc.state.UsableWidth;
    doc.AddPage("", "");
    Reports::SetDataFont(doc, "");
    for (int i = 1; i <= records; ++i) {
        // The counter goes up before the cell is drawn, so when a cell breaks the page the old
        // page's footer already includes that row; the page-numbering test relies on this order.
        ++doc.state.RecordCounter;
        Reports::Cell(doc, 0, 5, QStringLiteral("Row%1").arg(i), 1);
    }
    // FinishReport writes the file and returns the output whose bool value the tests assert.
    return Reports::FinishReport(doc, file);
}

// pageSize is compared word for word with pdfinfo's text; usableWidth is the page width less both
// margins, in mm.
struct PageCase {
    int64_t format;
    int64_t orientation;
    QString pageSize; // as pdfinfo shows it
    float usableWidth;
};

TEST_F(ReportFrameTest, PageFormatsAndOrientationsComeFromTheSettings)
{
    // Widths are page width minus 20 mm: A4 is 595.28 pt = 210 mm, giving 190, and 277 when
    // turned; letter 612 pt = 215.9 mm gives 195.9; 1008 pt = 355.6 mm gives 335.6; 419.53 pt =
    // 148 mm gives 128. Format 7 expects the same letter page as 2, and orientation 5 turns format
    // 3 as 1 turns A4.
    const std::vector<PageCase> cases = {
        {0, 0, "595.28 x 841.89 pts (A4)", 190.0f}, {0, 1, "841.89 x 595.28 pts (A4)", 277.0f},
        {1, 0, "419.53 x 595.28 pts", 128.0f},      {2, 0, "612 x 792 pts (letter)", 195.9f},
        {7, 0, "612 x 792 pts (letter)", 195.9f},   {3, 0, "612 x 1008 pts", 195.9f},
        {3, 5, "1008 x 612 pts", 335.6f},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.pageSize.toStdString());
        settings.PDFFormat = c.format;
        settings.PDFOrientation = c.orientation;
        // One path for all cases; each write replaces the previous case's file.
        const QString file = outputFolder + QStringLiteral("/page.PDF");
        float usableWidth = 0;
        ASSERT_TRUE(WriteRows(file, 1, Reports::CurrentContext(), QStringLiteral("Test Report"),
                              &usableWidth));
        EXPECT_NEAR(usableWidth, c.usableWidth, 0.1);
        CheckedPdfText(file);
        const auto info = PdfInfo(file);
        EXPECT_EQ(info.value("Page size"), c.pageSize);
        EXPECT_EQ(info.value("Title"), "Test Report");
        // Author, subject and keywords are fixed strings that do not change with the page format.
        EXPECT_EQ(info.value("Author"), "Yarrowind Solutions");
        EXPECT_EQ(info.value("Subject"), "PDF Report");
        EXPECT_EQ(info.value("Keywords"), "PDF, Report, Tandrevo");
        EXPECT_FALSE(info.value("Creator").isEmpty());
    }
}

TEST_F(ReportFrameTest, PagesAreNumberedAndTheFooterCountsTheRecordsDrawnSoFar)
{
    const QString file = outputFolder + QStringLiteral("/rows.PDF");
    // 130 rows spread over exactly three pages, each footer saying Page n of 3.
    ASSERT_TRUE(WriteRows(file, 130, Reports::CurrentContext()));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Pages"), "3");
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(PdfText(file, page, page).contains(QStringLiteral("Page %1 of 3").arg(page)));
    // Page 1 ends after the rows that fit on it; the last page shows them all.
    const QString first = PdfText(file, 1, 1);
    // Takes the number after the last "Row" on page 1, up to the line's end: text ending in Row52
    // and a newline gives 52.
    const qsizetype lastRow = first.lastIndexOf(QStringLiteral("Row"));
    const int rowsOnFirst = first.mid(lastRow + 3).section(QLatin1Char('\n'), 0, 0).toInt();
    EXPECT_GT(rowsOnFirst, 30);
    // The row that broke the page was counted before it was drawn on page 2.
    EXPECT_TRUE(first.contains(QStringLiteral("Records: %1").arg(rowsOnFirst + 1)));
    EXPECT_TRUE(PdfText(file, 3, 3).contains(QStringLiteral("Records: 130")));
    // A fixed date is expected, so the footer's date does not follow the day the test runs.
    EXPECT_TRUE(text.contains(QStringLiteral("As per: 2024-03-15")));
}

TEST_F(ReportFrameTest, HeaderAndFooterStandWhereTheFrameDrawsThem)
{
    const QString file = outputFolder + QStringLiteral("/positions.PDF");
    ASSERT_TRUE(WriteRows(file, 2, Reports::CurrentContext(), QStringLiteral("Title")));
    CheckedPdfText(file);
    // Word boxes are in millimetres from the page's top-left corner, as the footer check against
    // the A4 height of 297 shows.
    const auto words = PdfWords(file);
    const PdfWord title = FindWord(words, "Title");
    EXPECT_NEAR(title.xMin, 11.0, 0.6);                    // left margin + cell margin
    EXPECT_NEAR((title.yMin + title.yMax) / 2, 14.0, 1.0); // centred in the 8 mm bar
    const PdfWord date = FindWord(words, "2024-03-15");
    EXPECT_NEAR(date.xMax, 199.0 - 0.4, 1.2); // right margin less the cell margin and a blank
    EXPECT_NEAR((date.yMin + date.yMax) / 2, 14.0, 1.0);
    const PdfWord firstRow = FindWord(words, "Row1");
    EXPECT_NEAR(firstRow.yMin, 25.0, 1.5); // the body starts 15 mm below the bar's top
    const PdfWord records = FindWord(words, "Records:");
    EXPECT_NEAR(records.xMin, 11.0, 0.6);
    // Expected centre 297 - 15 + 5 = 287 mm on the A4 page.
    EXPECT_NEAR((records.yMin + records.yMax) / 2, 297.0 - 15.0 + 5.0, 1.0);
    const PdfWord of = FindWord(words, "of");
    // Only the "of" of the page number is located; past 150 mm puts it on the right side of the
    // footer.
    EXPECT_GT(of.xMin, 150.0);
}

TEST_F(ReportFrameTest, FontSizesOfZeroPrintInTheWritersOwnSize)
{
    // A fresh database stores 0 for the three sizes: the writer's 12 pt.
    settings.TitleFontSize = settings.DataFontSize = settings.SmallFontSize = 0;
    // Three documents that differ only in font sizes: all 0, all 12, then a 20 pt data font.
    const QString zero = outputFolder + QStringLiteral("/zero.PDF");
    ASSERT_TRUE(WriteRows(zero, 3, Reports::CurrentContext()));
    settings.TitleFontSize = settings.DataFontSize = settings.SmallFontSize = 12;
    const QString twelve = outputFolder + QStringLiteral("/twelve.PDF");
    ASSERT_TRUE(WriteRows(twelve, 3, Reports::CurrentContext()));
    settings.DataFontSize = 20;
    const QString twenty = outputFolder + QStringLiteral("/twenty.PDF");
    ASSERT_TRUE(WriteRows(twenty, 3, Reports::CurrentContext()));
    CheckedPdfText(zero);

    // A word's box height stands in for its font size.
    const auto height = [](const QString& file, const QString& text) {
        const PdfWord w = FindWord(PdfWords(file), text);
        return w.yMax - w.yMin;
    };
    // Title word, data row and footer label must be as tall at 0 as at 12, within 0.01 mm.
    for (const QString& word :
         {QStringLiteral("Row1"), QStringLiteral("Test"), QStringLiteral("Records:")})
        EXPECT_NEAR(height(zero, word), height(twelve, word), 0.01) << word.toStdString();
    // 20 / 12 is about 1.67, so a row more than 1.5 times taller shows the data size setting is
    // used rather than the writer's default.
    EXPECT_GT(height(twenty, "Row1"), height(twelve, "Row1") * 1.5);
}

TEST_F(ReportFrameTest, GermanHeaderAndFooter)
{
    // UseGerman switches the texts the frame looks up, so the same WriteRows call prints German
    // labels.
    UseGerman();
    const QString file = outputFolder + QStringLiteral("/de.PDF");
    ASSERT_TRUE(WriteRows(file, 4, Reports::CurrentContext()));
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Datum: 2024-03-15")));
    EXPECT_TRUE(text.contains(QStringLiteral("Datensätze: 4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));
}

TEST_F(ReportFrameTest, ADocumentWithoutHeaderAndFooterHasNeitherAfterAListReport)
{
    const QString list = outputFolder + QStringLiteral("/list.PDF");
    ASSERT_TRUE(WriteRows(list, 2, Reports::CurrentContext()));
    Reports::ReportDocument doc;
    // Passing true builds the document without the list header and footer, as an invoice is
    // printed.
    ASSERT_TRUE(
        Reports::BeginReport(doc, QStringLiteral("Invoice"), true, Reports::CurrentContext()));
    doc.AddPage("", "");
    Reports::SetDataFont(doc, "");
    Reports::Cell(doc, 0, 5, QStringLiteral("Body {nb}"), 1);
    const QString invoice = outputFolder + QStringLiteral("/invoice.PDF");
    ASSERT_TRUE(Reports::FinishReport(doc, invoice));
    const QString text = CheckedPdfText(invoice);
    EXPECT_TRUE(text.contains(QStringLiteral("Body {nb}"))); // no alias either
    EXPECT_FALSE(text.contains(QStringLiteral("Page")));
    EXPECT_FALSE(text.contains(QStringLiteral("Records")));
    EXPECT_FALSE(text.contains(QStringLiteral("As per")));
    EXPECT_EQ(PdfInfo(invoice).value("Title"), "Invoice");
}

TEST_F(ReportFrameTest, FileNamesJoinAnyChosenFolderWithTheDocumentsName)
{
    struct Case {
        QString folder;
        QString name;
        QString expected;
    };
    // With or without a trailing slash the folder gets one separator; an empty folder gives the
    // bare name; a slash inside the name becomes an underscore, so the name stays a single file
    // name.
    const std::vector<Case> cases = {
        {"/data/Reports/", "ProviderReport", "/data/Reports/ProviderReport.PDF"},
        {"/data/Reports", "ProviderReport", "/data/Reports/ProviderReport.PDF"},
        {"", "Rechnung_17", "Rechnung_17.PDF"},
        {"/data/Meine Berichte/", "Versicherungsträgerreport",
         "/data/Meine Berichte/Versicherungsträgerreport.PDF"},
        {"/data/x/", "a/b", "/data/x/a_b.PDF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reports::ReportFile(c.folder, c.name), c.expected);

    // A folder with blanks and umlauts, as the user chose it, really takes the file.
    const QString folder = MakeFolder(QStringLiteral("Ärzte Berichte/Übersicht"));
    settings.PDFOutputPath = folder;
    UseGerman();
    // This overload takes the folder from the context's PDFOutputPath and the name from the German
    // title.
    const QString file = Reports::ReportFile(Reports::CurrentContext(),
                                             Languages::Language("ProviderReport", "ReportTitle"));
    EXPECT_EQ(file, folder + QStringLiteral("/Versicherungsträgerreport.PDF"));
    ASSERT_TRUE(WriteRows(file, 1, Reports::CurrentContext()));
    EXPECT_TRUE(QFile::exists(file));
    CheckedPdfText(file);
}

// ---- the print protocol ----------------------------------------------------------------------

class PrintProtocolTest : public ReportTest {
protected:
    // The two names identify the procedure in error boxes, as the missing-folder test checks for
    // ThingReport; warningBox says whether this procedure shows the warning box.
    Reports::PrintProtocol Protocol(bool warningBox)
    {
        return {QStringLiteral("ThingReport"), QStringLiteral("PrintReport"), warningBox,
                StatusSink()};
    }
    // Writes two rows, then hands the output to ReportResult, which picks the outcome and shows
    // the status, boxes and viewer the settings call for.
    Reports::Outcome Print(const QString& file, bool warningBox = true)
    {
        return Reports::ReportResult(WriteRows(file, 2, Reports::CurrentContext()),
                                     Protocol(warningBox), Reports::CurrentContext());
    }
};

TEST_F(PrintProtocolTest, OutcomesOfAPrint)
{
    // Made: the status names the file; nothing else without the settings.
    const QString file = outputFolder + QStringLiteral("/Made.PDF");
    EXPECT_EQ(Print(file), Reports::Outcome::Made);
    EXPECT_EQ(status, " PDF created: " + file);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(desktop->opened.empty());

    // Made and opened, after the warning box when both settings ask for them.
    settings.AutoOpenReports = 1;
    settings.PDFWarnings = 1;
    EXPECT_EQ(Print(file), Reports::Outcome::MadeAndOpened);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_TRUE(desktop->boxes[0].text.startsWith("The generated PDF may contain"));
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_EQ(desktop->opened[0], file);

    // A procedure without the warning box shows none.
    desktop->boxes.clear();
    EXPECT_EQ(Print(file, false), Reports::Outcome::MadeAndOpened);
    EXPECT_TRUE(desktop->boxes.empty());

    // The viewer cannot be started: made, with the error box.
    desktop->openFails = true;
    EXPECT_EQ(Print(file, false), Reports::Outcome::Made);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, file + " could not be opened.");
}

TEST_F(PrintProtocolTest, AnOlderFileThatCannotBeReplacedIsHeld)
{
    // The writer's temporary file beside a name this long cannot be created, while the old
    // file of that name can still be read: as when a viewer holds the folder's file.
    const QString file =
        outputFolder + QLatin1Char('/') + QString(246, QLatin1Char('h')) + QStringLiteral(".PDF");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    // FileHeld shows a warning with the shared PDFOpen text rather than an error box.
    EXPECT_EQ(Print(file), Reports::Outcome::FileHeld);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "PDFOpen"));
    EXPECT_EQ(status, " Could not create PDF: " + file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old bytes");
}

TEST_F(PrintProtocolTest, AFolderThatDoesNotExistIsAnError)
{
    // The missing subfolder is not created, so the write itself fails.
    const QString file = outputFolder + QStringLiteral("/missing/Report.PDF");
    EXPECT_EQ(Print(file), Reports::Outcome::Error);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Application error");
    EXPECT_TRUE(desktop->boxes[0].text.contains("Could not create PDF: " + file));
    // The procedure's own name appears in the error box, so the failing print can be told apart.
    EXPECT_TRUE(desktop->boxes[0].text.contains("ThingReport"));
    EXPECT_EQ(status, " Could not create PDF: " + file);
}

TEST_F(PrintProtocolTest, ADrawingErrorIsNotMadeEvenWhenALaterStepClearedIt)
{
    const QString file = outputFolder + QStringLiteral("/Drawn.PDF");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    Reports::ReportDocument doc;
    ASSERT_TRUE(Reports::BeginReport(doc, QStringLiteral("T"), false, Reports::CurrentContext()));
    doc.AddPage("", "");
    doc.SetErrorCode(18); // memory ran out while drawing page 1
    doc.AddPage("", "");  // the next page's footer and header see it
    doc.SetErrorCode(0);  // and a later step clears the code
    const Reports::ReportOutput output = Reports::FinishReport(doc, file);
    // The code was 0 again by the finish, yet the output fails with Drawing: the failure was kept
    // from when the page break saw the code.
    EXPECT_FALSE(output);
    EXPECT_EQ(output.failure, Reports::FinishFailure::Drawing);
    // A drawing failure counts as an Error outcome with the application error box, like a failed
    // write.
    EXPECT_EQ(Reports::ReportResult(output, Protocol(true), Reports::CurrentContext()),
              Reports::Outcome::Error);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Application error");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier report"); // not overwritten by a damaged document

    // The next document starts clean.
    EXPECT_TRUE(WriteRows(file, 1, Reports::CurrentContext()));
}

TEST_F(PrintProtocolTest, LoadFailureAndEmptyListWriteNothing)
{
    const QString file = outputFolder + QStringLiteral("/None.PDF");
    // With no document made, ReportLoadFailure shows the print error box naming the load failure
    // and sets the failure status for the given file.
    EXPECT_EQ(Reports::ReportLoadFailure(file, Protocol(true)), Reports::Outcome::LoadFailed);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Print error"));
    EXPECT_TRUE(desktop->boxes[0].text.contains("Could not load data"));
    EXPECT_EQ(status, " Could not create PDF: " + file);

    // An empty list only sets the no-records status and needs no file name.
    EXPECT_EQ(Reports::ReportNoRecords(Protocol(true)), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " No records found - no PDF created.");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintProtocolTest, OpeningAMissingOrUnopenableFile)
{
    const QString missing = outputFolder + QStringLiteral("/Nothing.PDF");
    // A missing path is not handed to the viewer: OpenPDF returns false with an Information box.
    EXPECT_FALSE(Reports::OpenPDF(missing));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");
    EXPECT_EQ(desktop->boxes[0].text, missing + " not found.");

    EXPECT_FALSE(Reports::OpenPDF(outputFolder)); // a folder is no file
    EXPECT_EQ(desktop->boxes.back().text, outputFolder + " not found.");

    const QString empty = outputFolder + QStringLiteral("/Empty.PDF");
    // Creates a zero-byte file; the temporary QFile closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Reports::OpenPDF(empty)); // an empty file is handed on too
    // With the viewer failing, the same file now gives false and an Error box.
    desktop->openFails = true;
    EXPECT_FALSE(Reports::OpenPDF(empty));
    EXPECT_EQ(desktop->boxes.back().title, "Error");
    EXPECT_EQ(desktop->boxes.back().text, empty + " could not be opened.");
}

} // namespace
