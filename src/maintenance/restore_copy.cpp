#include "maintenance/restore_copy.h"
#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"
#include "maintenance/database_soundness.h"

#include "foundation/database.h"
#include "foundation/file_seen.h"
#include "foundation/issued_numbers.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Restore {

namespace {

namespace fs = DatabaseFiles::fs;
using DatabaseFiles::ToPath;

// The files the engine may keep beside a database; a journal left there would be applied to
// whatever file next carries the database's name.
const char* const CompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// The one check of a file to be restored, told as the window tells a refusal.
Problem CheckFile(const QString& path)
{
    switch (DatabaseSoundness::CheckRestorable(path)) {
    case DatabaseSoundness::Verdict::Usable:
        return Problem::None;
    case DatabaseSoundness::Verdict::CannotOpen:
        return Problem::CannotOpen;
    case DatabaseSoundness::Verdict::Invalid:
        return Problem::InvalidDB;
    case DatabaseSoundness::Verdict::NewerVersion:
        return Problem::NewerVersion;
    }
    return Problem::InvalidDB;
}

fs::path WithSuffix(const fs::path& path, const char* suffix)
{
    return fs::path(path.string() + suffix);
}

// Puts the file in the program's journal mode, the engine's rollback journal: a file in
// write-ahead-log mode gets the committed pages of its log written into it, and the log and
// its index go. A file already in that mode is not written to.
bool InProgramsJournalMode(const QString& path)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, path,
                           {QStringLiteral("Restore"), QStringLiteral("CheckBackup")});
    if (!work.TryOpen())
        return false;
    DBLib::Query mode(work.Connection(), QStringLiteral("PRAGMA journal_mode = DELETE"));
    return mode.Next() && mode.Text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

