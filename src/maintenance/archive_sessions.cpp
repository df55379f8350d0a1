#include "maintenance/archive_sessions.h"
#include "maintenance/backup_copy.h"

#include "documents/session_sheet.h"
#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/number_list.h"
#include "foundation/prepared_sessions.h"
#include "foundation/program_info.h"
#include "foundation/session_store.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Archiving {

namespace {

using DBLib::Value;

// Sessions with a type, a client and a therapist, their first ones and the counts of all.
QString SessionsSql()
{
    return QStringLiteral(
               "select %1, l.Description as SessionType, sc.ClientID, sc.FeeCents, "
               "st.TherapistID, group_concat(distinct(' ' || t.FirstName || ' ' || t.LastName)) "
               "as Therapists, (select count(*) from SessionClients where (SessionID = s.ID)) as "
               "ClientCount, (select count(*) from SessionTherapists where (SessionID = s.ID)) as "
               "TherapistCount from Sessions s join Lookups l on (s.SessionTypeID = l.ID) "
               "join SessionClients sc on (s.ID = sc.SessionID) join Clients c on (c.ID = "
               "sc.ClientID) join SessionTherapists st on (s.ID = st.SessionID) "
               "join Therapists t on (t.ID = st.TherapistID) "
               "where s.Date < ? group by s.ID order by s.Date, s.StartMinutes")
        .arg(SessionColumns().SelectList(QStringLiteral("s")));
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool IsDateText(std::string_view text)
{
    return text.size() == 10 &&
           QDate::fromString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                             QStringLiteral("yyyy-MM-dd"))
               .isValid();
}

// A read transaction while it lives: every query on the connection reads the file as one
// moment holds it, so what the archive shows and what the deletion compares are the same.
class OneReading {
public:
    explicit OneReading(int64_t connection)
        : connection_(connection),
          begun_(DBLib::ExecSilently(connection, QStringLiteral("begin transaction")))
    {
    }
    ~OneReading()
    {
        if (begun_)
            DBLib::ExecSilently(connection_, QStringLiteral("rollback transaction"));
    }
    OneReading(const OneReading&) = delete;
    OneReading& operator=(const OneReading&) = delete;
    bool Begun() const { return begun_; }

private:
    int64_t connection_;
    bool begun_;
};

std::vector<int64_t> IdsOf(const std::vector<SessionRecord>& sessions)
{
    std::vector<int64_t> ids;
    ids.reserve(sessions.size());
    for (const SessionRecord& s : sessions)
        ids.push_back(s.ID);
    return ids;
}

// Nothing was deleted, and that is no fault: the box says why and what to do.
Deletion NothingDeleted(const char* key, Platform::Icon icon)
{
    const char* title = icon == Platform::Icon::Warning ? "Warning" : "Information";
    Platform::ShowMessage(Languages::Language("Shared", title),
                          Languages::Language("Archiving", key), icon);
    return Deletion::NothingDeleted;
}

QString SuggestedName(const QString& archiveWord, const QString& date)
{
    return ProgramInfo().ProductName + QLatin1Char('_') + archiveWord + QLatin1Char('_') + date +
           QStringLiteral(".PDF");
}

} // namespace

QDate LatestCutOff(const QDate& today)
{
    return today.addYears(-1);
}

QString SuggestFilename()
{
    return SuggestedName(Languages::Language("Archiving", "Archive"), DateText(Platform::Today()));
}

