#include "maintenance/archive_sessions.h"
#include "maintenance/backup_copy.h"

#include "documents/session_sheet.h"
#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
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

int64_t LoadRecords(const QDate& cutOff, std::vector<SessionRecord>& list)
{
    list.clear();
    DBLib::UnitOfWork work(DBLib::SecondConnection, DBLib::Current().Path(),
                           {QStringLiteral("Archiving"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return -1;
    {
        DBLib::Query query(work.Connection(), SessionsSql(), {Value::Text(DateText(cutOff))});
        const ListedSessionReader row(query);
        while (query.Next())
            list.push_back(row.Record());
        if (!query.IsValid() || query.Failed()) {
            work.Report(Languages::Language("Archiving", "ErrorLSessions"), QString());
            list.clear();
            return -1;
        }
    }
    for (SessionRecord& s : list) {
        s.Clients = GetSessionClients(work.Connection(), s.ID);
        // Every listed session has a client (the join above), so no names means their query
        // failed: an archive that does not say whom a session was with must not lead to its
        // deletion.
        if (s.Clients.isEmpty()) {
            work.Report(Languages::Language("Archiving", "ErrorLSessions"), QString());
            list.clear();
            return -1;
        }
    }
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

int64_t CountNotWhollyInvoiced(const std::vector<SessionRecord>& list, const QDate& cutOff)
{
    DBLib::UnitOfWork work({QStringLiteral("Archiving"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return -1;
    // A share another program printed since this one last looked counts as billed, and one
    // whose damaged number the index cannot find counts as the form shows it.
    std::optional<std::set<int64_t>> open;
    if (BilledShares::Reconcile(work.Connection(), BilledShares::Reading::EveryShare))
        open = BilledShares::SessionsWithOpenShares(work.Connection(), DateText(cutOff));
    if (!open) {
        work.Report(Languages::Language("Archiving", "ErrorLSessions"),
                    DBLib::EngineError(work.Connection()));
        return -1;
    }
    return std::count_if(list.begin(), list.end(), [&open](const SessionRecord& s) {
        return !s.InvoiceDate.trimmed().isEmpty() && open->contains(s.ID);
    });
}

bool DeleteArchivedSessions(const std::vector<SessionRecord>& sessions)
{
    DBLib::UnitOfWork work({QStringLiteral("Archiving"), QStringLiteral("DeleteArchivedSessions")});
    if (!work.Open())
        return false;
    bool deleted = work.Begin();
    // Prepared since the archive was loaded (Invoicing is open beside it): the invoice would
    // bill a session that is gone.
    if (deleted) {
        const std::optional<std::set<int64_t>> prepared =
            PreparedSessions::OnPreparedInvoices(work.Connection());
        deleted = prepared.has_value();
        if (prepared && std::any_of(sessions.begin(), sessions.end(), [&](const SessionRecord& s) {
                return prepared->contains(s.ID);
            })) {
            work.Rollback();
            Platform::ShowMessage(Languages::Language("Shared", "Information"),
                                  Languages::Language("Archiving", "NowOnPreparedInvoices"),
                                  Platform::Icon::Information);
            return false;
        }
    }
    // By the archived IDs only: a session the archive could not list stays in the database.
    for (auto it = sessions.begin(); deleted && it != sessions.end(); ++it) {
        const DBLib::Params id{Value::Integer(it->ID)};
        deleted =
            work.Exec(QStringLiteral("delete from SessionClients where SessionID = ?"), id) >= 0 &&
            work.Exec(QStringLiteral("delete from SessionTherapists where SessionID = ?"), id) >=
                0 &&
            work.Exec(QStringLiteral("delete from Sessions where ID = ?"), id) >= 0;
    }
    if (!deleted || !work.Commit()) {
        work.Fail(Languages::Language("Shared", "DBDeleteFailed"));
        return false;
    }
    return true;
}

} // namespace Archiving
