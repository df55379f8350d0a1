// The question about the PDF output folder when the main window closes. The folder may be the
// documents folder, where the PDFs of suppliers and other programs stand beside the program's
// own: only the program's reports and invoices are counted and deleted, also one that another
// tool saved again.
#include "documents/invoice_document.h"
#include "documents/settings_sheet.h"
#include "foundation/languages.h"
#include "main/form_main.h"
#include "main/form_main_startup.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/pdf_check.h"

#include <QDir>
#include <QFile>

namespace {

using Platform::Answer;

// An invoice PDF as another program writes one: its own producer, an invoice title.
QByteArray ForeignPdf(const char* title)
{
    // The result is a minimal PDF: a catalog, an empty page tree and an info dictionary that holds
    // the foreign producer and the given title.
    return QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                      "3 0 obj << /Producer (Supplier Billing 4.2) /Title (") +
           title + ") >> endobj\ntrailer << /Root 1 0 R /Info 3 0 R >>\n%%EOF\n";
}

// Each case starts with one output folder that mixes the program's PDFs, the PDFs of other
// programs and entries that only look like PDFs. Both settings are switched on so that closing the
// main window can ask its question.
class StartupPdfCleanup : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The trailing slash lets file names be appended directly, here and in the settings.
        output = TestSupport::MakeFolder("pdf") + "/";
        // The program's own: an invoice, a report, and an invoice another tool saved again.
        WriteInvoice(output + "a.PDF");
        // The settings sheet is the report among the program's own files. Without made() the setup
        // stops here.
        ASSERT_TRUE(Reports::CreateSettingsSheet(output + "b.pdf", QString(), QString(),
                                                 Reports::CurrentContext())
                        .made());
        WriteInvoice(output + "c.Pdf");
        // qpdf writes c.Pdf again with object streams. The count below still expects it among the
        // program's three.
        ASSERT_TRUE(TestSupport::SaveAgainWithQpdf(output + "c.Pdf",
                                                   {QStringLiteral("--object-streams=generate")}));
        for (const auto& [name, bytes] : others)
            TestSupport::WriteBytes(output + name, bytes);
        // These are not PDFs by name: a text file, an entry named just pdf, and a backup whose
        // name only contains .PDF. Each still starts with a PDF header.
        for (const char* name : {"notes.txt", "pdf", "x.PDF.bak"})
            Touch(output + name);
        QDir().mkpath(output + "sub");
        // An invoice in a subfolder must be neither counted nor deleted.
        WriteInvoice(output + "sub/inner.PDF");
        // A folder and a link whose names end in .pdf; the link points to notes.txt.
        QDir().mkpath(output + "folder.pdf");
        QFile::link(output + "notes.txt", output + "link.pdf");
        settings.PDFOutputPath = output;
        settings.PDFDeleteOnExit = 1;
    }
    // Touch writes nothing but a PDF header.
    static void Touch(const QString& path) { TestSupport::WriteBytes(path, "%PDF-1.3\n"); }
    static void WriteInvoice(const QString& path)
    {
        // Every invoice is the same: number 17 with one line of 9000 cents.
        InvoicePrintHeader header;
        header.InvoiceNumber = 17;
        header.Date = QStringLiteral("2024-03-15");
        header.Name1 = QStringLiteral("Olga Brandt");
        InvoicePrintDetail line;
        line.InvoiceNumber = 17;
        line.SessionDate = QStringLiteral("2024-03-01");
        line.FeeCents = 9000;
        // ASSERT only returns from this helper, so a failed invoice does not stop SetUp. The path
        // printed with the failure tells which file it was.
        ASSERT_TRUE(Reports::CreateInvoice(path, header, line, {}).made()) << path.toStdString();
    }
    QStringList Remaining() const
    {
        // AllEntries together with System lists files, folders and links alike, sorted by name as
        // the expected lists are.
        QStringList names = QDir(output).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        return names;
    }
    QString output;
    // The PDFs of other programs, and a file that only begins as a PDF does.
    const std::vector<std::pair<QString, QByteArray>> others = {
        {QStringLiteral("Rechnung_20240117.pdf"), ForeignPdf("Rechnung")},
        {QStringLiteral("Invoice_1042.pdf"), ForeignPdf("Invoice 1042")},
        {QStringLiteral("invoice_4711.PDF"), ForeignPdf("Invoice")},
        {QStringLiteral("stub.PDF"), QByteArray("%PDF-1.3\n")},
    };
};

