/*
 * Builds the database schema as an ordered list of named steps, each a list of SQL statement texts
 * that only adds to the file. MakeStep gives every statement CRLF line ends and uses MadeBy to
 * record the table, index, trigger or column that statement creates. SchemaSteps builds the list
 * once, in step order, and the later steps name tables that the first step creates. SchemaColumns
 * replays the statements to give each table's columns from its CREATE TABLE plus those later ADD
 * COLUMN statements add. TablesOf, SchemaTables and SchemaMaps gather tables and column maps
 * across steps, and RetiredTables pairs a table that is no longer in the schema with its
 * carry-over.
 */
#include "foundation/client_record.h"
#include "foundation/lookup_record.h"
#include "foundation/makedb.h"
#include "foundation/phrase_record.h"
#include "foundation/provider_record.h"
#include "foundation/session_record.h"
#include "foundation/template_record.h"
#include "foundation/therapist_record.h"
#include "foundation/unwritten_invoices.h"

#include <QRegularExpression>

#include <optional>

// The schema as data: the steps in the order they came, each only adding to the file.

namespace MakeDB {

namespace {

// The first step, the file as first released: tables in creation order, each followed by its
// index or update trigger. Column spellings and the triggers' column lists are part of the
// format as they stand. Intakedate defaults to the local date (DATE('now', 'localtime')), not
// to the UTC date.
const char* const FirstStatements[] = {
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
    Encrypted INTEGER NOT NULL DEFAULT 0 CHECK (Encrypted IN (0, 1))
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
    R"sql(CREATE TABLE SessionTherapists (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SessionID INTEGER NOT NULL REFERENCES Sessions (ID),
    TherapistID INTEGER NOT NULL REFERENCES Therapists (ID)
))sql",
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

// An invoice keeps the tax it was issued with (TaxRate, TaxName).
const char* const InvoiceTaxStatements[] = {
    "ALTER TABLE InvoiceHeaders ADD COLUMN TaxRate INTEGER",
    "ALTER TABLE InvoiceHeaders ADD COLUMN TaxName VARCHAR"};

// A session's clients and therapists are looked up by session on every move in the session
// list and on every save; without these the engine reads both tables whole each time.
const char* const SessionLinkIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS SessionClientsBySession ON SessionClients (SessionID)",
    "CREATE INDEX IF NOT EXISTS SessionTherapistsBySession ON SessionTherapists (SessionID)"};

// An invoice's lines are read by its number for its total in the invoice list and for a
// reprint; without this the engine reads every line of every invoice each time.
const char* const InvoiceLineIndexStatements[] = {
    "CREATE INDEX IF NOT EXISTS InvoiceDetailsByInvoice ON InvoiceDetails (InvoiceNumber)"};

// Each client's share of a session records the invoice that billed it, so that a share left out
// of a print stays billable. The shares a print of an earlier build billed get their numbers
// from its stored lines, once (the index marks the step as done, so a later reset of a session
// is not undone at the next start). The index finds the shares not yet billed.
const char* const BilledShareStatements[] = {
    "UPDATE SessionClients SET InvoiceNumber = billed.Number FROM (SELECT d.SessionID, "
    "h.ClientID, max(d.InvoiceNumber) AS Number FROM InvoiceDetails d JOIN InvoiceHeaders h ON "
    "(h.InvoiceNumber = d.InvoiceNumber) GROUP BY d.SessionID, h.ClientID) AS billed WHERE "
    "billed.SessionID = SessionClients.SessionID AND billed.ClientID = SessionClients.ClientID "
    "AND (SessionClients.InvoiceNumber IS NULL OR SessionClients.InvoiceNumber = '') AND "
    "SessionClients.SessionID IN (SELECT ID FROM Sessions WHERE trim(coalesce(InvoiceDate, '')) "
    "<> '')",
    "CREATE INDEX IF NOT EXISTS SessionClientsByInvoice ON SessionClients (InvoiceNumber)"};

