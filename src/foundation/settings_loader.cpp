/*
 * Reads start-up data from the database: the therapist list, every setting key, and the audited
 * columns. ReadTherapists feeds both list loaders, which differ in the connection they use and in
 * how a failure ends. The start-up load reports with the Shutdown ending, while the reload reports
 * and returns nothing. LoadSettings starts from Settings::Current(), runs one case-insensitive
 * lookup per key in load order, then decrypts the mail password and adopts the whole record.
 * LoadAuditColumns builds a lowercase "table-column" to ID map and hands it to the database layer,
 * switching LogChanges off when the map is empty.
 */
#include "foundation/settings_loader.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/settings_store.h"

namespace Main {

namespace {

bool ReadTherapists(int64_t connection, std::vector<TherapistEntry>& therapists)
{
    DBLib::Query query(connection, QStringLiteral("select ID, FirstName, LastName, UserName, "
                                                  "Passwordhash, Salt from Therapists"));
    while (query.IsValid() && query.Next()) {
        therapists.push_back({query.Integer("ID"), query.Text("FirstName"), query.Text("LastName"),
                              Crypto::Decode(query.Text("UserName")), query.Text("PasswordHash"),
                              query.Text("Salt")});
    }
    // A query that never opened, or that failed partway, counts as a failure even when some rows
    // were already pushed.
    return query.IsValid() && !query.Failed();
}

} // namespace

std::vector<TherapistEntry> LoadTherapistList()
{
    std::vector<TherapistEntry> therapists;
    if (!ReadTherapists(DBLib::MainConnection, therapists)) {
        Lib::ReportDatabaseError(Languages::Language("Main", "LoadErrorTherapists"), QString(),
                                 {QStringLiteral("Main"), QStringLiteral("LoadTherapistList")},
                                 Lib::Ending::Shutdown);
        return {};
    }
    return therapists;
}

std::optional<std::vector<TherapistEntry>> ReloadTherapistList(int64_t connection)
{
    std::vector<TherapistEntry> therapists;
    if (!ReadTherapists(connection, therapists)) {
        Lib::ReportDatabaseError(Languages::Language("Main", "LoadErrorTherapists"), QString(),
                                 {QStringLiteral("Main"), QStringLiteral("ReloadTherapistList")});
        return std::nullopt;
    }
    return therapists;
}

std::vector<PersonEntry> SoleTherapistCandidates(const std::vector<TherapistEntry>& therapists)
{
    std::vector<PersonEntry> people;
    for (const TherapistEntry& therapist : therapists)
        people.push_back({therapist.ID, therapist.FirstName, therapist.LastName});
    return people;
}

void LoadSettings()
{
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("LoadSettings")});
    if (!work.TryOpen()) {
        work.Report(Languages::Language("Main", "ErrorReadingS"), QString());
        return;
    }
    const int64_t connection = work.Connection();
    const QString sql =
        QStringLiteral("select ValueStr from Settings where lower(KeyStr) = lower(?) limit 1");
    // Copying Current() first means Adopt hands back a whole record, with each key's field
    // overwritten below.
    SettingsRecordData settings = Settings::Current();
    for (const Settings::SettingKey& key : Settings::LoadOrder()) {
        const DBLib::Params params{DBLib::Value::Text(QString::fromLatin1(key.key))};
        // A lookup that fails has shown its box and gives the empty text: the key's default.
        Settings::ReadStoredValue(key, DBLib::GetDBString(connection, sql, QString(), params),
                                  settings);
    }
    // The table holds the protected form, and a value that no longer decrypts becomes empty here.
    settings.SMTPPassword = Settings::UnprotectMailPassword(settings.SMTPPassword);
    Settings::Adopt(settings);
}

void LoadAuditColumns()
{
    std::map<QString, int64_t> columns;
    DBLib::Query query(DBLib::MainConnection,
                       QStringLiteral("select ID, TableName, ColumnName from AuditColumns "
                                      "order by TableName, ColumnName"));
    while (query.IsValid() && query.Next()) {
        // For example, table Sessions and column Notes give the key "sessions-notes"; for a
        // repeated key, the last ID read wins.
        const QString key =
            (query.Text("TableName") + QLatin1Char('-') + query.Text("ColumnName")).toLower();
        columns[key] = query.Integer("ID");
    }
    // An empty map, whether the table has no rows or the query failed, turns auditing off for the
    // run.
    if (columns.empty()) {
        SettingsRecordData settings = Settings::Current();
        settings.LogChanges = 0;
        Settings::Adopt(settings);
    }
    DBLib::Current().SetAuditColumns(std::move(columns));
}

} // namespace Main
