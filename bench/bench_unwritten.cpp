// What the start does about the invoices a print left without their PDF, over a record of
// 12,794 numbers (a print of a busy year cut short): telling them (the record read, the files
// looked at, the box's text made) and showing that box, as a killed print leaves them (one run)
// and as a full disk does (its failures). And what the record costs such a run into a folder of
// 20,000 files: noting what stood under its numbers' names before it writes, and taking its
// written invoices out as it goes, with no name held and with every one held by an older print's
// PDF (a backup restored).
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/unwritten_invoices.h"
#include "invoicing/interrupted_invoices.h"
#include "invoicing/unwritten_pdfs.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int Numbers = 12794;
constexpr int Runs = 5;
constexpr int FolderFiles = 20000;

// The record as the print leaves it: the numbers of a run after the time it stored them, or
// without a time as those are that could not be written.
bool Record(const QString& path, bool ofARun)
{
    QStringList items;
    if (ofARun)
        items << QStringLiteral("@%1").arg(QDateTime::currentMSecsSinceEpoch());
    for (int i = 1; i <= Numbers; ++i)
        items << QString::number(1000 + i);
    const int64_t connection = DBLib::SecondConnection;
    if (!DBLib::OpenDatabase(connection, path))
        return false;
    const bool ok = DBLib::DBExec(connection,
                                  QStringLiteral("insert or replace into Settings (KeyStr, "
                                                 "ValueStr) values ('UnwrittenInvoiceNumbers', ?)"),
                                  {DBLib::Value::Text(items.join(QLatin1Char(',')))}) == 1;
    DBLib::CloseDatabase(connection);
    return ok;
}

double Best(const std::vector<double>& seconds)
{
    return *std::min_element(seconds.begin(), seconds.end());
}

// The output folder holds 20,000 files: other documents, and with held the older PDFs of the
// run's numbers under the names the print gives them.
bool FillFolder(const QString& folder, bool held)
{
    for (int i = 1; i <= FolderFiles; ++i) {
        const QString name = held && i <= Numbers ? QStringLiteral("Invoice_%1.PDF").arg(1000 + i)
                                                  : QStringLiteral("Letter %1.PDF").arg(i);
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.3\n") < 0)
            return false;
    }
    return true;
}

struct RunFigures {
    double note = 0;      // the looks at what stood under the names, in all
    double record = 0;    // the record stored and taken out as the run writes, looks included
    size_t stood = 0;     // files noted, in all
    qsizetype length = 0; // of the record as the numbering stores it
};