// The first release's triggers leave out these columns, which its windows write with others
// but a single update can write alone (Lookups spell theirs as LookupType). The fee columns of
// Clients stay left out: a fee changed alone leaves the client's stamp as it was.
QStringList StampStatements()
{
    // Each trigger here covers one column, so StampTrigger names it UT_<table>_<column>, for
    // example UT_Lookups_LookupTypeID. IF NOT EXISTS leaves a trigger of that name alone where the
    // file has it already.
    return {StampTrigger(QStringLiteral("Lookups"), {QStringLiteral("LookupTypeID")}),
            StampTrigger(QStringLiteral("Providers"), {QStringLiteral("Notes")}),
            StampTrigger(QStringLiteral("Templates"), {QStringLiteral("StartMinutes")})};
}

// What one of our own statements makes, read from its text: CREATE TABLE, CREATE [UNIQUE]
// INDEX, CREATE TRIGGER and ALTER TABLE ... ADD COLUMN are all the steps use.
std::optional<SchemaObject> MadeBy(const QString& statement)
{
    using Kind = SchemaObject::Kind;
    // One statement shape: the kind of object such a statement makes, with the pattern that
    // recognises it.
    struct Form {
        Kind kind;
        // Captures the name, then the table where it is not the name.
        QRegularExpression expression;
    };
    // Made once: every start reads every step's statements through here.
    const auto compiled = [](Kind kind, const char* pattern) {
        // Case-insensitive so keywords match in any case. DotMatchesEverything lets the trigger
        // pattern's lazy .*? run across the line breaks between the trigger's name and its ON
        // clause.
        return Form{kind, QRegularExpression(QString::fromLatin1(pattern),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::DotMatchesEverythingOption)};
    };
    // Static, so the patterns are compiled on the first call only. They begin with different
    // keywords, so at most one matches a statement. The table pattern ends in an empty group so
    // that its second capture is empty.
    static const Form forms[] = {
        compiled(Kind::Table, R"(^CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)())"),
        compiled(Kind::Index,
                 R"(^CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)\s+ON\s+(\w+))"),
        compiled(Kind::Trigger,
                 R"(^CREATE\s+TRIGGER\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)\s.*?\bON\s+(\w+))"),
        compiled(Kind::Column, R"(^ALTER\s+TABLE\s+(\w+)\s+ADD\s+COLUMN\s+(\w+))"),
    };
    for (const Form& form : forms) {
        // Trimmed because every pattern is anchored with ^: a leading blank or line break would
        // otherwise match nothing.
        const QRegularExpressionMatch match = form.expression.match(statement.trimmed());
        if (!match.hasMatch())
            continue;
        // ADD COLUMN captures the table first and the column second, the reverse of the other
        // forms, so its captures go straight into the table and name fields.
        if (form.kind == Kind::Column)
            return SchemaObject{form.kind, match.captured(1), match.captured(2)};
        // For a table the empty second group leaves this empty, so the table field falls back to
        // the table's own name. For an index or trigger it is the word after ON: "CREATE UNIQUE
        // INDEX Column ON AuditColumns (...)" gives an index named Column on AuditColumns.
        const QString table = match.captured(2);
        return SchemaObject{form.kind, table.isEmpty() ? match.captured(1) : table,
                            match.captured(1)};
    }
    // A statement of no known shape, such as the UPDATE in BilledShares, makes no object, so
    // MakeStep records nothing for it.
    return std::nullopt;
}