// True when the file's header says it is in write-ahead-log mode (its read and write versions,
// bytes 18 and 19, are 2): only then is a log beside it its own.
bool HeaderSaysWriteAheadLog(const fs::path& file)
{
    QFile header(QFile::decodeName(file.c_str()));
    if (!header.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = header.read(20);
    return bytes.size() == 20 && bytes[18] == 2 && bytes[19] == 2;
}

// Checks a private copy of the backup beside the database, made with the write-ahead log that a
// backup of a file in that mode may have beside it (whose committed pages belong to it) and put
// in the program's journal mode. A log beside a backup in another mode is another file's, which
// the engine would fold in all the same: it stays out. Nothing is opened, made or left beside
// the backup.
Problem CopyAndCheck(const QString& backupFile, DatabaseFiles::TemporaryFile& copy)
{
    const fs::path backup = ToPath(backupFile);
    const fs::path log = WithSuffix(backup, "-wal");
    std::error_code error;
    if (!copy.IsValid())
        return Problem::CopyFailed;
    const bool copied =
        copy.CopyFrom(backup) && (!HeaderSaysWriteAheadLog(backup) ||
                                  !fs::is_regular_file(log, error) || copy.CopyLogFrom(log));
    if (!copied)
        return copy.Failure() ? Problem::CopyFailed : Problem::CannotOpen;
    const QString path = QFile::decodeName(copy.Path().c_str());
    const bool folded = InProgramsJournalMode(path);
    // A log the file does not use (it was not in that mode) stays out of the copy.
    copy.RemoveJournals();
    return folded ? CheckFile(path) : Problem::InvalidDB;
}

// What a file holds of the invoice numbers issued; nothing when it cannot be read.
std::optional<IssuedNumbers::Held> ReadHeld(int64_t connection, const QString& path)
{
    DBLib::UnitOfWork work(connection, path,
                           {QStringLiteral("Restore"), QStringLiteral("CheckBackup")});
    if (!work.TryOpen())
        return std::nullopt;
    return IssuedNumbers::Read(work.Connection());
}

// Records the number as the largest issued in the checked copy, before it is put in place.
bool RecordIssued(const QString& copy, int64_t number)
{
    DBLib::UnitOfWork work(DBLib::SecondConnection, copy,
                           {QStringLiteral("Restore"), QStringLiteral("ReplaceDatabase")});
    if (!work.TryOpen())
        return false;
    const DBLib::Statement record = IssuedNumbers::Record(number);
    return DBLib::ExecSilently(work.Connection(), record.sql, record.params);
}

// Takes out of the checked copy's prepared invoices the lines of the fees the question named as
// prepared, and the invoices left without a line: printed, they would bill those fees a second
// time. The fees stay open in the copy, as the question says.
bool TakeOutPrepared(const QString& copy, const LackedInvoices& asked)
{
    const bool any = std::any_of(asked.fees.begin(), asked.fees.end(),
                                 [](const LackedFee& fee) { return fee.prepared; });
    if (!any)
        return true;
    DBLib::UnitOfWork work(DBLib::SecondConnection, copy,
                           {QStringLiteral("Restore"), QStringLiteral("ReplaceDatabase")});
    if (!work.TryOpen())
        return false;
    std::vector<DBLib::Statement> statements;
    for (const LackedFee& fee : asked.fees) {
        if (!fee.prepared)
            continue;
        const DBLib::Params share = {DBLib::Value::Integer(fee.sessionId),
                                     DBLib::Value::Integer(fee.clientId)};
        const std::optional<std::set<int64_t>> invoices = DBLib::IdSet(
            work.Connection(),
            QStringLiteral("select d.InvoiceID from TempInvoiceDetails d join TempInvoiceHeaders "
                           "h on h.ID = d.InvoiceID where d.SessionID = ? and h.ClientID = ?"),
            share);
        if (!invoices)
            return false;
        statements.push_back({QStringLiteral("delete from TempInvoiceDetails where SessionID = ? "
                                             "and InvoiceID in (select ID from "
                                             "TempInvoiceHeaders where ClientID = ?)"),
                              share});
        for (const int64_t invoice : *invoices)
            statements.push_back({QStringLiteral("delete from TempInvoiceHeaders where ID = ?1 "
                                                 "and not exists (select 1 from "
                                                 "TempInvoiceDetails where InvoiceID = ?1)"),
                                  {DBLib::Value::Integer(invoice)}});
    }
    return DBLib::ExecInTransaction(work.Connection(), statements);
}

// The write lock of the database in use, on a connection of its own, held while the object lives
// or until Release: no other copy of the program writes the file meanwhile. A descriptor of the
// file stays open as long, through which it is copied: the engine's locks belong to the process,
// and closing any descriptor of the file would let them go. A file the engine cannot open or
// lock (damaged) is held by nobody: it can only be replaced.
class LockedDatabase {
public:
    explicit LockedDatabase(const QString& path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        work_.emplace(DBLib::MainConnection, path,
                      Lib::Origin{QStringLiteral("Restore"), QStringLiteral("ReplaceDatabase")});
        if (!work_->TryOpen())
            return;
        locked_ =
            DBLib::ExecSilently(work_->Connection(), QStringLiteral("begin immediate transaction"));
        busy_ = !locked_ && DBLib::IsBusy(work_->Connection());
        // The lock waited for may be that of a restore in a second copy of the program, which
        // has put another file in place of the one opened by then: the lock holds the file gone.
        replaced_ = locked_ && DBLib::FileReplaced(work_->Connection());
    }
    ~LockedDatabase() { Release(); }
    LockedDatabase(const LockedDatabase&) = delete;
    LockedDatabase& operator=(const LockedDatabase&) = delete;

    // Another program kept its lock past the busy timeout.
    bool Busy() const { return busy_; }
    // Another file stands under the name since the descriptor and the connection were opened.
    bool Replaced() const { return replaced_; }
    // What the file holds, read under the lock; nothing when it is not held or cannot be read.
    std::optional<IssuedNumbers::Held> Read() const
    {
        if (!locked_)
            return std::nullopt;
        return IssuedNumbers::Read(work_->Connection());
    }
    int Descriptor() const { return descriptor_; }
    // Lets the lock go, then the descriptor.
    void Release()
    {
        if (locked_)
            DBLib::ExecSilently(work_->Connection(), QStringLiteral("rollback transaction"));
        locked_ = false;
        work_.reset();
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
    std::optional<DBLib::UnitOfWork> work_;
    bool locked_ = false;
    bool busy_ = false;
    bool replaced_ = false;
};

// Whether the backup lacks an invoice that the question did not name.
bool LacksMoreThanAsked(const std::vector<int64_t>& lacking, const LackedInvoices& asked)
{
    return std::any_of(lacking.begin(), lacking.end(), [&asked](int64_t number) {
        return !std::binary_search(asked.numbers.begin(), asked.numbers.end(), number);
    });
}

// A backup made by an earlier version gets the schema steps a start would give it (a failure
// here is met again, and told, by the next start).
void UpgradeRestoredFile(const QString& databaseFile)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, databaseFile,
                           {QStringLiteral("Restore"), QStringLiteral("ReplaceDatabase")});
    if (!work.TryOpen())
        return;
    MakeDB::UpgradeFile(work.Connection());
}

} // namespace

Problem CheckBackup(const QString& backupFile, const QString& databaseFile,
                    std::error_code* copyFailure, LackedInvoices* lacked)
{
    if (backupFile.isEmpty())
        return Problem::NoBackupFile;
    if (!QFileInfo::exists(backupFile))
        return Problem::BackupMissing;
    if (backupFile.toLower().contains(databaseFile.toLower()) ||
        DatabaseFiles::SameFile(ToPath(backupFile), ToPath(databaseFile)))
        return Problem::SelfRestore;
    DatabaseFiles::TemporaryFile copy(ToPath(databaseFile));
    const Problem problem = CopyAndCheck(backupFile, copy);
    if (problem == Problem::CopyFailed && copyFailure)
        *copyFailure = copy.Failure();
    if (problem == Problem::None && lacked) {
        *lacked = {};
        const std::optional<IssuedNumbers::Held> backup =
            ReadHeld(DBLib::SecondConnection, QFile::decodeName(copy.Path().c_str()));
        const std::optional<IssuedNumbers::Held> inUse =
            backup ? ReadHeld(DBLib::MainConnection, databaseFile) : std::nullopt;
        if (inUse) {
            lacked->known = true;
            lacked->numbers = IssuedNumbers::Lacking(*inUse, *backup);
            // Without them the question still names the invoices.
            ReadLackedFees(databaseFile, QFile::decodeName(copy.Path().c_str()), *lacked);
        }
    }
    return problem;
}

