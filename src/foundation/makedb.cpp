#include "foundation/makedb.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "platform/platform.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace MakeDB {

namespace {

constexpr int64_t CreationConnection = 0;
const char* const DefaultAccountWord = "tulip";
// The initial account's last name as the therapists list shows it.
const char* const InitialLastName = "Admin";

InitialAccount accountUsed;

struct LookupTypeRow {
    const char* type;
    const char16_t* description;
    const char* language;
};

const LookupTypeRow LookupTypeRows[] = {
    {"COU", u"Countries", "EN"},         {"GEN", u"Genders", "EN"},
    {"PHC", u"Phrase categories", "EN"}, {"SAL", u"Salutations", "EN"},
    {"SET", u"Session types", "EN"},     {"CUR", u"Currencies", "EN"},
    {"COU", u"L\u00e4nder", "DE"},       {"GEN", u"Geschlechter", "DE"},
    {"PHC", u"Phrasenkategorien", "DE"}, {"SAL", u"Anreden", "DE"},
    {"SET", u"Sitzungstypen", "DE"},     {"CUR", u"W\u00e4hrungen", "DE"},
};

QString KindName(SchemaObject::Kind kind)
{
    switch (kind) {
    case SchemaObject::Kind::Table:
        return QStringLiteral("table");
    case SchemaObject::Kind::Index:
        return QStringLiteral("index");
    case SchemaObject::Kind::Trigger:
        return QStringLiteral("trigger");
    case SchemaObject::Kind::Column:
        break;
    }
    return QString();
}

// The row of an audited column, added unless the file has it (letter case aside, as the audit
// log finds its rows), so that a new file and an upgrade write the rows alike and a row that
// the log refers to is never written twice.
QString AuditRowStatement(const QString& table, const QString& column)
{
    using DBLib::SQLQuote;
    return QStringLiteral("INSERT INTO AuditColumns (TableName, ColumnName) SELECT %1, %2 WHERE "
                          "NOT EXISTS (SELECT 1 FROM AuditColumns WHERE lower(TableName) = "
                          "lower(%1) AND lower(ColumnName) = lower(%2))")
        .arg(SQLQuote(table), SQLQuote(column));
}

QStringList AuditRowStatements(const std::vector<MappedTable>& maps)
{
    QStringList statements;
    for (const MappedTable& map : maps)
        for (const QString& column : map.audited)
            statements << AuditRowStatement(map.table, column);
    return statements;
}

QString FromEnvironment(const char* variable)
{
    return QString::fromUtf8(qgetenv(variable)).trimmed();
}

void Append(QString& script, const QString& statement)
{
    script += WithFileLineEnds(statement) + QStringLiteral(";\r\n");
}

// Whether the file has everything the step makes; nothing when the file could not be asked.
std::optional<bool> HasStep(int64_t connection, const SchemaStep& step)
{
    for (const SchemaObject& made : step.makes) {
        const bool column = made.kind == SchemaObject::Kind::Column;
        DBLib::Query query(
            connection,
            column ? QStringLiteral("select 1 from pragma_table_info(?) where lower(name) = "
                                    "lower(?)")
                   : QStringLiteral("select 1 from sqlite_master where type = ? and lower(name) = "
                                    "lower(?)"),
            {DBLib::Value::Text(column ? made.table : KindName(made.kind)),
             DBLib::Value::Text(made.name)});
        const bool found = query.Next();
        if (!query.IsValid() || query.Failed())
            return std::nullopt;
        if (!found)
            return false;
    }
    return true;
}

// The statements of the steps' audited-column rows that the file lacks; nothing when the file
// could not be asked. A file without any row has had them taken out, which switches the audit
// off (Main::LoadAuditColumns): it is left so.
std::optional<QStringList> MissingAuditRows(int64_t connection,
                                            const std::vector<SchemaStep>& steps)
{
    // One read of the rows on every start, not one query per audited column.
    std::set<QString> present;
    DBLib::Query rows(connection, QStringLiteral("select TableName, ColumnName from AuditColumns"));
    while (rows.Next())
        present.insert((rows.Text(0) + QLatin1Char('.') + rows.Text(1)).toLower());
    if (!rows.IsValid() || rows.Failed())
        return std::nullopt;
    QStringList missing;
    if (present.empty())
        return missing;
    for (const MappedTable& map : SchemaMaps(steps))
        for (const QString& column : map.audited)
            if (!present.count((map.table + QLatin1Char('.') + column).toLower()))
                missing << AuditRowStatement(map.table, column);
    return missing;
}

// Runs what the file still needs, as `needed` finds it once the file is held: immediate, so a
// second program cannot make the same change between the look and the change. A file that
// needs nothing is not changed.
bool RunNeeded(int64_t connection, const std::function<std::optional<QStringList>()>& needed)
{
    if (!DBLib::ExecSilently(connection, QStringLiteral("begin immediate transaction")))
        return false;
    const std::optional<QStringList> statements = needed();
    bool done = statements.has_value();
    for (qsizetype i = 0; done && i < statements->size(); ++i)
        done = DBLib::ExecSilently(connection, statements->at(i));
    if (done && DBLib::ExecSilently(connection, QStringLiteral("commit transaction")))
        return true;
    DBLib::ExecSilently(connection, QStringLiteral("rollback transaction"));
    return false;
}

// The file's columns of the table in lower case, none when it has no such table; nothing when
// the file could not be asked.
std::optional<std::set<QString>> ColumnsInFile(int64_t connection, const QString& table)
{
    DBLib::Query query(connection, QStringLiteral("select name from pragma_table_info(?)"),
                       {DBLib::Value::Text(table)});
    std::set<QString> columns;
    while (query.Next())
        columns.insert(query.Text("name").toLower());
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return columns;
}

// Whether each table the file has holds the columns the steps give it (a file whose sessions
// cannot be read would pass the table check). A later step that the file lacks must still be
// able to add its columns: none of them may be there yet.
bool HasTheStepsColumns(int64_t connection, const std::vector<SchemaStep>& steps)
{
    for (const TableColumns& table : SchemaColumns(steps)) {
        const std::optional<std::set<QString>> inFile = ColumnsInFile(connection, table.table);
        if (!inFile)
            return false;
        if (inFile->empty())
            continue;
        std::set<QString> known;
        for (const QString& column : table.created) {
            if (!inFile->count(column.toLower()))
                return false;
            known.insert(column.toLower());
        }
        for (const QString& column : table.added)
            known.insert(column.toLower());
        if (!std::includes(known.begin(), known.end(), inFile->begin(), inFile->end()))
            return false;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        const std::optional<bool> has = HasStep(connection, steps[i]);
        if (!has)
            return false;
        for (const SchemaObject& made : steps[i].makes) {
            if (*has || made.kind != SchemaObject::Kind::Column)
                continue;
            const std::optional<std::set<QString>> inFile = ColumnsInFile(connection, made.table);
            if (!inFile || inFile->count(made.name.toLower()))
                return false;
        }
    }
    return true;
}

bool RunStep(int64_t connection, const SchemaStep& step)
{
    return RunNeeded(connection, [&]() -> std::optional<QStringList> {
        const std::optional<bool> has = HasStep(connection, step);
        if (!has)
            return std::nullopt;
        return *has ? QStringList() : step.statements;
    });
}

void ShowFailure(const char* key, const QString& path)
{
    Platform::ShowMessage(Languages::Language("Shared", "DatabaseError"),
                          Languages::Language("MakeDB", key) + path, Platform::Icon::Error);
}

} // namespace

