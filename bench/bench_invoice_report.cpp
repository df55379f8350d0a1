// The invoice list of a practice's whole history: 100,000 invoices (ten years, one to three
// lines each) through the report's print sequence, and its totals alone, beside one grouped
// query of the same totals and beside a query for each invoice. An argument gives another
// count of invoices. Each figure is the best of three runs but the query for each invoice's,
// run once.
#include "bench_support.h"
#include "documents/invoice_report.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "platform/scripted_services.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unordered_map>

namespace {

using Bench::Exec;
using Bench::Seconds;

// Invoices cycle over clients 1 to 900 through 1 + i % ClientCount.
constexpr int ClientCount = 900;
constexpr int Runs = 3;

bool Fill(const QString& path, int invoices)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The lookups get explicit ids because the inserts below refer to them by number: headers use
    // CurrencyID 2 and details use SessionTypeID 1.
    bool ok =
        Exec(db, "begin") && Exec(db, "insert into Lookups(ID, LookupTypeID, Description) values "
                                      "(1, 5, 'Individual'), (2, 6, 'CAD')");
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into InvoiceHeaders(InvoiceNumber, Date, ClientiD, Name1, Name2, "
                       "Address1, City, Province, Postal, CurrencyID, ClientFirstName, "
                       "ClientLastName, Encrypted) values (?, ?, ?, ?, 'Claims', '1 Main St', "
                       "'Ottawa', 'ON', 'K1A', 2, ?, ?, 0)",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into InvoiceDetails(InvoiceNumber, SessionID, SessionDate, "
                       "SessionMinutes, SessionTypeID, SessionType, FeeCents) values "
                       "(?, ?, ?, 50, 1, 'Individual', ?)",
                       -1, &line, nullptr);
    // Starting on January 31 lets addMonths land on each month's last day, since Qt clamps the
    // day. With 100,000 invoices, i = 50,000 gives (49,999 · 120) / 100,000 = 59 months, which is
    // 2019-12-31.
    const QDate first(2015, 1, 31);
    int64_t session = 0;
    for (int i = 1; ok && i <= invoices; ++i) {
        // One invoice for each client and month, in number order.
        const QDate date = first.addMonths((i - 1) * 120 / invoices);
        const QByteArray day = date.toString("yyyy-MM-dd").toUtf8();
        // Name1 holds the plain name, while the client's first and last names are stored encoded.
        // The lists are indexed by client % 14, so each must hold at least 14 names.
        const int client = 1 + i % ClientCount;
        const QString firstName = Bench::FirstNames()[client % 14];
        const QString lastName = Bench::LastNames()[client % 14] + QString::number(client);
        const QByteArray name = (firstName + QLatin1Char(' ') + lastName).toUtf8();
        const QByteArray scrambledFirst = Crypto::Encode(firstName).toUtf8();
        const QByteArray scrambledLast = Crypto::Encode(lastName).toUtf8();
        sqlite3_bind_int64(header, 1, i);
        sqlite3_bind_text(header, 2, day.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(header, 3, client);
        sqlite3_bind_text(header, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(header, 5, scrambledFirst.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(header, 6, scrambledLast.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(header) == SQLITE_DONE;
        sqlite3_reset(header);
        // Invoice i gets 1 + i % 3 lines: i = 1 gets 2, i = 2 gets 3, i = 3 gets 1. Each line has
        // its own session id and a fee of 8000 + i % 500 cents.
        for (int l = 0; ok && l < 1 + i % 3; ++l) {
            sqlite3_bind_int64(line, 1, i);
            sqlite3_bind_int64(line, 2, ++session);
            sqlite3_bind_text(line, 3, day.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(line, 4, 8000 + i % 500);
            ok = sqlite3_step(line) == SQLITE_DONE;
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    ok = ok && Exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

// Every invoice's total in one query, grouped by number.
std::unordered_map<int64_t, int64_t> GroupedTotals()
{
    // If the unit of work does not open, the map is empty. main then finds every total missing,
    // reads 0 against fees of at least 8000, and reports wrong totals.
    std::unordered_map<int64_t, int64_t> totals;
    DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("GroupedTotals")});
    if (!work.Open())
        return totals;
    DBLib::Query q(work.Connection(),
                   QStringLiteral("select InvoiceNumber, sum(FeeCents) from InvoiceDetails "
                                  "group by InvoiceNumber"));
    while (q.Next())
        totals[q.Integer(0)] = q.Integer(1);
    return totals;
}

// A query for each invoice, as the list once read its totals.
void TotalsOneByOne(std::vector<InvoicePrintHeader>& list)
{
    // Runs one query per invoice inside a single unit of work. A total is left as it was when the
    // query returns no row, or when the unit of work fails to open.
    DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("TotalsOneByOne")});
    if (!work.Open())
        return;
    for (InvoicePrintHeader& h : list) {
        DBLib::Query q(work.Connection(),
                       QStringLiteral("select sum(FeeCents) from InvoiceDetails where "
                                      "InvoiceNumber = ?"),
                       {DBLib::Value::Integer(h.InvoiceNumber)});
        if (q.Next())
            h.TotalCents = q.Integer(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for a non-numeric argument, which lands in the usage message.
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (invoices <= 0) {
        std::fprintf(stderr, "usage: bench_invoice_report [invoices]\n");
        return 2;
    }
    QTemporaryDir folder;
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::InstallScripted();
    Languages::LoadLanguage();
    const QString database = QDir(folder.path()).filePath(QStringLiteral("bench.DB3"));
    // The database is built and filled through its own connection before the program's Database
    // object is opened on it.
    if (!MakeDB::CreateDatabase(database) || !Fill(database, invoices)) {
        std::fprintf(stderr, "could not build the practice\n");
        return 1;
    }
    DBLib::Database benchDatabase(database);
    const DBLib::Lend lent(benchDatabase);
    settings.PDFOutputPath = folder.path() + QStringLiteral("/");
    std::printf("%d invoices, %u cores\n", invoices, std::thread::hardware_concurrency());

    const InvoiceReport::Choices all{0, QStringLiteral("2099-12-31")};
    std::vector<InvoicePrintHeader> list;
    const double headers = Seconds(
        [&] {
            // Cleared on each run so that repeated runs do not append to the list.
            list.clear();
            InvoiceReport::LoadDataRecords(all, list);
        },
        Runs);
    bool loaded = false;
    // Fills TotalCents of the headers loaded just above, so it must follow LoadDataRecords.
    const double totals = Seconds([&] { loaded = InvoiceReport::LoadInvoiceTotals(list); }, Runs);
    std::unordered_map<int64_t, int64_t> grouped;
    const double groupedSeconds = Seconds([&] { grouped = GroupedTotals(); }, Runs);
    // Indexing with [] inserts 0 for a missing invoice, which never equals a real total.
    for (const InvoicePrintHeader& h : list)
        loaded = loaded && grouped[h.InvoiceNumber] == h.TotalCents;
    if (!loaded || list.size() != static_cast<size_t>(invoices)) {
        std::fprintf(stderr, "the totals are wrong (%zu invoices)\n", list.size());
        return 1;
    }
    // A copy, so the per-invoice queries overwrite totals that have already been checked and leave
    // the list used for printing untouched.
    std::vector<InvoicePrintHeader> oneByOne = list;
    const double oneByOneSeconds = Seconds([&] { TotalsOneByOne(oneByOne); });

    const QString file = QDir(folder.path()).filePath(QStringLiteral("InvoiceReport.PDF"));
    Reports::Outcome outcome = Reports::Outcome::LoadFailed;
    const double report = Seconds([&] {
        outcome = InvoiceReport::PrintReport(
            all, list, file, [](const QString&) {}, Reports::CurrentContext());
    });
    // Only Made counts as success; every other outcome ends the run.
    if (outcome != Reports::Outcome::Made) {
        std::fprintf(stderr, "the report was not made\n");
        return 1;
    }
    std::printf("  invoice headers loaded                 %8.3f s\n", headers);
    std::printf("  the list's totals                      %8.3f s\n", totals);
    std::printf("  one grouped query of the same totals   %8.3f s\n", groupedSeconds);
    std::printf("  a query for each invoice's total       %8.3f s\n", oneByOneSeconds);
    std::printf("  the report's print sequence, whole     %8.3f s\n", report);
    return 0;
}
