// Large session notes: a paste through the clipboard and Ctrl+V into the main window's notes
// (refused beyond the notes' limit), and what the editor, the save and the session sheet do
// with notes of the limit's size and of sizes far beyond it, which the limit keeps away: those
// are printed, with no goal.
#include "app/wiring.h"
#include "bench_support.h"
#include "documents/session_sheet.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/eventloop.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/notes_editor.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr double Goal = 1.0;

// Prose in lines of about 70 characters, as notes written elsewhere and pasted arrive.
QString Notes(qsizetype characters)
{
    const QString line =
        QStringLiteral("Client reports better sleep; we went through the week's diary again.\n");
    QString text;
    text.reserve(characters + line.size());
    while (text.size() < characters)
        text += line;
    text.truncate(characters);
    return text;
}

bool Seed(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const bool ok = Bench::Exec(
        db, QStringLiteral("insert into Lookups(LookupTypeID, Description, DisplayOrder) values "
                           "(5, 'Individual', 1);"
                           "insert into Clients(FirstName, LastName, Address1, City, Province, "
                           "PostalCode, Birthdate, Fee1Cents) values ('%1', '%2', 'a', 'c', "
                           "'ON', 'p', '1980-01-01', 5000);"
                           "insert into Therapists(FirstName, LastName, UserName, PasswordHash, "
                           "Salt) values ('Tom', 'Grau', 'tom', 'x', 'x')")
                .arg(Crypto::Encode(QStringLiteral("Anna")), Crypto::Encode("Berg")));
    sqlite3_close(db);
    return ok;
}

// A new session of today at 10:00 for an hour with Anna and Tom, its notes empty.
void NewSession()
{
    Main::NewRecord();
    QApplication::processEvents();
    const Main::Controls& ui = Main::Ui();
    ui.HourCombo->setCurrentText(QStringLiteral("10"));
    ui.MinuteCombo->setCurrentText(QStringLiteral("00"));
    ui.DurationCombo->setCurrentText(QStringLiteral(" 60"));
    Main::People(Main::PersonList::Clients) = {{{1, "Anna", "Berg", 5000}}};
    Main::People(Main::PersonList::Therapists) = {{{1, "Tom", "Grau", {}}}};
    ui.NotesEditor->clear();
    ui.NotesEditor->setFocus();
}

void Measure(qsizetype characters, const QString& folder, int day)
{
    // Beyond the limit there is no goal: the figures show what the limit avoids.
    const double goal = characters <= Main::MaxNotesLength ? Goal : 1e9;
    std::printf("-- %.1f MB of notes\n", static_cast<double>(characters) / 1e6);
    const QString notes = Notes(characters);
    QTextEdit* editor = Main::Ui().NotesEditor;
    NewSession();
    QGuiApplication::clipboard()->setText(notes);
    Bench::Time("paste with Ctrl+V", Goal, [&] {
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    });
    std::printf("   the paste left %lld characters in the notes\n",
                static_cast<long long>(editor->toPlainText().size()));
    // What the editor does with notes of this size, whatever the limit: the text inserted as a
    // paste inserts it, then laid out and shown.
    editor->clear();
    Bench::Time("the editor takes the text and shows it", goal, [&] {
        editor->textCursor().insertText(notes);
        QApplication::processEvents();
    });
    Bench::Time("read back as the save reads them", goal, [&] { (void)editor->toPlainText(); });
    // Each size on a day of its own, so no save meets the one before.
    Main::Ui().SessionDatePicker->setDate(QDate::currentDate().addDays(-day));
    Bench::Time("save", goal, [&] {
        Main::SaveRecord();
        QApplication::processEvents();
    });
    std::vector<SessionRecord> sessions(1);
    sessions[0].Date = QStringLiteral("2024-05-10");
    sessions[0].StartMinutes = 600;
    sessions[0].EndMinutes = 660;
    sessions[0].SessionType = QStringLiteral("Individual");
    sessions[0].Clients = QStringLiteral("Anna Berg");
    sessions[0].Therapists = QStringLiteral("Tom Grau");
    sessions[0].Notes = notes;
    const QString file = QDir(folder).filePath(QStringLiteral("Sheet.PDF"));
    Bench::Time("session sheet", goal, [&] {
        Reports::CreateSessionSheet(file, sessions, 0, QString(), Reports::CurrentContext());
    });
    std::printf("   the sheet has %lld bytes\n", static_cast<long long>(QFileInfo(file).size()));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    SettingsRecordData settings;
    settings.UseClientNaming = 1;
    settings.PDFOutputPath = home.path() + QLatin1Char('/');
    const Settings::Lend lentSettings(settings);
    Platform::ScriptedServices& desktop = Platform::InstallScripted();
    Languages::LoadLanguage();
    EventLoop::SetRoutes(App::MakeWiring().routes);

    const QString path = QDir(home.path()).filePath("Tandrevo.DB3");
    if (!MakeDB::CreateDatabase(path) || !Seed(path)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    std::printf("nproc %d, load average %.2f\n", QThread::idealThreadCount(), Bench::LoadAverage());
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    Main::BuildWindow(0, 0, 1200, 820);
    Main::LoadSessionTypeCombo();
    Main::ShowLoadedSessions(Main::LoadRecords());
    Main::SetMode(Main::BrowseMode);
    Main::Ui().window->show();
    QApplication::processEvents();

    int day = 0;
    for (const qsizetype size : {100'000, 1'000'000, 5'000'000}) {
        desktop.boxes.clear();
        Measure(size, home.path(), ++day);
        for (const auto& box : desktop.boxes)
            std::printf("   box: %s\n", qPrintable(box.text.left(120)));
    }
    return Bench::AllWithinGoal() ? 0 : 2;
}
