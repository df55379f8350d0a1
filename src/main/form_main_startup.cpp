// The road from the start-up to the open main window, and the main window's close.
#include "main/form_main_startup.h"
#include "documents/invoice_mark.h"
#include "documents/report_frame.h"
#include "forms/window_entry_points.h"
#include "foundation/billed_shares.h"
#include "foundation/database.h"
#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_loader.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "foundation/user.h"
#include "invoicing/unwritten_pdfs.h"
#include "main/form_login.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "main/startup_trace.h"
#include "main/window_table.h"
#include "maintenance/form_firstrun.h"
#include "maintenance/restore_copy.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <optional>

namespace Main {

std::vector<TherapistEntry> TherapistList;

namespace {

const QString ModuleName = QStringLiteral("Main");

// The run's database: its file is decided here at start-up, and it is lent to every layer
// for the rest of the run.
DBLib::Database runDatabase;
std::optional<DBLib::Lend> runDatabaseLent;

void UseDatabase(const QString& path)
{
    runDatabaseLent.reset();
    runDatabase = DBLib::Database(path);
    runDatabaseLent.emplace(runDatabase);
}

// The user of the run: who logged in, lent to every layer for the rest of the run (none while
// the database has no therapist to log in as).
QString runUser;
std::optional<Users::Lend> runUserLent;

void UseUser(const QString& name)
{
    runUserLent.reset();
    runUser = name;
    runUserLent.emplace(runUser);
}

const QString EmptyLine = QStringLiteral("\r\n\r\n");

[[noreturn]] void EndWith(int64_t exitCode)
{
    Master::Shutdown(exitCode);
}

// No database where the preferences point: a fresh one in the preferences folder. The notices
// go with the start's others into one box; when the database cannot be made, they are shown
// before the report that ends the program.
void CreateNewDatabase(BootNotices& notices)
{
    notices.Add(BootNoDatabase);

    UseDatabase(DatabaseFileIn(PreferencesFolder()));
    // An empty file holds nothing and is taken for a missing database: make room for the new.
    const QFileInfo existing(DBLib::Current().Path());
    if (existing.isFile() && existing.size() == 0)
        QFile::remove(DBLib::Current().Path());

    if (!MakeDB::CreateDatabase(DBLib::Current().Path())) {
        notices.Show(Languages::Language("Main", "Important"));
        Lib::ReportDatabaseError(BilingualNotice(BootDatabaseNotCreated), DBLib::Current().Path(),
                                 {ModuleName, QStringLiteral("OpenForm_Main")},
                                 Lib::Ending::Shutdown);
    }
    StoreDatabaseFolder(DBLib::Current().Path());
    notices.Add(BootDatabaseCreated, DBLib::Current().Path());
}

// The data folder, the preferences and the database with its journals are for their user
// alone, also in an installation made before they were; gives what could not be tightened.
QStringList MakeDataPrivate()
{
    const QString& database = DBLib::Current().Path();
    const QStringList paths = {PreferencesFolder(),
                               PreferencesFilePath(),
                               database,
                               database + QStringLiteral("-journal"),
                               database + QStringLiteral("-wal"),
                               database + QStringLiteral("-shm")};
    QStringList failed;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path) && !Lib::MakePrivate(path))
            failed << path;
    }
    return failed;
}

// Said once the stored language is known; nothing is said when all went well.
void ReportNotPrivate(const QStringList& failed)
{
    if (failed.isEmpty())
        return;
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          Languages::Language("Main", "DataNotPrivate") + EmptyLine +
                              failed.join(QStringLiteral("\r\n")),
                          Platform::Icon::Warning);
}

// A file the engine opened read-only, or in a folder that takes no new file (where the engine
// keeps its journal while it writes), lets the records be read but no change be saved.
bool CannotBeChanged(int64_t connection)
{
    return DBLib::IsReadOnly(connection) ||
           !Lib::CanWriteToFolder(QFileInfo(DBLib::Current().Path()).absolutePath());
}