InitialAccount ConfiguredInitialAccount()
{
    InitialAccount account{FromEnvironment("TANDREVO_INITIAL_USER"),
                           FromEnvironment("TANDREVO_INITIAL_PASSWORD")};
    if (account.userName.isEmpty())
        account.userName = QString::fromLatin1(DefaultAccountWord);
    if (account.password.isEmpty())
        account.password = QString::fromLatin1(DefaultAccountWord);
    return account;
}

InitialAccount InitialAccountUsed()
{
    return accountUsed;
}

QString CreationScript()
{
    return CreationScript(ConfiguredInitialAccount());
}

QString CreationScript(const InitialAccount& account, size_t stepCount, const QString& extraSQL,
                       const std::vector<SchemaStep>& steps)
{
    using DBLib::SQLQuote;
    QString script;
    Append(script, QStringLiteral("PRAGMA foreign_keys = off"));
    Append(script, QStringLiteral("BEGIN TRANSACTION"));
    for (const QString& statement : steps.front().statements)
        Append(script, statement);

    const QString userName = Crypto::Encode(account.userName);
    const QString salt = Lib::MakeSalt();
    const QString hash = Lib::HashPassword(account.password, salt);
    Append(script, QStringLiteral(
                       "INSERT INTO Therapists (FirstName, LastName, SignatureLine1, "
                       "SignatureLine2, SignatureLine3, UserName, PasswordHash, Salt) VALUES (") +
                       QStringList{SQLQuote(QStringLiteral("System")),
                                   SQLQuote(QString::fromLatin1(InitialLastName)),
                                   SQLQuote(QStringLiteral("-")), DBLib::SQLStringOrNull(QString()),
                                   DBLib::SQLStringOrNull(QString()), SQLQuote(userName),
                                   SQLQuote(hash), SQLQuote(salt)}
                           .join(QStringLiteral(", ")) +
                       QLatin1Char(')'));

    for (const LookupTypeRow& row : LookupTypeRows) {
        Append(script, QStringLiteral("INSERT INTO LookupTypes (LookupType, Description, "
                                      "Language) VALUES (") +
                           SQLQuote(QString::fromLatin1(row.type)) + QStringLiteral(", ") +
                           SQLQuote(QString::fromUtf16(row.description)) + QStringLiteral(", ") +
                           SQLQuote(QString::fromLatin1(row.language)) + QLatin1Char(')'));
    }
    for (const QString& statement : AuditRowStatements(steps.front().maps))
        Append(script, statement);
    // A new file is built as an older one is upgraded, so the two end alike.
    for (size_t i = 1; i < std::min(stepCount, steps.size()); ++i)
        for (const QString& statement : steps[i].statements + AuditRowStatements(steps[i].maps))
            Append(script, statement);
    if (!extraSQL.trimmed().isEmpty())
        script += extraSQL + QStringLiteral("\r\n");
    Append(script, QStringLiteral("COMMIT TRANSACTION"));
    Append(script, QStringLiteral("PRAGMA synchronous  = full"));
    Append(script, QStringLiteral("PRAGMA foreign_keys = on"));
    Append(script, QStringLiteral("PRAGMA user_version = ") + QString::number(ExpectedVendorID));
    Append(script,
           QStringLiteral("PRAGMA application_id = ") + QString::number(ExpectedApplicationID));
    return script;
}

