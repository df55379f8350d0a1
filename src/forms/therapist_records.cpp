#include "forms/therapist_records.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"

namespace Therapists {

namespace {

DBLib::UnitOfWork Work(const char* procedure)
{
    return DBLib::UnitOfWork({QStringLiteral("Therapists"), QLatin1String(procedure)});
}

// 1 when the query finds a row, 0 when none, -1 when the database failed (after its report).
int FindsARow(const char* procedure, const char* sql, const DBLib::Params& params)
{
    DBLib::UnitOfWork work = Work(procedure);
    if (!work.Open())
        return -1;
    return DBLib::HaveRecordsFor(work.Connection(), QLatin1String(sql), params);
}

} // namespace

bool UserNameTaken(const QString& userName, int64_t exceptId)
{
    return FindsARow("ValidData", "select ID from Therapists where UserName = ? and ID <> ?",
                     {DBLib::Value::Text(Crypto::Encode(userName.trimmed())),
                      DBLib::Value::Integer(exceptId)}) == 1;
}

Verdict ValidEntries(const Entries& entries, int64_t id)
{
    if (UserNameTaken(entries.UserName, id))
        return Verdict::DuplicateUser;
    // On edit the untouched placeholder has five characters and so passes as well.
    if (entries.FirstName.trimmed().isEmpty() || entries.LastName.trimmed().isEmpty() ||
        entries.Password.trimmed().size() <= 4 || entries.UserName.trimmed().isEmpty())
        return Verdict::MissingEntries;
    return Verdict::Valid;
}

bool PasswordChanged(const QString& typed, bool inserting)
{
    return inserting || typed.trimmed() != PasswordPlaceholder;
}

void SetPassword(TherapistRecord& record, const QString& password, bool inserting)
{
    if (inserting)
        record.Salt = Lib::MakeSalt();
    record.PasswordHash = Lib::HashPassword(password.trimmed(), record.Salt);
}

void FromStored(TherapistRecord& record)
{
    record.Password = PasswordPlaceholder;
}

void AddPassword(const TherapistRecord& record, QStringList& columns, DBLib::Params& values,
                 bool newPassword, bool inserting)
{
    if (!newPassword)
        return;
    columns << QStringLiteral("PasswordHash");
    values.push_back(DBLib::Value::Text(record.PasswordHash));
    if (inserting) {
        columns << QStringLiteral("Salt");
        values.push_back(DBLib::Value::Text(record.Salt));
    }
}

bool RefIntegrityCheckPassed(int64_t id)
{
    DBLib::UnitOfWork work = Work("RefIntegrityCheckPassed");
    if (!work.Open())
        return false;
    for (const char* sql : {"select ID from TemplateTherapists where TherapistID = ?",
                            "select ID from SessionTherapists where TherapistID = ?"}) {
        if (DBLib::HaveRecordsFor(work.Connection(), QLatin1String(sql),
                                  {DBLib::Value::Integer(id)}) != 0)
            return false;
    }
    return true;
}

bool AnotherActiveTherapist(int64_t id)
{
    return FindsARow("DeleteRecord", "select ID from Therapists where Is_Active = 1 and ID <> ?",
                     {DBLib::Value::Integer(id)}) == 1;
}

bool KeepsAnActiveTherapist(const TherapistRecord& stored, const TherapistRecord& saved)
{
    if (stored.Is_Active == 0 || saved.Is_Active != 0)
        return true;
    return AnotherActiveTherapist(saved.ID);
}

} // namespace Therapists