TEST_F(StartupPdfCleanup, CountsOnlyTheFilesOfTheFolderItself)
{
    // The count is 3: a.PDF, b.pdf and c.Pdf, whatever the case of the extension. The foreign
    // PDFs, stub.PDF, sub/inner.PDF, folder.pdf and link.pdf are not counted.
    EXPECT_EQ(Main::CountPDFFiles(), 3);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(StartupPdfCleanup, YesDeletesThemAndEndsWithZero)
{
    // The question says that only the program's own PDFs go.
    const struct {
        const char* language;
        const char* question;
    } languages[] = {
        {"EN", "Delete the PDFs this program wrote from the PDF output directory? Every other file "
               "there is kept."},
        {"DE", "Die PDFs, die dieses Programm erstellt hat, aus dem PDF-Ausgabeverzeichnis "
               "löschen? Alle anderen Dateien dort bleiben erhalten."},
    };
    // Each language is answered No, so nothing is deleted before the Yes round that follows.
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        UseLanguage(l.language, 0);
        desktop->boxes.clear();
        desktop->answers.push_back(Answer::No);
        // Whatever the answer, closing the main window ends the program with code 0.
        EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(l.question));
    }
    desktop->boxes.clear();
    desktop->answers.push_back(Answer::Yes);
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // The box has the Information title but no icon, and it offers Yes and No.
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "AskOwnPDFDelete"));
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::None);
    EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
    // Only a.PDF, b.pdf and c.Pdf are gone; every other entry, including the link and the folder,
    // remains.
    EXPECT_EQ(Remaining(), (QStringList{"Invoice_1042.pdf", "Rechnung_20240117.pdf", "folder.pdf",
                                        "invoice_4711.PDF", "link.pdf", "notes.txt", "pdf",
                                        "stub.PDF", "sub", "x.PDF.bak"}));
    // The other programs' files are left byte for byte.
    for (const auto& [name, bytes] : others)
        EXPECT_EQ(TestSupport::ReadBytes(output + name), bytes) << name.toStdString();
    // The subfolder is not entered.
    EXPECT_TRUE(QFile::exists(output + "sub/inner.PDF"));
}

TEST_F(StartupPdfCleanup, NoKeepsThem)
{
    desktop->answers.push_back(Answer::No);
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    // The single box is the question itself; No brings no second box.
    EXPECT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(QFile::exists(output + "a.PDF"));
}

TEST_F(StartupPdfCleanup, NoQuestionWithoutTheSettingOrTheFiles)
{
    struct Case {
        const char* name;
        int64_t deleteOnExit;
        QString path;
    };
    const QString empty = TestSupport::MakeFolder("empty") + "/";
    const QString othersOnly = TestSupport::MakeFolder("others") + "/";
    for (const auto& [name, bytes] : others)
        TestSupport::WriteBytes(othersOnly + name, bytes);
    // Each case takes away one condition: the setting, the folder, the files, or PDFs that belong
    // to the program.
    for (const Case& c :
         {Case{"setting off", 0, output}, Case{"no folder set", 1, QString()},
          Case{"no PDF files", 1, empty}, Case{"only PDFs of other programs", 1, othersOnly}}) {
        SCOPED_TRACE(c.name);
        desktop->boxes.clear();
        // Each case sets both settings, so no value carries over from the previous case.
        settings.PDFDeleteOnExit = c.deleteOnExit;
        settings.PDFOutputPath = c.path;
        EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
        EXPECT_TRUE(desktop->boxes.empty());
    }
    // a.PDF survives all four cases, because no case asks.
    EXPECT_TRUE(QFile::exists(output + "a.PDF"));
}

TEST_F(StartupPdfCleanup, FolderThatCannotBeExaminedWarnsAndEnds)
{
    // A folder that does not exist cannot be examined. A warning takes the place of the question,
    // and the program still ends with 0.
    settings.PDFOutputPath = TestSupport::HomeFolder() + "/no/such/folder/";
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "PDFCheckFailed"));
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
}

} // namespace