namespace {

QStringList RetiredTableNames()
{
    QStringList names;
    for (const RetiredTable& table : RetiredTables())
        names << table.name;
    return names;
}

bool CheckIdentityOf(int64_t connection, const std::vector<SchemaStep>& steps,
                     DBLib::FailureBox failureBox)
{
    return DBLib::CheckDatabaseIdentity(
               connection, ExpectedApplicationID, ExpectedVendorID,
               {TablesOf(steps.front()), SchemaTables(steps) + RetiredTableNames()}, failureBox) &&
           HasTheStepsColumns(connection, steps);
}

} // namespace

bool CheckIdentity(int64_t connection, const std::vector<SchemaStep>& steps)
{
    return CheckIdentityOf(connection, steps, DBLib::FailureBox::Shown);
}

bool CheckIdentitySilently(int64_t connection)
{
    return CheckIdentityOf(connection, SchemaSteps(), DBLib::FailureBox::Silent);
}

bool IsOfALaterVersion(int64_t connection, const std::vector<SchemaStep>& steps)
{
    auto number = [connection](const QString& pragma) -> std::optional<int64_t> {
        DBLib::Query query(connection, QStringLiteral("PRAGMA ") + pragma);
        const bool read = query.Next();
        if (!read || query.Failed())
            return std::nullopt;
        return query.Integer(pragma);
    };
    if (number(QStringLiteral("application_id")) != ExpectedApplicationID ||
        number(QStringLiteral("user_version")) != ExpectedVendorID)
        return false;
    // A later version has run every step of this one: each table with all of its columns.
    std::set<QString> known;
    for (const QString& retired : RetiredTableNames())
        known.insert(retired.toLower());
    bool more = false;
    for (const TableColumns& table : SchemaColumns(steps)) {
        known.insert(table.table.toLower());
        const std::optional<std::set<QString>> inFile = ColumnsInFile(connection, table.table);
        if (!inFile)
            return false;
        std::set<QString> columns;
        for (const QString& column : table.created + table.added)
            columns.insert(column.toLower());
        if (!std::includes(inFile->begin(), inFile->end(), columns.begin(), columns.end()))
            return false;
        more = more || inFile->size() > columns.size();
    }
    DBLib::Query query(connection, QStringLiteral("select name from sqlite_master where type = "
                                                  "'table' and name not like 'sqlite?_%' "
                                                  "escape '?'"));
    while (query.Next())
        more = more || !known.count(query.Text(QStringLiteral("name")).toLower());
    return more && !query.Failed();
}

