#include "foundation/makedb.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "platform/platform.h"

#include <QFile>
#include <QStringList>

namespace MakeDB {

QString ExtraCreationSQL;

namespace {

constexpr int64_t CreationConnection = 0;
const char* const DefaultAccountWord = "tulip";
// The initial account's last name as the therapists list shows it.
const char* const InitialLastName = "Admin";

InitialAccount accountUsed;

// A session's clients and therapists are looked up by session on every move in the session
// list and on every save; without these the engine reads both tables whole each time. Files
// made before they existed get them at start-up (IF NOT EXISTS); they count as no table.
const char* const SessionLinkIndexes[] = {
    "CREATE INDEX IF NOT EXISTS SessionClientsBySession ON SessionClients (SessionID)",
    "CREATE INDEX IF NOT EXISTS SessionTherapistsBySession ON SessionTherapists (SessionID)"};

// An invoice keeps the tax it was issued with. Files made before lack these columns; the
// table's creation below ends with the same two, so old and new files are alike.
const char* const InvoiceTaxColumns[] = {"ALTER TABLE InvoiceHeaders ADD COLUMN TaxRate INTEGER",
                                         "ALTER TABLE InvoiceHeaders ADD COLUMN TaxName VARCHAR"};

// The file format: tables in creation order, each followed by its index or update trigger.
// Column spellings and the triggers' column lists are part of the format as they stand.
// Intakedate defaults to the local date (DATE('now', 'localtime')), not to the UTC date.
const char* const SchemaStatements[] = {
    R"sql(CREATE TABLE AuditColumns (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TableName VARCHAR NOT NULL,
    ColumnName VARCHAR NOT NULL
))sql",
    R"sql(CREATE UNIQUE INDEX Column ON AuditColumns (TableName, ColumnName))sql",
    R"sql(CREATE TABLE AuditLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DataRecordID INTEGER NOT NULL,
    AuditColumnID INTEGER NOT NULL REFERENCES AuditColumns (ID),
    OldContent TEXT,
    NewContent TEXT,
    Timestamp TIMESTAMP NOT NULL,
    User VARCHAR NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TABLE Clients (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SalutationID INTEGER REFERENCES Lookups (ID) DEFAULT NULL,
    FirstName VARCHAR NOT NULL,
    LastName VARCHAR NOT NULL,
    Address1 VARCHAR NOT NULL,
    Address2 VARCHAR,
    City VARCHAR NOT NULL,
    Province VARCHAR NOT NULL CHECK (LENGTH(Province) = 2),
    PostalCode VARCHAR NOT NULL,
    CountryID INTEGER REFERENCES Lookups (ID) DEFAULT NULL,
    HomePhone VARCHAR,
    HomePhoneSafe INTEGER CHECK (HomePhoneSafe IN (0, 1)) DEFAULT (0),
    WorkPhone VARCHAR,
    WorkPhoneSafe INTEGER CHECK (WorkPhoneSafe IN (0, 1)) DEFAULT (0),
    OtherPhone VARCHAR,
    OtherPhoneSafe INTEGER CHECK (OtherPhoneSafe IN (0, 1)) DEFAULT (0),
    Email VARCHAR,
    EmailOptedIn INTEGER NOT NULL DEFAULT (0),
    Birthdate VARCHAR NOT NULL,
    Intakedate VARCHAR NOT NULL DEFAULT (DATE('now', 'localtime')) CHECK (LENGTH(IntakeDate) = 10),
    ReferredBy VARCHAR,
    Physician TEXT,
    Custom1 VARCHAR,
    Custom2 VARCHAR,
    Custom3 VARCHAR,
    Custom4 VARCHAR,
    GenderID INTEGER REFERENCES Lookups (ID) DEFAULT NULL,
    Family TEXT,
    Contacts TEXT,
    Concerns TEXT,
    Medical TEXT,
    Issues TEXT,
    Notes1 TEXT,
    Notes2 TEXT,
    Notes3 TEXT,
    Notes4 TEXT,
    Notes5 TEXT,
    BillToID INTEGER DEFAULT NULL REFERENCES Providers (ID),
    BillToRef VARCHAR,
    Fee1Cents INTEGER NOT NULL DEFAULT 0,
    Fee2Cents INTEGER NOT NULL DEFAULT 0,
    Fee3Cents INTEGER NOT NULL DEFAULT 0,
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Clients AFTER UPDATE OF
        SalutationID, FirstName, LastName, Address1, Address2, City, Province, PostalCode,
        CountryID, HomePhone, WorkPhone, OtherPhone, HomePhoneSafe, WorkPhoneSafe,
        OtherPhoneSafe, Email, EmailOptedIn, Birthdate, Intakedate, ReferredBy, Physician,
        Custom1, Custom2, Custom3, Custom4, GenderID, Family, Contacts, Concerns, Medical,
        Issues, Notes1, Notes2, Notes3, Notes4, Notes5, BillToID, BillToRef, FeeCents1,
        FeeCents2, FeeCents3, Is_Active ON Clients
BEGIN
    UPDATE Clients SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE InvoiceDetails (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceNumber INTEGER NOT NULL REFERENCES InvoiceHeaders (InvoiceNumber),
    SessionID INTEGER NOT NULL REFERENCES Sessions (ID),
    SessionDate VARCHAR NOT NULL CHECK (LENGTH(SessionDate) = 10),
    SessionMinutes INTEGER NOT NULL DEFAULT 0,
    SessionTypeID INTEGER NOT NULL REFERENCES Lookups (ID),
    SessionType VARCHAR NOT NULL,
    FeeCents INTEGER NOT NULL DEFAULT 0
))sql",
    R"sql(CREATE TABLE InvoiceHeaders (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceNumber INTEGER UNIQUE NOT NULL,
    Date VARCHAR NOT NULL CHECK (LENGTH(Date) = 10),
    ClientiD INTEGER NOT NULL REFERENCES Clients (ID),
    Name1 VARCHAR NOT NULL,
    Name2 VARCHAR,
    CareOf VARCHAR,
    Address1 VARCHAR NOT NULL,
    Address2 VARCHAR,
    City VARCHAR NOT NULL,
    Province VARCHAR NOT NULL,
    Postal VARCHAR NOT NULL,
    Country VARCHAR,
    Taxable INTEGER NOT NULL DEFAULT (0) CHECK (Taxable IN (0, 1)),
    CurrencyID INTEGER NOT NULL,
    ProviderID INTEGER,
    ProvReference VARCHAR,
    ClientFirstName VARCHAR,
    ClientLastName VARCHAR,
    Comment TEXT,
    Encrypted INTEGER NOT NULL DEFAULT 0 CHECK (Encrypted IN (0, 1)),
    TaxRate INTEGER,
    TaxName VARCHAR
))sql",
    R"sql(CREATE TABLE Lookups (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LookupTypeID INTEGER REFERENCES LookupTypes (ID) DEFAULT NULL,
    Description VARCHAR NOT NULL CHECK (LENGTH(Description) >= 3),
    DisplayOrder INTEGER DEFAULT (0),
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Lookups AFTER UPDATE OF
        LookupType, Description, DisplayOrder, Is_Active ON Lookups