// The column names of one of our own CREATE TABLE statements: the first word of each part of its
// list, table constraints left out.
QStringList ColumnsOf(const QString& createTable)
{
    // The list runs from the first '(' to the last ')'. Without a '(' open is -1, the loop guard
    // stops the loop at once, and the single empty part is skipped, so the result is empty.
    const qsizetype open = createTable.indexOf(QLatin1Char('('));
    const qsizetype close = createTable.lastIndexOf(QLatin1Char(')'));
    QStringList parts;
    QString part;
    // Nesting depth inside the list, so the commas in VARCHAR(50) or in CHECK (Is_Active IN (0,
    // 1)) do not split a column.
    int depth = 0;
    // Toggled at each apostrophe, so commas and parentheses inside a literal such as DEFAULT
    // 'SYSTEM' are ignored. A doubled '' toggles twice and leaves the state as it was.
    bool quoted = false;
    for (qsizetype i = open + 1; open >= 0 && i < close; ++i) {
        const QChar c = createTable[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        // Splits only at commas at depth 0 that are outside quotes. The comma itself is dropped.
        if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The part after the last comma has no comma to close it.
    parts << part;
    // Table constraint parts begin with one of these words and are not columns. An example is
    // "CONSTRAINT UniqueType UNIQUE (LookupType, Language)" in LookupTypes. The words are matched
    // ignoring case.
    static const QStringList constraints = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Identifier quoting (", `, [ and ]) is stripped, so a quoted column gives its bare name.
    static const QRegularExpression quotes(QStringLiteral("[\"`\\[\\]]"));
    QStringList columns;
    for (const QString& text : parts) {
        // The first blank-separated word of the part: "    Province VARCHAR NOT NULL CHECK (...)"
        // gives Province.
        QString name = text.trimmed().section(blanks, 0, 0);
        if (name.isEmpty() || constraints.contains(name, Qt::CaseInsensitive))
            continue;
        name.remove(quotes);
        columns << name;
    }
    return columns;
}

// Adapts a fixed array of C strings, its size taken from the array reference, to MakeStep.
// Statements are read as UTF-8 and the step name as Latin-1.
template <size_t Size>
SchemaStep Step(const char* name, const char* const (&statements)[Size],
                std::vector<MappedTable> maps = {})
{
    QStringList texts;
    for (const char* statement : statements)
        texts << QString::fromUtf8(statement);
    return MakeStep(QString::fromLatin1(name), texts, std::move(maps));
}

// The maps of the first step's tables that have audited columns, in the order of the first
// release's audited-column rows, so that a new file numbers its rows as those files do.
std::vector<MappedTable> FirstMaps()
{
    // SchemaMaps joins the steps' maps in step order, and only this step has maps here, so this
    // order is the order of the whole schema's maps.
    return {MappedTableOf(Providers::ProviderColumns()),
            MappedTableOf(Templates::TemplateColumns()),
            MappedTableOf(Phrases::PhraseColumns()),
            MappedTableOf(Therapists::TherapistColumns()),
            MappedTableOf(SessionColumns()),
            MappedTableOf(Lookups::LookupColumns()),
            MappedTableOf(Clients::ClientColumns())};
}

} // namespace

// Makes every line end CRLF, so a statement's text ends its lines the same way however it was
// written. CRLF pairs are first collapsed to LF so that they do not become CR CR LF, then each LF
// becomes CRLF: "a\r\nb\nc" gives "a\nb\nc", then "a\r\nb\r\nc". A text that already has CRLF ends
// comes out unchanged, and a lone CR is left as it is.
QString WithFileLineEnds(QString statement)
{
    statement.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    statement.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return statement;
}

// %1 stands in three places (the name, the ON table and the UPDATE), %2 holds the columns joined
// by underscores, and %3 holds them joined by commas. For example, ("Providers", {"Notes"}) gives
// UT_Providers_Notes AFTER UPDATE OF Notes ON Providers.
QString StampTrigger(const QString& table, const QStringList& columns)
{
    // Named after all its columns: a trigger of other columns of the table is another trigger,
    // where one named after the first column alone would be taken for made already. A trigger of
    // one column keeps the name the files have.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS UT_%1_%2 AFTER UPDATE OF\n"
                          "        %3 ON %1\n"
                          "BEGIN\n"
                          "    UPDATE %1 SET Modified_On = (DATETIME('now', 'localtime')) WHERE "
                          "ID = NEW.Id;\n"
                          "END")
        .arg(table, columns.join(QLatin1Char('_')), columns.join(QStringLiteral(", ")));
}

SchemaStep MakeStep(const QString& name, const QStringList& statements,
                    std::vector<MappedTable> maps)
{
    // Starts with no statements and no made objects. The maps are moved in, and the step owns
    // them.
    SchemaStep step{name, {}, {}, std::move(maps)};
    for (const QString& text : statements) {
        // Stored with CRLF ends, and MadeBy reads this stored form, so each made object comes from
        // the same text the step keeps.
        step.statements << WithFileLineEnds(text);
        // A statement that makes nothing adds nothing here, so makes can be shorter than
        // statements and the two lists do not line up by position.
        if (const std::optional<SchemaObject> made = MadeBy(step.statements.back()))
            step.makes.push_back(*made);
    }
    return step;
}

// A function-local static, built on the first call with C++ thread-safe initialisation. Every
// later call returns the same vector.
const std::vector<SchemaStep>& SchemaSteps()
{
    // The order here is the order of the steps. Each step after the first alters, indexes or
    // updates tables that the first step creates, and StampedColumns is built from a QStringList
    // rather than a fixed array.
    static const std::vector<SchemaStep> steps{
        Step("Tables", FirstStatements, FirstMaps()),
        Step("InvoiceTax", InvoiceTaxStatements),
        Step("SessionLinkIndexes", SessionLinkIndexStatements),
        MakeStep(QStringLiteral("StampedColumns"), StampStatements()),
        Step("InvoiceLineIndex", InvoiceLineIndexStatements),
        Step("BilledShares", BilledShareStatements),
    };
    return steps;
}

const std::vector<RetiredTable>& RetiredTables()
{
    // Built once. It pairs the old table's name, read as Latin-1, with
    // UnwrittenInvoices::CarryOverOldTable.
    static const std::vector<RetiredTable> tables{
        {QString::fromLatin1(UnwrittenInvoices::OldTable), UnwrittenInvoices::CarryOverOldTable},
    };
    return tables;
}

// Reads the statement texts rather than the made objects because ColumnsOf needs the CREATE TABLE
// text. Tables come out in creation order. For example, InvoiceTax adds TaxRate and TaxName, in
// that order, to the added list of InvoiceHeaders.
std::vector<TableColumns> SchemaColumns(const std::vector<SchemaStep>& steps)
{
    std::vector<TableColumns> tables;
    for (const SchemaStep& step : steps) {
        for (const QString& statement : step.statements) {
            // MadeBy runs again on each stored statement here rather than reading step.makes,
            // because the table case needs the statement text alongside the object.
            const std::optional<SchemaObject> made = MadeBy(statement);
            if (!made)
                continue;
            // A new table starts with the columns of its CREATE TABLE and an empty added list.
            // Tables, indexes and triggers then skip the column matching below.
            if (made->kind == SchemaObject::Kind::Table)
                tables.push_back({made->name, ColumnsOf(statement), {}});
            if (made->kind != SchemaObject::Kind::Column)
                continue;
            // Table names are matched ignoring case, as SQLite does. An ADD COLUMN for a table
            // with no earlier CREATE TABLE here is dropped, and one for a table created twice goes
            // to both entries.
            for (TableColumns& table : tables)
                if (table.table.compare(made->table, Qt::CaseInsensitive) == 0)
                    table.added << made->name;
        }
    }
    return tables;
}

// Only tables are taken, in the order the step's statements create them, and indexes, triggers and
// columns are skipped. Of the steps here only Tables yields any.
QStringList TablesOf(const SchemaStep& step)
{
    QStringList tables;
    for (const SchemaObject& made : step.makes)
        if (made.kind == SchemaObject::Kind::Table)
            tables << made.name;
    return tables;
}

QStringList SchemaTables(const std::vector<SchemaStep>& steps)
{
    // The steps' tables joined in step order. A table created in two steps would appear twice.
    QStringList tables;
    for (const SchemaStep& step : steps)
        tables << TablesOf(step);
    return tables;
}

std::vector<MappedTable> SchemaMaps(const std::vector<SchemaStep>& steps)
{
    // Each step's maps are appended in step order, keeping their order within the step.
    std::vector<MappedTable> maps;
    for (const SchemaStep& step : steps)
        maps.insert(maps.end(), step.maps.begin(), step.maps.end());
    return maps;
}

} // namespace MakeDB