void RemoveInterruptedArchives(const QString& file)
{
    const QFileInfo target(file);
    const std::string name = QFile::encodeName(target.fileName()).toStdString();
    // A suggested name of any language and day, its date where the pattern has its "*".
    std::vector<std::pair<std::string, std::string>> suggested;
    for (const QString& word : Languages::InEveryLanguage("Archiving", "Archive")) {
        const QStringList parts = SuggestedName(word, QStringLiteral("*")).split(QLatin1Char('*'));
        suggested.emplace_back(QFile::encodeName(parts.front()).toStdString(),
                               QFile::encodeName(parts.back()).toStdString());
    }
    auto isSuggested = [&](std::string_view entry) {
        return std::any_of(suggested.begin(), suggested.end(), [&](const auto& pattern) {
            const auto& [before, after] = pattern;
            return entry.size() > before.size() + after.size() && entry.starts_with(before) &&
                   entry.ends_with(after) &&
                   IsDateText(
                       entry.substr(before.size(), entry.size() - before.size() - after.size()));
        });
    };
    Platform::RemoveFilesBeside(
        QFile::encodeName(target.path()).toStdString(), [&](std::string_view entry) {
            const std::optional<std::string_view> of = Platform::TargetOfFileBeside(entry);
            return of && (*of == name || isSuggested(*of));
        });
}

InputProblem CheckInput(const QString& folder, const QString& fileName, const QDate& cutOff,
                        const QDate& today)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return InputProblem::MissingData;
    if (Backup::HasInvalidCharacter(fileName))
        return InputProblem::InvalidChars;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.mid(dot + 1).toLower() != QLatin1String("pdf"))
        return InputProblem::WrongExtension;
    if (!cutOff.isValid() || cutOff > LatestCutOff(today))
        return InputProblem::DateTooEarly;
    return InputProblem::None;
}

QString GetSessionClients(int64_t connection, int64_t sessionId)
{
    return Main::StoredSessionNames(connection, sessionId, true);
}