BEGIN
    UPDATE Lookups SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE LookupTypes (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    LookupType VARCHAR NOT NULL CHECK (LENGTH(LookupType) = 3),
    Description VARCHAR NOT NULL,
    Language VARCHAR NOT NULL CHECK (Language IN ('EN', 'DE')),
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    CONSTRAINT UniqueType UNIQUE (LookupType, Language)
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_LookupTypes AFTER UPDATE OF
        LookupType, Description, Language, Is_Active ON LookupTypes
BEGIN
    UPDATE LookupTypes SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE Phrases (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CategoryID INTEGER NOT NULL REFERENCES Lookups (ID),
    Name VARCHAR NOT NULL,
    Phrase VARCHAR NOT NULL,
    DisplayOrder INTEGER DEFAULT (0),
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Phrases AFTER UPDATE OF
        CategoryID, Name, Phrase, DisplayOrder, Is_Active ON Phrases
BEGIN
    UPDATE Phrases SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE Providers (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name1 VARCHAR NOT NULL,
    Name2 VARCHAR,
    Address1 VARCHAR NOT NULL,
    Address2 VARCHAR,
    CareOf VARCHAR,
    City VARCHAR NOT NULL,
    Province VARCHAR NOT NULL CHECK (LENGTH(Province) = 2),
    PostalCode VARCHAR NOT NULL,
    CountryID INTEGER REFERENCES Lookups (ID) DEFAULT NULL,
    Phone1 VARCHAR,
    Phone2 VARCHAR,
    Fax VARCHAR,
    Email VARCHAR,
    Website VARCHAR,
    UserName VARCHAR,
    Password VARCHAR,
    Notes TEXT,
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Providers AFTER UPDATE OF
        Name1, Name2, Address1, Address2, CareOf, City, Province, PostalCode, CountryID, Phone1,
        Phone2, Fax, Email, Website, UserName, Password, Is_Active ON Providers
BEGIN
    UPDATE Providers SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE Sessions (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Date VARCHAR NOT NULL CHECK (LENGTH(Date) = 10),
    StartMinutes INTEGER NOT NULL,
    EndMinutes INTEGER NOT NULL CHECK (StartMinutes < EndMinutes),
    SessionTypeID INTEGER NOT NULL REFERENCES Lookups (ID),
    Notes TEXT,
    InvoiceDate VARCHAR,
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Sessions AFTER UPDATE OF
        Date, StartMinutes, EndMinutes, SessionTypeID, Notes, InvoiceDate, Is_Active ON Sessions
BEGIN
    UPDATE Sessions SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE SessionClients (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SessionID INTEGER NOT NULL REFERENCES Sessions (ID),
    ClientID INTEGER NOT NULL REFERENCES Clients (ID),
    FeeCents INTEGER NOT NULL DEFAULT 0,
    Notes TEXT,
    InvoiceNumber INTEGER
))sql",
    SessionLinkIndexes[0],
    R"sql(CREATE TABLE SessionTherapists (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SessionID INTEGER NOT NULL REFERENCES Sessions (ID),
    TherapistID INTEGER NOT NULL REFERENCES Therapists (ID)
))sql",
    SessionLinkIndexes[1],
    R"sql(CREATE TABLE Settings (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    KeyStr VARCHAR NOT NULL UNIQUE,
    ValueStr VARCHAR
))sql",
    R"sql(CREATE TABLE TempInvoiceDetails (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceID INTEGER NOT NULL REFERENCES TempInvoiceHeaders (ID),
    SessionID INTEGER NOT NULL REFERENCES Sessions (ID),
    SessionDate VARCHAR NOT NULL CHECK (LENGTH(SessionDate) = 10),
    SessionMinutes INTEGER NOT NULL DEFAULT 0,
    SessionTypeID INTEGER NOT NULL REFERENCES Lookups (ID),
    SessionType VARCHAR NOT NULL,
    FeeCents INTEGER NOT NULL DEFAULT 0
))sql",
    R"sql(CREATE TABLE TempInvoiceHeaders (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Date VARCHAR NOT NULL CHECK (LENGTH(Date) = 10),
    ClientiD INTEGER NOT NULL REFERENCES Clients (ID),
    Name1 VARCHAR,
    Name2 VARCHAR,
    CareOf VARCHAR,
    Address1 VARCHAR NOT NULL,
    Address2 VARCHAR,
    City VARCHAR NOT NULL,
    Province VARCHAR NOT NULL,
    Postal VARCHAR NOT NULL,
    Country VARCHAR,
    Taxable INTEGER NOT NULL DEFAULT (0) CHECK (Taxable IN (0, 1)),
    CurrencyID INTEGER NOT NULL,
    ProviderID INTEGER,
    ProvReference VARCHAR,
    ClientFirstName VARCHAR,
    ClientlastName VARCHAR,
    Comment TEXT,
    MultipleClients INTEGER NOT NULL DEFAULT 0,
    Encrypted INTEGER NOT NULL DEFAULT 0 CHECK (Encrypted IN (0, 1))
))sql",
    R"sql(CREATE TABLE Templates (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SessionTypeID INTEGER NOT NULL REFERENCES Lookups (ID),
    DurationMinutes INTEGER DEFAULT (0),
    StartMinutes INTEGER DEFAULT (0),
    Name VARCHAR NOT NULL UNIQUE,
    Description VARCHAR,
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Templates AFTER UPDATE OF
        SessionTypeID, DurationMinutes, Name, Description, Is_Active ON Templates
