// Invoicing a busy month: 1,000 sessions prepared into temporary invoices, then numbered,
// stored and printed as 1,000 invoice PDFs, into an empty folder, into one that holds 20,000
// files, and into the documents folder of a practice that keeps 10,000 invoices of a supplier
// numbered by date, above every number of its own; and the look of each print at those.
#include "documents/report_frame.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "invoicing/interrupted_invoices.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoicing_state.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int InvoiceCount = 1000;
// The files of the fuller output folder.
constexpr int FullFolderFiles = 20000;
// The supplier's invoices, "Rechnung_20240001.pdf" and on.
constexpr int SupplierInvoices = 10000;
constexpr int64_t FirstSupplierNumber = 20240001;
constexpr int LookRuns = 5;

bool Fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const auto exec = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    bool ok = exec("begin") &&
              exec("insert into Lookups(LookupTypeID, Description, DisplayOrder) values "
                   "(1, 'Canada', 1), (5, 'Individual therapy', 1), (6, 'CAD', 1)") &&
              exec("insert into Providers(Name1, Address1, City, Province, PostalCode, "
                   "CountryID) values ('Health Fund', '9 Payer Road', 'Ottawa', 'ON', 'K1A', 1)");
    sqlite3_stmt* client = nullptr;
    sqlite3_stmt* session = nullptr;
    sqlite3_stmt* attendee = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Clients(FirstName, LastName, Address1, City, Province, "
                       "PostalCode, CountryID, Birthdate, BillToID) values (?, ?, ?, 'Halifax', "
                       "'NS', ?, 1, '1980-01-01', ?)",
                       -1, &client, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into Sessions(ID, Date, StartMinutes, EndMinutes, SessionTypeID) "
                       "values (?, ?, 600, 650, 2)",
                       -1, &session, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into SessionClients(SessionID, ClientID, FeeCents) values "
                       "(?, ?, ?)",
                       -1, &attendee, nullptr);
    const QDate first(2024, 3, 1);
    for (int i = 1; ok && i <= InvoiceCount; ++i) {
        const QByteArray firstName = Crypto::Encode(QStringLiteral("Client")).toUtf8();
        const QByteArray lastName = Crypto::Encode(QStringLiteral("Number %1").arg(i)).toUtf8();
        const QByteArray address = Crypto::Encode(QStringLiteral("%1 Elm Street").arg(i)).toUtf8();
        const QByteArray postal = Crypto::Encode(QStringLiteral("B3K 5X5")).toUtf8();
        sqlite3_bind_text(client, 1, firstName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 2, lastName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 3, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 4, postal.constData(), -1, SQLITE_TRANSIENT);
        if (i % 4 == 0) // every fourth client billed to the fund
            sqlite3_bind_int64(client, 5, 1);
        else
            sqlite3_bind_null(client, 5);
        ok = sqlite3_step(client) == SQLITE_DONE;
        sqlite3_reset(client);
        const QByteArray date = first.addDays(i % 28).toString("yyyy-MM-dd").toUtf8();
        sqlite3_bind_int64(session, 1, i);
        sqlite3_bind_text(session, 2, date.constData(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(session) == SQLITE_DONE;
        sqlite3_reset(session);
        sqlite3_bind_int64(attendee, 1, i);
        sqlite3_bind_int64(attendee, 2, i);
        sqlite3_bind_int64(attendee, 3, 8000 + i);
        ok = ok && sqlite3_step(attendee) == SQLITE_DONE;
        sqlite3_reset(attendee);
    }
    sqlite3_finalize(client);
    sqlite3_finalize(session);
    sqlite3_finalize(attendee);
    ok = ok && exec("commit");
    sqlite3_close(db);
    return ok;
}

// A folder that already holds the files, as a user's documents do after years of invoices.
bool FillFolder(const QString& folder, int files)
{
    for (int i = 1; i <= files; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("Rechnung %1 (alt).PDF").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.3\n") < 0)
            return false;
    }
    return true;
}

// An invoice of the supplier's program, as large as one with its pictures: beyond the 64 KB
// once read from the end of each file.
QByteArray SupplierPdf()
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    const QByteArray pictures(70 * 1024, 'x');
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Length " + QByteArray::number(pictures.size()) + " >>\nstream\n" + pictures +
            "\nendstream",
        "<< /Producer (Supplier Billing 4.2) /Creator (Supplier Billing) /Title (Rechnung) >>",
    };
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The documents folder with the supplier's invoices, as they stand after the years: a file
// written a moment ago may still change within the same tick of the file system's clock.
bool FillWithSupplierInvoices(const QString& folder)
{
    const QByteArray pdf = SupplierPdf();
    for (int i = 0; i < SupplierInvoices; ++i) {
        QFile file(
            QDir(folder).filePath(QStringLiteral("Rechnung_%1.pdf").arg(FirstSupplierNumber + i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    return true;
}

struct Figures {
    double prepare = 0;
    double print = 0;
    double firstLook = 0; // at the supplier's invoices, the first of the run
    double laterLook = 0; // the best of those after
};

// The look a print takes at the invoice PDFs above the practice's numbers before it numbers: the
// walk of the folder and the files judged. False when a supplier's was taken for the practice's.
bool LookAtTheFolder(Figures& figures)
{
    std::vector<double> looks;
    for (int run = 0; run < LookRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const int64_t standing =
            Invoicing::RemoveInterruptedInvoices(Reports::CurrentContext(), "Shared", "Invoice")
                .LargestAbove(0);
        looks.push_back(timer.nsecsElapsed() / 1e9);
        if (standing != 0)
            return false;
    }
    figures.firstLook = looks.front();
    figures.laterLook = *std::min_element(looks.begin() + 1, looks.end());
    return true;
}

// Prepares and prints the invoices of a practice of its own into an output folder that holds the
// files given; nothing when a step failed.
std::optional<Figures> Invoice(const QString& root, int filesBefore, bool supplierInvoices,
                               Platform::ScriptedServices& desktop, SettingsRecordData& settings)
{
    const QString path = QDir(root).filePath(QStringLiteral("Bench.DB3"));
    const QString out = QDir(root).filePath(QStringLiteral("out"));
    if (!QDir().mkpath(out) || !FillFolder(out, filesBefore) ||
        (supplierInvoices && !FillWithSupplierInvoices(out)) || !MakeDB::CreateDatabase(path) ||
        !Fill(path)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return std::nullopt;
    }
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    settings.PDFOutputPath = out + QStringLiteral("/");
    desktop.clock = QDateTime(QDate(2024, 4, 2), QTime(9, 0));

    const Invoicing::InvoicingData invoicing =
        Invoicing::LoadInvoicingData().value_or(Invoicing::InvoicingData());
    Figures figures;
    if (supplierInvoices && !LookAtTheFolder(figures)) {
        std::fprintf(stderr, "a supplier's invoice was taken for one of the practice's\n");
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    const bool prepared =
        Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-31"), invoicing.currencyId) ==
        Invoicing::PrepareResult::Prepared;
    figures.prepare = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const Invoicing::PrintOutcome outcome = Invoicing::PrintInvoices(invoicing, QDate(2024, 4, 2));
    figures.print = timer.nsecsElapsed() / 1e9;
    const auto written = QDir(out).entryList({QStringLiteral("Invoice_*.PDF")}, QDir::Files).size();
    if (!prepared || !outcome.stored || outcome.numbers.size() != InvoiceCount ||
        !outcome.failedPdfs.empty() || written != InvoiceCount) {
        std::fprintf(stderr, "invoicing failed: %zu invoices, %lld PDFs\n", outcome.numbers.size(),
                     static_cast<long long>(written));
        return std::nullopt;
    }
    DBLib::CloseAllDatabases();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::ScriptedServices& desktop = Platform::InstallScripted();
    Languages::LoadLanguage();
    settings.DataFontSize = 10;
    settings.BillProviders = 1;
    settings.TaxRate = 1900;
    settings.CompanyName = QStringLiteral("Harbour Practice");

    std::printf("%d invoices on %u cores\n", InvoiceCount, std::thread::hardware_concurrency());
    const struct {
        int filesBefore;
        bool supplierInvoices;
    } folders[] = {{0, false}, {FullFolderFiles, false}, {0, true}};
    for (const auto& [filesBefore, supplierInvoices] : folders) {
        const std::optional<Figures> figures = Invoice(
            QDir(folder.path())
                .filePath(QStringLiteral("into-%1-%2").arg(filesBefore).arg(supplierInvoices)),
            filesBefore, supplierInvoices, desktop, settings);
        if (!figures)
            return 1;
        const double total = figures->prepare + figures->print;
        if (supplierInvoices)
            std::printf("into a folder of %d supplier's invoices numbered above the practice's\n",
                        SupplierInvoices);
        else
            std::printf("into a folder of %d files\n", filesBefore);
        std::printf("  prepare                      %7.3f s\n", figures->prepare);
        std::printf("  number, store and print PDFs %7.3f s\n", figures->print);
        std::printf("  total                        %7.3f s  %8.1f invoices/s\n", total,
                    InvoiceCount / total);
        if (supplierInvoices) {
            std::printf("  a print's look at them, the first of the run      %7.3f s\n",
                        figures->firstLook);
            std::printf("  a print's look at them after, best of %d           %7.3f s\n",
                        LookRuns - 1, figures->laterLook);
        }
    }

    return 0;
}