// Said once the stored language is known, before the login: not at the first save, whose
// work would be lost.
void ReportReadOnly(bool readOnly)
{
    if (!readOnly)
        return;
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          Languages::Language("Main", "DatabaseReadOnly") + EmptyLine +
                              DBLib::Current().Path(),
                          Platform::Icon::Warning);
}

// Opens the database and makes sure it is one of ours; returns the number of therapists and
// tells whether the file can be changed.
int64_t OpenAndIdentifyDatabase(bool& readOnly)
{
    bool busy = false;
    bool ours = false;
    {
        DBLib::UnitOfWork work({ModuleName, QStringLiteral("OpenForm_Main")});
        if (!work.TryOpen()) {
            work.Report(Languages::Language("Shared", "DBOpenError"), QString(),
                        Lib::Ending::Shutdown);
        }
        // A file that cannot be read is told once, below, by a box that names it.
        ours = MakeDB::CheckIdentitySilently(work.Connection());
        if (ours && MakeDB::UpgradeFile(work.Connection())) {
            readOnly = CannotBeChanged(work.Connection());
            // The first open writes the mark that bounds which invoices an open share may take;
            // a later one looks only when another program printed. The look does not wait for
            // another program's lock, which would keep every window from showing: what it could
            // not mend waits for the next look, before a preparation, archiving's question or
            // in the print.
            if (!readOnly) {
                const DBLib::NoWaiting look(work.Connection());
                BilledShares::Reconcile(work.Connection());
            }
            TherapistList = LoadTherapistList();
            return static_cast<int64_t>(TherapistList.size());
        }
        busy = DBLib::IsBusy(work.Connection());
    }
    // A file that another program holds may well be sound: it must not be taken for a damaged
    // one (which invites a restore over it). Every report ends the program, the file closed.
    if (busy) {
        Lib::ReportFailure(Languages::Language("Shared", "DBInUse"), DBLib::Current().Path(),
                           {ModuleName, QStringLiteral("OpenForm_Main")}, Lib::Ending::Shutdown);
    }
    // Without the upgrade, invoices could be neither printed nor reprinted.
    if (ours) {
        Lib::ReportDatabaseError(
            DBLib::Current().Path(), Languages::Language("Main", "DatabaseNotUpgraded"),
            {ModuleName, QStringLiteral("OpenForm_Main")}, Lib::Ending::Shutdown);
    }
    Lib::ReportDatabaseError(DBLib::Current().Path(), Languages::Language("Shared", "DBInvalid"),
                             {ModuleName, QStringLiteral("OpenForm_Main")}, Lib::Ending::Shutdown);
    return 0;
}

void GuardSingleInstance()
{
    if (!CheckSingleInstance())
        return;
    const Platform::Answer answer = Platform::ShowMessage(
        Languages::Language("Shared", "Warning"), Languages::Language("Main", "InstanceMessage"),
        Platform::Icon::None, Platform::Buttons::YesNo);
    if (answer != Platform::Answer::Yes)
        EndWith(0);
}

void LogIn()
{
    LoginResult = 0;
    const QString user = OpenForm_Login();
    if (LoginResult == 1) {
        UseUser(user);
        return;
    }
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          Languages::Language("Main", "LoginCanceled"),
                          Platform::Icon::Information);
    EndWith(0);
}

// The PDFs of this program in the output folder, or nothing (after the warning) when the folder
// cannot be examined.
std::optional<QFileInfoList> PDFFiles()
{
    const QDir folder(Settings::Current().PDFOutputPath);
    if (!folder.exists() || !QFileInfo(folder.path()).isReadable()) {
        Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                              Languages::Language("Main", "PDFCheckFailed"),
                              Platform::Icon::Warning);
        return std::nullopt;
    }
    QFileInfoList own;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.PDF")},
                                                      QDir::Files | QDir::NoSymLinks, QDir::Name))
        if (Reports::IsDocumentOfThisProgram(QFile::encodeName(file.filePath()).toStdString()))
            own.append(file);
    return own;
}