BEGIN
    UPDATE Templates SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
    R"sql(CREATE TABLE TemplateClients (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TemplateID INTEGER NOT NULL REFERENCES Templates (ID),
    ClientID INTEGER NOT NULL REFERENCES Clients (ID)
))sql",
    R"sql(CREATE TABLE TemplateTherapists (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    TemplateID INTEGER NOT NULL REFERENCES Templates (ID),
    TherapistID INTEGER NOT NULL REFERENCES Therapists (ID)
))sql",
    R"sql(CREATE TABLE Therapists (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SalutationID INTEGER REFERENCES Lookups (ID) DEFAULT NULL,
    FirstName VARCHAR NOT NULL,
    LastName VARCHAR NOT NULL,
    SignatureLine1 VARCHAR,
    SignatureLine2 VARCHAR,
    SignatureLine3 VARCHAR,
    Username VARCHAR NOT NULL UNIQUE,
    PasswordHash VARCHAR NOT NULL,
    Salt VARCHAR NOT NULL UNIQUE,
    Is_Active INTEGER CHECK (Is_Active IN (0, 1)) DEFAULT (1),
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
    R"sql(CREATE TRIGGER UT_Therapists AFTER UPDATE ON Therapists
BEGIN
    UPDATE Therapists SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql",
};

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

// The audited table and column pairs; their IDs (1 to 92) follow this order.
struct AuditedColumns {
    const char* table;
    const char* columns;
};

