// What the start does about the invoices a print left without their PDF, over a record of
// 12,794 numbers (a print of a busy year cut short): telling them (the record read, the files
// looked at, the box's text made) and showing that box, as a killed print leaves them (one run)
// and as a full disk does (its failures).
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "invoicing/unwritten_pdfs.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Numbers = 12794;
constexpr int Runs = 5;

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
    DBLib::CloseAllDatabases();
    return 0;
}