int64_t LoadRecords(const QDate& cutOff, Archive& archive)
{
    std::vector<SessionRecord>& list = archive.sessions;
    list.clear();
    archive.asRead.Clear();
    DBLib::UnitOfWork work(DBLib::SecondConnection, DBLib::Current().Path(),
                           {QStringLiteral("Archiving"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return -1;
    const auto failed = [&work, &archive] {
        work.Report(Languages::Language("Archiving", "ErrorLSessions"), QString());
        archive.sessions.clear();
        archive.asRead.Clear();
        return -1;
    };
    const OneReading reading(work.Connection());
    if (!reading.Begun())
        return failed();
    {
        DBLib::Query query(work.Connection(), SessionsSql(), {Value::Text(DateText(cutOff))});
        const ListedSessionReader row(query);
        while (query.Next())
            list.push_back(row.Record());
        if (!query.IsValid() || query.Failed())
            return failed();
    }
    for (SessionRecord& s : list) {
        s.Clients = GetSessionClients(work.Connection(), s.ID);
        // Every listed session has a client (the join above), so no names means their query
        // failed: an archive that does not say whom a session was with must not lead to its
        // deletion.
        if (s.Clients.isEmpty())
            return failed();
    }
    if (!archive.asRead.ReadLoaded(work.Connection(), IdsOf(list)))
        return failed();
    return static_cast<int64_t>(list.size());
}

size_t KeepBackWhatTheArchiveCannotShow(std::vector<SessionRecord>& list)
{
    return std::erase_if(list,
                         [](const SessionRecord& s) { return !Reports::ArchiveShowsInFull(s); });
}

int64_t KeepBackSessionsOnPreparedInvoices(std::vector<SessionRecord>& list)
{
    DBLib::UnitOfWork work({QStringLiteral("Archiving"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return -1;
    const std::optional<std::set<int64_t>> prepared =
        PreparedSessions::OnPreparedInvoices(work.Connection());
    if (!prepared) {
        work.Report(Languages::Language("Archiving", "ErrorLSessions"),
                    DBLib::EngineError(work.Connection()));
        return -1;
    }
    return static_cast<int64_t>(std::erase_if(
        list, [&prepared](const SessionRecord& s) { return prepared->contains(s.ID); }));
}

int64_t CountNotWhollyInvoiced(Archive& archive, const QDate& cutOff)
{
    DBLib::UnitOfWork work({QStringLiteral("Archiving"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return -1;
    // A share another program printed since this one last looked counts as billed, and one
    // whose damaged number the index cannot find counts as the form shows it. The numbers the
    // deletion compares are those the count reads, after that look has mended them.
    std::optional<std::set<int64_t>> open;
    QString error;
    if (BilledShares::Reconcile(work.Connection(), BilledShares::Reading::EveryShare)) {
        const OneReading reading(work.Connection());
        if (reading.Begun())
            open = BilledShares::SessionsWithOpenShares(work.Connection(), DateText(cutOff));
        if (open && !archive.asRead.ReadCounted(work.Connection(), IdsOf(archive.sessions)))
            open.reset();
        if (!open)
            error = DBLib::EngineError(work.Connection());
    } else {
        error = DBLib::EngineError(work.Connection());
    }
    if (!open) {
        work.Report(Languages::Language("Archiving", "ErrorLSessions"), error);
        return -1;
    }
    return std::count_if(archive.sessions.begin(), archive.sessions.end(),
                         [&open](const SessionRecord& s) {
                             return !s.InvoiceDate.trimmed().isEmpty() && open->contains(s.ID);
                         });
}

Deletion DeleteArchivedSessions(const Archive& archive)
{
    DBLib::UnitOfWork work({QStringLiteral("Archiving"), QStringLiteral("DeleteArchivedSessions")});
    if (!work.Open())
        return Deletion::Failed;
    // A lock another copy of the program keeps past the busy timeout is no fault of the file.
    work.TellBusyInPlainWords();
    const auto failed = [&work] {
        if (DBLib::IsBusy(work.Connection())) {
            work.Rollback();
            return NothingDeleted("FileKeptBusy", Platform::Icon::Warning);
        }
        // A restore put another file in place of the one read: told in plain words.
        if (work.Replaced()) {
            work.Rollback();
            DBLib::TellReplaced();
            return Deletion::NothingDeleted;
        }
        work.Fail(Languages::Language("Shared", "DBDeleteFailed"));
        return Deletion::Failed;
    };
    // The write lock first, so that what a second copy wrote has been committed when the file
    // is compared with what was read.
    if (!work.Begin())
        return failed();
    // Prepared since the archive was loaded (Invoicing is open beside it): the invoice would
    // bill a session that is gone.
    const std::optional<std::set<int64_t>> prepared =
        PreparedSessions::OnPreparedInvoices(work.Connection());
    if (!prepared)
        return failed();
    const std::vector<SessionRecord>& sessions = archive.sessions;
    if (std::any_of(sessions.begin(), sessions.end(),
                    [&](const SessionRecord& s) { return prepared->contains(s.ID); })) {
        work.Rollback();
        return NothingDeleted("NowOnPreparedInvoices", Platform::Icon::Information);
    }
    // Changed since it was read (its row, people or shares' numbers), or gone: the archive PDF
    // does not hold it as it is, nor did the question tell what its deletion loses.
    const std::vector<int64_t> ids = IdsOf(sessions);
    const std::optional<bool> asRead = archive.asRead.StillAsRead(work.Connection(), ids);
    if (!asRead)
        return failed();
    if (!*asRead) {
        work.Rollback();
        return NothingDeleted("ChangedMeanwhile", Platform::Icon::Warning);
    }
    // By the archived IDs only: a session the archive could not list stays in the database.
    const DBLib::Params listed{DBLib::NumberList(ids)};
    const bool deleted =
        work.Exec(QStringLiteral("delete from SessionClients where SessionID in (select value "
                                 "from json_each(?))"),
                  listed) >= 0 &&
        work.Exec(QStringLiteral("delete from SessionTherapists where SessionID in (select "
                                 "value from json_each(?))"),
                  listed) >= 0 &&
        work.Exec(QStringLiteral("delete from Sessions where ID in (select value from "
                                 "json_each(?))"),
                  listed) >= 0 &&
        work.Commit();
    return deleted ? Deletion::Done : failed();
}

} // namespace Archiving
