/*
 * Finds and keeps the per-user preferences file and, through it, the database file for a start.
 * CreateDefaultPreferencesFileIfMissing runs first, so that DetermineDatabaseFilename has a file
 * to read. Every reader and writer loads the whole file through IniFile, changes one value and
 * saves it again, and each save goes through Save so the file is made private. Start-up problems
 * are reported in English and German from the tables below, since the stored language is not yet
 * known. BootNotices gathers several notices into one box, and fatal ones end the program through
 * EndWithBootError or a refused question.
 */
#include "main/preferences.h"
#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/program_info.h"
#include "foundation/shutdown.h"
#include "main/ini_file.h"
#include "platform/platform.h"

#include <QFileInfo>

namespace Main {

namespace {

// Two CRLF pairs: the blank line that parts each text and each path in a notice.
const QString EmptyLine = QStringLiteral("\r\n\r\n");

// These notices appear before the language is known, so they live here and not in the text
// tables.
const char* const BootMessagesEN[] = {
    "A new preferences file has been created - this is expected if you are running the "
    "program for the first time.",
    "Preferences file not found - failed to create a new one:",
    "The preferences file could not be read - this program will now terminate. Remove this file "
    "and start the program again: it then makes a new preferences file, which looks for the "
    "database in the default folder:",
    "No database found - this is expected if you are running this program for the first "
    "time. The program will now attempt to create a fresh database in the default location.",
    "A valid database could not be created - this program will now terminate; please "
    "contact product support.",
    "A fresh database has been created here:",
    "The database folder cannot be read - this program will now terminate without creating a "
    "new database; please check that you may read and write this folder:",
    "The database file cannot be read - this program will now terminate without creating a new "
    "database; please check that you may read and write this file:",
    "The database folder named in the preferences is not there - is the network drive or the "
    "removable disk that holds it connected?",
    "Yes: use the database in the default folder this time (a new one is made if there is "
    "none); the preferences keep the folder above. No: end now, and start again once that "
    "folder is there. The default folder:",
    "The database file named in the preferences is empty (0 bytes) - a synchronisation program "
    "or a full disk may have left it so:",
    "Yes: use the database in the default folder this time (a new one is made if there is "
    "none); the preferences keep the file above. No: end now, and start again once that file "
    "holds the database again. The default folder:",
};

// Each entry is the German text of the enumerator whose value is its index, so its order must
// follow the enum and the English table, twelve entries each.
const char* const BootMessagesDE[] = {
    "Eine neue Konfigurationsdatei wurde erstellt - dies ist in Ordnung, sofern dieses "
    "Programm gerade zum ersten Mal gestartet wurde.",
    "Konfigurationsdatei nicht gefunden - Fehler beim Versuch, eine neue Datei zu erstellen:",
    "Die Konfigurationsdatei konnte nicht gelesen werden - diese Anwendung beendet sich nun. "
    "Entfernen Sie diese Datei und starten Sie das Programm erneut: Es legt dann eine neue "
    "Konfigurationsdatei an, die die Datenbank im Standard-Verzeichnis sucht:",
    "Keine Datenbank gefunden - dies ist normal, falls diese Anwendung soeben zum ersten Mal "
    "gestartet wurde. Die Anwendung wird nun versuchen, eine neue Datenbank im "
    "Standard-Verzeichnis zu erstellen.",
    "Eine gültige Datenbank konnte nicht erstellt werden - diese Anwendung beendet sich nun; "
    "bitte kontaktieren Sie den Programmhersteller.",
    "Eine neue Datenbank wurde hier erstellt:",
    "Das Datenbank-Verzeichnis kann nicht gelesen werden - diese Anwendung beendet sich nun, "
    "ohne eine neue Datenbank zu erstellen; bitte prüfen Sie, ob Sie in diesem Verzeichnis "
    "lesen und schreiben dürfen:",
    "Die Datenbankdatei kann nicht gelesen werden - diese Anwendung beendet sich nun, ohne eine "
    "neue Datenbank zu erstellen; bitte prüfen Sie, ob Sie diese Datei lesen und schreiben "
    "dürfen:",
    "Das in der Konfigurationsdatei angegebene Datenbank-Verzeichnis ist nicht vorhanden - ist "
    "das Netzlaufwerk oder der Wechseldatenträger verbunden, auf dem es liegt?",
    "Yes (Ja): diesmal die Datenbank im Standard-Verzeichnis verwenden (ist dort keine, wird eine "
    "neue erstellt); die Konfigurationsdatei behält das Verzeichnis oben. No (Nein): jetzt "
    "beenden und erneut starten, sobald das Verzeichnis vorhanden ist. Das Standard-Verzeichnis:",
    "Die in der Konfigurationsdatei angegebene Datenbankdatei ist leer (0 Bytes) - ein "
    "Synchronisationsprogramm oder ein voller Datenträger kann sie so hinterlassen haben:",
    "Yes (Ja): diesmal die Datenbank im Standard-Verzeichnis verwenden (ist dort keine, wird eine "
    "neue erstellt); die Konfigurationsdatei behält die Datei oben. No (Nein): jetzt beenden und "
    "erneut starten, sobald die Datei wieder die Datenbank enthält. Das Standard-Verzeichnis:",
};

// Group and key names as written in the preferences file; a change here would leave the values of
// existing files unread.
const QString DatabaseGroup = QStringLiteral("Database");
const QString PathKey = QStringLiteral("Path");
const QString ApplicationGroup = QStringLiteral("Application");
const QString FirstRunKey = QStringLiteral("FirstRun");

// Strips spaces, tabs, carriage returns and line feeds and no other characters, so a name "A B"
// becomes the folder part "AB".
QString WithoutWhitespace(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString FolderPart(const QString& path)
{
    // Keeps everything up to and including the last '/': "x/y/z.prefs" gives "x/y/"; a path
    // without '/' gives "", because lastIndexOf returns -1 and -1 + 1 is 0.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Every write of the preferences leaves them readable by their user alone.
bool Save(const IniFile& preferences, IniFile::Style style)
{
    const QString file = PreferencesFilePath();
    if (!preferences.Save(file, style))
        return false;
    // The file is restricted only after a successful save; a failed save returns false without
    // calling MakePrivate.
    Lib::MakePrivate(file);
    return true;
}

bool IsNonEmptyFile(const QString& path)
{
    // A missing path, or a folder, is neither empty nor non-empty here: both tests need a regular
    // file.
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

bool IsEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0;
}

// The configured folder, ending in "/" (an empty Path is the default folder).
QString ConfiguredFolder(const IniFile& preferences, const QString& defaultFolder)
{
    // An empty Path gives defaultFolder; either way a trailing '/' is added when missing, so "d"
    // becomes "d/" and "d/" stays as it is.
    QString folder = preferences.Value(DatabaseGroup, PathKey);
    if (folder.isEmpty())
        folder = defaultFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The start-up's own error box: before the stored language is known, in both languages, and
// without the advice to restart, which cannot help. The start ends.
[[noreturn]] void EndWithBootError(const QString& notice)
{
    // The title joins the Error word of every language with " / "; the shutdown code -1 marks the
    // failed start.
    Platform::ShowMessage(Languages::InEveryLanguage("Shared", "Error").join(QStringLiteral(" / ")),
                          notice, Platform::Icon::Error);
    Master::Shutdown(-1);
}

// A database that may be there but cannot be read is not a missing one: a fresh database in
// the default folder would hide the practice's. The start ends, naming what cannot be read.
void EndIfUnreadable(const QString& databaseFile)
{
    // Missing and Readable let the start go on, since a missing file is the caller's case to
    // handle; any other result ends it, a FolderUnreadable one naming the folder part and any
    // other naming the file.
    const Lib::PathAccess access = Lib::ExaminePath(databaseFile);
    if (access == Lib::PathAccess::Missing || access == Lib::PathAccess::Readable)
        return;
    EndWithBootError(access == Lib::PathAccess::FolderUnreadable
                         ? BilingualNotice(BootDatabaseFolderUnreadable, FolderPart(databaseFile))
                         : BilingualNotice(BootDatabaseFileUnreadable, databaseFile));
}

// A configured folder that is not there is most often a drive not connected, an empty file there
// one that a synchronisation tool or a full disk left: silently taking the default folder's
// database would split the practice's records between two files. The person chooses: the
// default folder this time, or the end (the safe answer, preselected).
void AskToUseDefaultFolderOnce(BootMessage what, const QString& configured, BootMessage answers,
                               const QString& defaultFolder)
{
    // One notice in two parts: what is wrong with the configured path, then the choice with the
    // default folder, each in both languages through BootNotices::Text.
    BootNotices question;
    question.Add(what, configured);
    question.Add(answers, defaultFolder);
    const Platform::Answer answer = Platform::ShowMessage(
        Languages::InEveryLanguage("Main", "Important").join(QStringLiteral(" / ")),
        question.Text(), Platform::Icon::Warning, Platform::Buttons::YesNo, Platform::Answer::No);
    // Any answer but Yes ends the start with code 0; on Yes the caller goes on with the default
    // folder, and the preferences are not touched here.
    if (answer != Platform::Answer::Yes)
        Master::Shutdown(0);
}

} // namespace

QString BootMessageEN(BootMessage message)
{
    // The enum value is used as the index, so message must be one of the twelve enumerators.
    return QString::fromUtf8(BootMessagesEN[message]);
}

QString BootMessageDE(BootMessage message)
{
    return QString::fromUtf8(BootMessagesDE[message]);
}

QString BilingualNotice(BootMessage message, const QString& path)
{
    BootNotices notice;
    notice.Add(message, path);
    return notice.Text();
}

void BootNotices::Add(BootMessage message, const QString& path)
{
    notices_.emplace_back(message, path);
}

QString BootNotices::Text() const
{
    QStringList parts;
    // Two passes over the same notices, first with the English table and then with the German one,
    // so every English text comes before any German text.
    for (QString (*text)(BootMessage) : {BootMessageEN, BootMessageDE}) {
        for (const auto& [message, path] : notices_) {
            parts << text(message);
            if (!path.isEmpty())
                parts << path;
        }
    }
    // Example: notices (BootPreferencesCreated, p) and (BootNoDatabase, no path) give English 0,
    // p, English 3, German 0, p, German 3, each parted by a blank line.
    return parts.join(EmptyLine);
}

void BootNotices::Show(const QString& title)
{
    // Nothing gathered shows no box; after showing, the list is emptied so a later Show does not
    // repeat it.
    if (notices_.empty())
        return;
    Platform::ShowMessage(title, Text(), Platform::Icon::Information);
    notices_.clear();
}

QString PreferencesFolder()
{
    return Platform::AppDataFolder() + QLatin1Char('/') +
           WithoutWhitespace(ProgramInfo().MakerName) + QLatin1Char('/') +
           WithoutWhitespace(ProgramInfo().ProductName) + QLatin1Char('/');
}

QString PreferencesFilePath()
{
    return PreferencesFolder() + WithoutWhitespace(ProgramInfo().ProductName) +
           QStringLiteral(".prefs");
}

QString DatabaseFileIn(const QString& folder)
{
    // Unlike the preferences paths, the product name is used here with its whitespace kept.
    return folder + ProgramInfo().ProductName + QStringLiteral(".DB3");
}

void CreateDefaultPreferencesFileIfMissing(BootNotices& notices)
{
    const QString file = PreferencesFilePath();
    // An existing file, even one that cannot be read, is left as it is; DetermineDatabaseFilename
    // deals with it.
    if (QFileInfo::exists(file))
        return;

    const QString folder = FolderPart(file);
    // A folder that cannot be made shows up as a file that cannot be written.
    Lib::CreatePrivatePath(folder);

    IniFile preferences;
    preferences.AddComment(
        DatabaseGroup,
        QStringLiteral("Default path to the database for this software product on this platform"));
    // The preferences folder itself is written as the database path, so a first start looks for
    // the database next to this file.
    preferences.SetValue(DatabaseGroup, PathKey, folder);
    preferences.AddComment(
        ApplicationGroup,
        QStringLiteral("When FirstRun is true, an additional dialog at start-up tells the users "
                       "the default user name and password"));
    // FirstRun starts as 1; ClearFirstRunFlag later writes 0.
    preferences.SetValue(ApplicationGroup, FirstRunKey, QStringLiteral("1"));

    if (Save(preferences, IniFile::Style::Compact)) {
        notices.Add(BootPreferencesCreated, file);
        return;
    }
    // The failure is reported at once and is not added to notices; the start is not ended here.
    Lib::ReportFailure(
        BilingualNotice(BootPreferencesNotCreated, file), QString(),
        {QStringLiteral("Main"), QStringLiteral("CreateDefaultPreferencesFileIfMissing")});
}

int64_t ReadFirstRunFlag()
{
    IniFile preferences;
    // A preferences file that cannot be loaded counts as 0, as does a missing FirstRun value.
    if (!preferences.Load(PreferencesFilePath()))
        return 0;
    return preferences.IntValue(ApplicationGroup, FirstRunKey, 0);
}

QString DetermineDatabaseFilename()
{
    const QString file = PreferencesFilePath();
    const QString defaultFolder = FolderPart(file);
    const QString defaultFile = DatabaseFileIn(defaultFolder);

    IniFile preferences;
    // EndWithBootError does not return, so everything below works on loaded preferences.
    if (!preferences.Load(file))
        EndWithBootError(BilingualNotice(BootPreferencesUnreadable, file));

    // An empty path means the default folder, not the root of the file system.
    const QString folder = ConfiguredFolder(preferences, defaultFolder);
    const QString candidate = DatabaseFileIn(folder);

    // A candidate that cannot be read ends the start before it could be taken for a missing
    // database.
    EndIfUnreadable(candidate);
    if (IsNonEmptyFile(candidate))
        return candidate;

    // The configured folder is the default one and holds no file with data (missing or empty):
    // empty, with no question, since there is nowhere else to look.
    if (candidate == defaultFile)
        return QString();
    // From here the configured folder is not the default; the default file is checked for
    // readability before it may be used.
    EndIfUnreadable(defaultFile);
    // Trace: a configured folder that is not there leads to the question; on Yes the default file
    // is returned when it holds data, and "" otherwise.
    if (Lib::ExaminePath(folder) == Lib::PathAccess::Missing) {
        AskToUseDefaultFolderOnce(BootDatabaseFolderMissing, folder, BootUseDefaultFolderOnce,
                                  defaultFolder);
        return IsNonEmptyFile(defaultFile) ? defaultFile : QString();
    }
    // The configured folder is there, but its database file has 0 bytes.
    if (IsEmptyFile(candidate)) {
        AskToUseDefaultFolderOnce(BootDatabaseFileEmpty, candidate, BootUseDefaultFileOnce,
                                  defaultFolder);
        return IsNonEmptyFile(defaultFile) ? defaultFile : QString();
    }
    // Configured folder present, its file missing, default file with data: the person is told, the
    // preferences point at the default folder from now on, and the default file is used.
    if (IsNonEmptyFile(defaultFile)) {
        Platform::ShowMessage(Languages::Language("Main", "Important"),
                              Languages::Language("Main", "UseDefaultDB") + QStringLiteral("\r\n") +
                                  Languages::Language("Main", "DefaultDatabase") + defaultFile,
                              Platform::Icon::Information);
        preferences.SetValue(DatabaseGroup, PathKey, defaultFolder);
        Save(preferences, IniFile::Style::Compact);
        return defaultFile;
    }
    // Configured folder present, its file missing and no default database: empty, with the
    // preferences unchanged.
    return QString();
}

void ClearFirstRunFlag()
{
    IniFile preferences;
    // Without loaded preferences nothing is written, so the flag stays as it was.
    if (!preferences.Load(PreferencesFilePath()))
        return;
    preferences.SetValue(ApplicationGroup, FirstRunKey, QStringLiteral("0"));
    Save(preferences, IniFile::Style::Compact);
}

void StoreDatabaseFolder(const QString& databaseFile)
{
    IniFile preferences;
    if (!preferences.Load(PreferencesFilePath()))
        return;
    const QString configured = preferences.Value(DatabaseGroup, PathKey);
    // A configured folder that is missing or holds an empty file means the default was chosen for
    // this start only, so the configured path is kept; an empty Path is always replaced.
    if (!configured.isEmpty()) {
        const QString folder = ConfiguredFolder(preferences, FolderPart(PreferencesFilePath()));
        if (Lib::ExaminePath(folder) == Lib::PathAccess::Missing ||
            IsEmptyFile(DatabaseFileIn(folder)))
            return;
    }
    preferences.SetValue(DatabaseGroup, PathKey, FolderPart(databaseFile));
    // Written in the Spaced style, where the other writers here use Compact.
    Save(preferences, IniFile::Style::Spaced);
}

} // namespace Main