bool UpgradeFile(int64_t connection, const std::vector<SchemaStep>& steps)
{
    for (size_t i = 1; i < steps.size(); ++i) {
        const std::optional<bool> has = HasStep(connection, steps[i]);
        if (!has || (!*has && !RunStep(connection, steps[i])))
            return false;
    }
    // A column audited anew, or a table's rows that a step brought: looked for first, so that a
    // file that has them all (read-only, perhaps) is not written to.
    const std::optional<QStringList> missing = MissingAuditRows(connection, steps);
    if (!missing)
        return false;
    if (!missing->isEmpty() &&
        !RunNeeded(connection, [&] { return MissingAuditRows(connection, steps); }))
        return false;
    for (const RetiredTable& table : RetiredTables()) {
        const std::optional<bool> has = DBLib::HasTable(connection, table.name);
        if (!has)
            return false;
        if (!*has)
            continue;
        // Not done on a file that cannot be written: it works with the table all the same, and a
        // read-only file must open with its warning, not end the start. Nor while another
        // program holds the file, which would hold up the start: the next upgrade retires it.
        const DBLib::NoWaiting retiring(connection);
        RunNeeded(connection, [&]() -> std::optional<QStringList> {
            const std::optional<bool> still = DBLib::HasTable(connection, table.name);
            if (!still)
                return std::nullopt;
            if (!*still)
                return QStringList();
            std::optional<QStringList> statements = table.carryOver(connection);
            if (statements)
                *statements << QStringLiteral("DROP TABLE ") + table.name;
            return statements;
        });
    }
    return true;
}

bool CreateDatabase(const QString& path, const QString& extraSQL)
{
    {
        // Never empties an existing file: a database of that name may hold a practice's data.
        QFile file(path);
        // Clinical data: readable by its user alone from the first byte on (the engine gives
        // its journal the same rights).
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            ShowFailure("CreateFailed", path);
            return false;
        }
    }
    // This program made the file: whatever writes for no window of its own writes into it.
    if (path == DBLib::Current().Path())
        DBLib::AdoptFileInPlace();
    const InitialAccount account = ConfiguredInitialAccount();
    bool built = false;
    {
        DBLib::UnitOfWork work(CreationConnection, path,
                               {QStringLiteral("MakeDB"), QStringLiteral("CreateDatabase")});
        if (!work.TryOpen()) {
            ShowFailure("OpenFailed", path);
            QFile::remove(path);
            return false;
        }
        built = DBLib::ExecSilently(
            work.Connection(),
            CreationScript(account, std::numeric_limits<size_t>::max(), extraSQL));
    }
    if (!built) {
        // A half-built file would fail every later start's identity check.
        QFile::remove(path);
        ShowFailure("ExecuteFailed", path);
        return false;
    }
    accountUsed = account;
    return true;
}

} // namespace MakeDB