// A run of the numbers as the print keeps its record, without the PDFs, noting what stood under
// the names or, without looks, as the version before kept it: nothing when it failed.
std::optional<RunFigures> KeepTheRecord(bool looks)
{
    std::vector<int64_t> numbers;
    for (int i = 1; i <= Numbers; ++i)
        numbers.push_back(1000 + i);
    RunFigures figures;
    DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("KeepTheRecord")});
    if (!work.TryOpen() ||
        DBLib::DBExec(work.Connection(), QStringLiteral("delete from Settings where KeyStr = "
                                                        "'UnwrittenInvoiceNumbers'")) < 0)
        return std::nullopt;
    // Every look at the names, as the numbering and each change of the record make them.
    QElapsedTimer looking;
    const UnwrittenInvoices::Look look = [&](const std::vector<int64_t>& ahead) {
        looking.start();
        std::vector<UnwrittenInvoices::Stood> stood = Invoicing::WhatStandsUnderTheirNames(ahead);
        figures.note += looking.nsecsElapsed() / 1e9;
        figures.stood += stood.size();
        return stood;
    };
    QElapsedTimer timer;
    timer.start();
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    DBLib::Statement add = UnwrittenInvoices::AddStatement(numbers, now, look);
    if (!looks)
        add.params.back() =
            DBLib::Value::Text(UnwrittenInvoices::Joined({{}, {{now, numbers, false, 0, {}}}}));
    figures.length = add.params.back().text().size();
    if (DBLib::DBExec(work.Connection(), add.sql, add.params) != 1)
        return std::nullopt;
    // As the run's record does, a change every few PDFs, with the same look.
    const size_t few = UnwrittenInvoices::WrittenPerRecordChange;
    for (size_t from = 0; from < numbers.size(); from += few) {
        const auto first = numbers.begin() + std::ptrdiff_t(from);
        const std::vector<int64_t> written(
            first, first + std::ptrdiff_t(std::min(few, numbers.size() - from)));
        if (!UnwrittenInvoices::Settle(work.Connection(), written, {},
                                       looks ? look : UnwrittenInvoices::Look()))
            return std::nullopt;
    }
    figures.record = timer.nsecsElapsed() / 1e9;
    const std::optional<std::vector<int64_t>> left = UnwrittenInvoices::Recorded(work.Connection());
    if (!left || !left->empty())
        return std::nullopt;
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
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Bench.DB3"));
    const QString out = QDir(folder.path()).filePath(QStringLiteral("out"));
    if (!QDir().mkpath(out) || !MakeDB::CreateDatabase(path)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    settings.PDFOutputPath = out + QStringLiteral("/");

    std::printf("%d recorded invoices on %u cores, best of %d\n", Numbers,
                std::thread::hardware_concurrency(), Runs);
    for (const bool ofARun : {true, false}) {
        std::vector<double> tell, box;
        qsizetype length = 0;
        for (int run = 0; run < Runs; ++run) {
            if (!Record(path, ofARun))
                return 1;
            desktop.boxes.clear();
            QElapsedTimer timer;
            timer.start();
            const std::vector<int64_t> told = Invoicing::TellUnwrittenInvoices();
            tell.push_back(timer.nsecsElapsed() / 1e9);
            if (told.size() != size_t(Numbers) || desktop.boxes.size() != 1) {
                std::fprintf(stderr, "told %zu invoices in %zu boxes\n", told.size(),
                             desktop.boxes.size());
                return 1;
            }
            // The box as the desktop shows it, laid out and painted once.
            const QString text = desktop.boxes.front().text;
            length = text.size();
            timer.restart();
            QMessageBox shown(QMessageBox::Warning, desktop.boxes.front().title, text,
                              QMessageBox::Yes | QMessageBox::No);
            shown.show();
            QApplication::processEvents();
            box.push_back(timer.nsecsElapsed() / 1e9);
            shown.hide();
        }
        std::printf("%s\n", ofARun ? "a killed print's run" : "a full disk's failures");
        std::printf("  tell (record, files, text)   %8.4f s\n", Best(tell));
        std::printf("  show the box (%6lld chars) %8.4f s\n", static_cast<long long>(length),
                    Best(box));
    }

    for (const int folderCase : {0, 1, 2}) {
        const bool held = folderCase == 2;
        const bool looks = folderCase > 0;
        const QString into =
            QDir(folder.path()).filePath(held ? QStringLiteral("held") : QStringLiteral("free"));
        if (!QDir().mkpath(into) || !FillFolder(into, held))
            return 1;
        settings.PDFOutputPath = into + QStringLiteral("/");
        std::vector<RunFigures> runs;
        for (int run = 0; run < Runs; ++run) {
            const std::optional<RunFigures> figures = KeepTheRecord(looks);
            if (!figures) {
                std::fprintf(stderr, "the run's record failed\n");
                return 1;
            }
            runs.push_back(*figures);
        }
        const auto best = [&runs](double RunFigures::*figure) {
            std::vector<double> seconds;
            for (const RunFigures& run : runs)
                seconds.push_back(run.*figure);
            return Best(seconds);
        };
        std::printf("a run of %d into a folder of %d files, %s\n", Numbers, FolderFiles,
                    !looks ? "no name held, no looks (as before)"
                    : held ? "every name held by an older PDF"
                           : "no name held");
        std::printf("  the record as stored (%7lld chars)\n",
                    static_cast<long long>(runs.front().length));
        std::printf("  kept as it writes, a change every %zu %8.4f s\n",
                    UnwrittenInvoices::WrittenPerRecordChange, best(&RunFigures::record));
        std::printf("    of which the looks (%5zu files) %8.4f s\n", runs.front().stood,
                    best(&RunFigures::note));
    }
    DBLib::CloseAllDatabases();
    return 0;
}