void RemoveInterruptedCopies(const QString& databaseFile)
{
    DatabaseFiles::RemoveLeftovers(ToPath(databaseFile).parent_path(),
                                   Backup::DatabaseExtension(databaseFile));
}

QString SafetyCopyPath(const QString& databaseFile)
{
    const QFileInfo info(databaseFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_BeforeRestore.") +
                               info.suffix());
}

bool ReplaceDatabase(const QString& backupFile, const QString& databaseFile,
                     std::error_code* copyFailure, std::error_code* notFlushed,
                     const LackedInvoices* asked, Refusal* refusal)
{
    auto failed = [copyFailure](const std::error_code& reason) {
        if (copyFailure)
            *copyFailure = reason;
        return false;
    };
    auto refused = [refusal](Refusal why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    const fs::path database = ToPath(databaseFile);
    const fs::path safety = ToPath(SafetyCopyPath(databaseFile));
    std::error_code error;
    const fs::perms permissions = fs::status(database, error).permissions();
    if (error)
        return false;

    DBLib::CloseAllDatabases();
    RemoveInterruptedCopies(databaseFile);
    DatabaseFiles::TemporaryFile copy(database);
    if (CopyAndCheck(backupFile, copy) != Problem::None || !copy.SetPermissions(permissions))
        return failed(copy.Failure());
    const QString copyPath = QFile::decodeName(copy.Path().c_str());
    const std::optional<IssuedNumbers::Held> backup = ReadHeld(DBLib::SecondConnection, copyPath);
    if (!backup)
        return failed({});

    // From here to the rename no other copy of the program writes the database in use: what it
    // holds now is what the backup replaces.
    LockedDatabase inUse(databaseFile);
    if (inUse.Busy())
        return refused(Refusal::FileKeptBusy);
    // What the question named is that of a file gone: the one in place was not asked about.
    if (inUse.Replaced())
        return refused(Refusal::RestoredMeanwhile);
    const std::optional<IssuedNumbers::Held> held = inUse.Read();
    // Invoices printed since the question (by a second copy of the program) would be taken back
    // unasked.
    if (held && asked && LacksMoreThanAsked(IssuedNumbers::Lacking(*held, *backup), *asked))
        return refused(Refusal::NotAsAsked);
    // Every number known as issued stays given: the restored file numbers after the largest.
    int64_t issued = std::max(backup->Largest(), held ? held->Largest() : 0);
    if (asked && !asked->numbers.empty())
        issued = std::max(issued, asked->numbers.back());
    if (issued > backup->Largest() && !RecordIssued(copyPath, issued))
        return failed({});
    if (asked && !TakeOutPrepared(copyPath, *asked))
        return failed({});

    // Companions of an earlier safety copy must not meet the new one.
    for (const char* suffix : CompanionSuffixes)
        fs::remove(WithSuffix(safety, suffix), error);
    DatabaseFiles::TemporaryFile kept(safety);
    const bool keptCopied =
        inUse.Descriptor() >= 0 ? kept.CopyFrom(inUse.Descriptor()) : kept.CopyFrom(database);
    if (!keptCopied || !kept.SetPermissions(permissions) || !kept.MoveInto(safety))
        return failed(kept.Failure());

    // A journal beside the database belongs to the file being replaced: it goes with the
    // safety copy, and comes back should the last step fail.
    std::vector<const char*> moved;
    for (const char* suffix : CompanionSuffixes) {
        if (!fs::exists(WithSuffix(database, suffix), error))
            continue;
        fs::rename(WithSuffix(database, suffix), WithSuffix(safety, suffix), error);
        if (error)
            break;
        moved.push_back(suffix);
    }
    if (!error) {
        const bool flushed = copy.MoveInto(database);
        // Once renamed, the backup is the database: the journals stay with the file they belong
        // to, the safety copy.
        if (copy.IsInPlace()) {
            inUse.Release();
            // This program put the file in place: what writes for no window of its own writes
            // into it (a window that read the file before holds its own, and is told).
            if (databaseFile == DBLib::Current().Path())
                DBLib::AdoptFileInPlace();
            if (!flushed && notFlushed)
                *notFlushed = copy.Failure();
            UpgradeRestoredFile(databaseFile);
            return true;
        }
    }
    for (const char* suffix : moved)
        fs::rename(WithSuffix(safety, suffix), WithSuffix(database, suffix), error);
    return failed(copy.Failure());
}

} // namespace Restore