const AuditedColumns AuditedColumnRows[] = {
    {"Providers", "Name1, Name2, Address1, Address2, CareOf, City, Province, PostalCode, "
                  "CountryID, Phone1, Phone2, Fax, Email, Website, Username, Password, Notes, "
                  "Is_Active"},
    {"Templates", "SessionTypeID, DurationMinutes, Name, Description, AssignedClients, "
                  "AssignedTherapists"},
    {"Phrases", "CategoryID, Phrase, DisplayOrder, Description"},
    {"Therapists", "SalutationID, FirstName, LastName, SignatureLine1, SignatureLine2, "
                   "SignatureLine3, UserName, PasswordHash, Salt, Is_Active"},
    {"Sessions", "Date, StartMinutes, EndMinutes, SessionTypeID, Notes, InvoiceDate, "
                 "InvoiceNumber, Is_Active"},
    {"Lookups", "LookupTypeID, Description, DisplayOrder, Is_Active"},
    {"Clients", "SalutationID, FirstName, LastName, Address1, Address2, City, Province, "
                "PostalCode, CountryID, HomePhone, HomePhoneSafe, WorkPhone, WorkPhoneSafe, "
                "OtherPhone, OtherPhoneSafe, Email, EmailOptedIn, BirthDate, IntakeDate, "
                "ReferredBy, Physician, Custom1, Custom2, Custom3, Custom4, GenderID, Family, "
                "Contacts, Concerns, Medical, Issues, Notes1, Notes2, Notes3, Notes4, Notes5, "
                "BillToID, BillToRef, Fee1Cents, Fee2Cents, Fee3Cents, Is_Active"},
};

QString FromEnvironment(const char* variable)
{
    return QString::fromUtf8(qgetenv(variable)).trimmed();
}

void Append(QString& script, const QString& statement)
{
    QString text = statement;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    script += text + QStringLiteral(";\r\n");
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

QString CreationScript(const InitialAccount& account)
{
    using DBLib::SQLQuote;
    QString script;
    Append(script, QStringLiteral("PRAGMA foreign_keys = off"));
    Append(script, QStringLiteral("BEGIN TRANSACTION"));
    for (const char* statement : SchemaStatements)
        Append(script, QString::fromUtf8(statement));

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
    for (const AuditedColumns& row : AuditedColumnRows) {
        const QStringList columns = QString::fromLatin1(row.columns).split(QStringLiteral(", "));
        for (const QString& column : columns) {
            Append(script,
                   QStringLiteral("INSERT INTO AuditColumns (TableName, ColumnName) VALUES (") +
                       SQLQuote(QString::fromLatin1(row.table)) + QStringLiteral(", ") +
                       SQLQuote(column) + QLatin1Char(')'));
        }
    }
    if (!ExtraCreationSQL.trimmed().isEmpty())
        script += ExtraCreationSQL + QStringLiteral("\r\n");
    Append(script, QStringLiteral("COMMIT TRANSACTION"));
    Append(script, QStringLiteral("PRAGMA synchronous  = full"));
    Append(script, QStringLiteral("PRAGMA foreign_keys = on"));
    Append(script,
           QStringLiteral("PRAGMA user_version = ") + QString::number(AppState.ExpectedVendorID));
    Append(script, QStringLiteral("PRAGMA application_id = ") +
                       QString::number(AppState.ExpectedApplicationID));
    return script;
}

bool AddMissingIndexes(int64_t connection)
{
    bool added = true;
    for (const char* statement : SessionLinkIndexes)
        added = DBLib::ExecSilently(connection, QString::fromLatin1(statement)) && added;
    return added;
}

bool AddInvoiceTax(int64_t connection)
{
    const auto rollBack = [connection] {
        DBLib::ExecSilently(connection, QStringLiteral("rollback transaction"));
        return false;
    };
    // Immediate: a second program cannot add the same columns between the look and the change.
    if (!DBLib::ExecSilently(connection, QStringLiteral("begin immediate transaction")))
        return false;
    int64_t present = -1;
    {
        DBLib::Query has(connection,
                         QStringLiteral("select count(*) from pragma_table_info('InvoiceHeaders') "
                                        "where name = 'TaxRate'"));
        if (has.Next() && !has.Failed())
            present = has.Integer(0);
    }
    if (present < 0)
        return rollBack();
    if (present == 0) {
        for (const char* statement : InvoiceTaxColumns) {
            if (!DBLib::ExecSilently(connection, QString::fromLatin1(statement)))
                return rollBack();
        }
    }
    if (!DBLib::ExecSilently(connection, QStringLiteral("commit transaction")))
        return rollBack();
    return true;
}

bool CreateDatabase(const QString& path)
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
        built = DBLib::ExecSilently(work.Connection(), CreationScript(account));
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