// The audited columns, the session types and every session, in browse mode.
void LoadSessions()
{
    int64_t sessions = 0;
    {
        DBLib::UnitOfWork work({ModuleName, QStringLiteral("OpenForm_Main")});
        if (!work.Open())
            return;
        LoadAuditColumns();
        LoadSessionTypeCombo();
        sessions = LoadRecords();
    }
    ShowLoadedSessions(sessions);
    SetMode(0);
}

} // namespace

void OpenForm_Main(const Master::ProgramOptions& options)
{
    TherapistList.clear();
    runUserLent.reset();

    // A first start has three notices to give; they come in one box.
    BootNotices notices;
    CreateDefaultPreferencesFileIfMissing(notices);
    const int64_t firstRun = ReadFirstRunFlag();
    UseDatabase(DetermineDatabaseFilename());
    const bool created = DBLib::Current().Path().isEmpty();
    if (created)
        CreateNewDatabase(notices);
    notices.Show(created ? Languages::Language("Main", "Important")
                         : Languages::Language("Shared", "Information"));
    const QStringList notPrivate = MakeDataPrivate();

    bool readOnly = false;
    const int64_t therapists = OpenAndIdentifyDatabase(readOnly);
    qCInfo(StartupTrace) << "database" << DBLib::Current().Path() << "therapists" << therapists;

    LoadSettings();
    Languages::LoadLanguage();
    ReportNotPrivate(notPrivate);
    ReportReadOnly(readOnly);

    GuardSingleInstance();
    // Only without another instance, whose copy may be under way.
    if (HoldsInstanceLock())
        Restore::RemoveInterruptedCopies(DBLib::Current().Path());
    // What a document's writer that was ended before it finished left in the documents' folder:
    // the next document written there would remove it, which may be long in coming.
    Platform::RemoveAbandonedPartFiles(
        QFile::encodeName(Reports::OutputFolderPath(Reports::CurrentContext())).toStdString());

    if (firstRun != 0) {
        qCInfo(StartupTrace) << "first-run notice";
        FirstRun::OpenForm_FirstRun();
        ClearFirstRunFlag();
    }

    if (therapists > 0)
        LogIn();

    BuildMainWindow(options);
    LoadPhrases();
    LoadSessions();
    qCInfo(StartupTrace) << "main window open";
    // A print that was ended before it wrote every PDF is told once the main window is there,
    // and its PDFs written on the user's word.
    Invoicing::TellUnwrittenInvoices();
}

bool ReadyToClose()
{
    if (!Form().MayClose())
        return false;
    // The other windows first, each of which may keep its unsaved changes and stay open.
    for (const Windows::Row& row : WindowTable::All()) {
        QWidget* window = row.number == Windows::Main ? nullptr : Windows::Find(row.number);
        if (window && !window->close())
            return false;
    }
    return true;
}

void CloseForm_Main()
{
    TherapistList.clear();
    runDatabase.SetAuditColumns({});

    if (QWidget* window = Windows::Find(Windows::Main)) {
        Windows::Unregister(Windows::Main);
        window->hide();
    }
    ReleaseInstanceLock();

    if (Settings::Current().PDFDeleteOnExit != 0 && CountPDFFiles() > 0) {
        const Platform::Answer answer = Platform::ShowMessage(
            Languages::Language("Shared", "Information"),
            Languages::Language("Main", "AskOwnPDFDelete"), Platform::Icon::None,
            Platform::Buttons::YesNo, Platform::Answer::No);
        if (answer == Platform::Answer::Yes)
            DeletePDFFiles();
    }
    EndWith(0);
}

int64_t CountPDFFiles()
{
    if (Settings::Current().PDFOutputPath.isEmpty())
        return 0;
    const std::optional<QFileInfoList> files = PDFFiles();
    return files ? files->size() : 0;
}

void DeletePDFFiles()
{
    if (Settings::Current().PDFOutputPath.isEmpty())
        return;
    const std::optional<QFileInfoList> files = PDFFiles();
    if (!files)
        return;
    for (const QFileInfo& file : *files) {
        if (QFile::remove(file.filePath()))
            continue;
        Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                              Languages::Language("Main", "PDFDeleteFailed") +
                                  QStringLiteral("\r\n") + file.filePath(),
                              Platform::Icon::Warning);
    }
}

} // namespace Main
