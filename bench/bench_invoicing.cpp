// Invoicing a busy month: 1,000 sessions prepared into temporary invoices, then numbered,
// stored and printed as 1,000 invoice PDFs, into an empty folder and into one that holds
// 20,000 files.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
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

#include <cstdio>
#include <optional>
#include <thread>

namespace {

constexpr int InvoiceCount = 1000;
// The files of the fuller output folder.
constexpr int FullFolderFiles = 20000;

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

struct Figures {
    double prepare = 0;
    double print = 0;
};

// Prepares and prints the invoices of a practice of its own into an output folder that holds the
// files given; nothing when a step failed.
std::optional<Figures> Invoice(const QString& root, int filesBefore,
                               Platform::ScriptedServices& desktop, SettingsRecordData& settings)
{
    const QString path = QDir(root).filePath(QStringLiteral("Bench.DB3"));
    const QString out = QDir(root).filePath(QStringLiteral("out"));
    if (!QDir().mkpath(out) || !FillFolder(out, filesBefore) || !MakeDB::CreateDatabase(path) ||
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
    for (const int filesBefore : {0, FullFolderFiles}) {
        const std::optional<Figures> figures =
            Invoice(QDir(folder.path()).filePath(QStringLiteral("into-%1").arg(filesBefore)),
                    filesBefore, desktop, settings);
        if (!figures)
            return 1;
        const double total = figures->prepare + figures->print;
        std::printf("into a folder of %d files\n", filesBefore);
        std::printf("  prepare                      %7.3f s\n", figures->prepare);
        std::printf("  number, store and print PDFs %7.3f s\n", figures->print);
        std::printf("  total                        %7.3f s  %8.1f invoices/s\n", total,
                    InvoiceCount / total);
    }
    return 0;
}
