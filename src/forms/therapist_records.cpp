/*
 * Implements the checks and stored forms behind the therapist window: user-name uniqueness,
 * required entries, the password placeholder and hashing, and the guards against deleting a
 * referenced therapist or deactivating the last active one. The user-name query compares the
 * encoded, trimmed name, which is the same form the column stores.
 */
#include "forms/therapist_records.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"

namespace Therapists {

bool UserNameTaken(const QString& userName, int64_t exceptId)
{
    DBLib::UnitOfWork work({QStringLiteral("Therapists"), QStringLiteral("ValidData")});
    // If the unit of work cannot be opened, the && yields false, so the name counts as free.
    return work.Open() && UserNameTaken(work.Connection(), userName, exceptId);
}

bool UserNameTaken(int64_t connection, const QString& userName, int64_t exceptId)
{
    return DBLib::HaveRecordsFor(connection,
                                 QStringLiteral("select ID from Therapists where UserName = ? and "
                                                "ID <> ?"),
                                 {DBLib::Value::Text(Crypto::Encode(userName.trimmed())),
                                  DBLib::Value::Integer(exceptId)}) == 1;
}

Verdict ValidEntries(const Entries& entries, int64_t id)
{
    // The uniqueness check runs first, so a duplicate name is reported even when other fields are
    // empty.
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
    // The placeholder is compared after trimming, so a placeholder with surrounding spaces still
    // counts as unchanged.
    return inserting || typed.trimmed() != PasswordPlaceholder;
}

void SetPassword(TherapistRecord& record, const QString& password, bool inserting)
{
    // On edit no salt is made here; the hash uses the salt already in record, so the loaded salt
    // must be present before this call.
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
    // Salt is written only on insert, matching SetPassword, which keeps the stored salt on edit.
    if (inserting) {
        columns << QStringLiteral("Salt");
        values.push_back(DBLib::Value::Text(record.Salt));
    }
}

const std::vector<Referrers::Reference>& References()
{
    using Referrers::Kind;
    static const std::vector<Referrers::Reference> references = {
        {"TemplateTherapists", "TherapistID", Kind::Template},
        {"SessionTherapists", "TherapistID", Kind::Session}};
    return references;
}

std::optional<bool> ReferredTo(int64_t connection, int64_t id)
{
    return Referrers::AnyOf(connection, References(), id);
}

bool AnotherActiveTherapist(int64_t connection, int64_t id)
{
    return DBLib::HaveRecordsFor(
               connection,
               QStringLiteral("select ID from Therapists where Is_Active = 1 and ID <> ?"),
               {DBLib::Value::Integer(id)}) == 1;
}

bool KeepsAnActiveTherapist(int64_t connection, const TherapistRecord& stored,
                            const TherapistRecord& saved)
{
    // Only an active-to-inactive change needs the query. For example, stored Is_Active 1 and saved
    // 0 asks for another active therapist; every other pairing passes without a query.
    if (stored.Is_Active == 0 || saved.Is_Active != 0)
        return true;
    return AnotherActiveTherapist(connection, saved.ID);
}

} // namespace Therapists
