/*
 * Builders that store test rows directly in the database, apart from any window. Each builder
 * collects its column values through Put, Set or Null, and its Add or Insert writes one row and
 * returns the new row's id, or 0 when an insert gives 0. Session, Template and Invoice also queue
 * linked rows, which Add writes only after the main row, using that row's id or number. Setter
 * calls return the builder so they can be chained before Add, and a column set twice keeps its
 * last value.
 */
#include "support/seed.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"

#include "support/database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace TestSupport {

namespace Seed {

namespace {

using DBLib::Value;

// Writes one (parent, child) row per child through the two-placeholder statement and stops at the
// first insert that gives 0, leaving earlier rows in place. With no children it returns parent
// unchanged, so callers count an empty list as success.
int64_t LinkRows(const char* sql, int64_t parent, const std::vector<int64_t>& children)
{
    for (int64_t child : children) {
        if (ExecTestInsert(QString::fromLatin1(sql),
                           {Value::Integer(parent), Value::Integer(child)}) == 0)
            return 0;
    }
    return parent;
}

} // namespace

QString Scramble(const QString& text)
{
    return Crypto::Encode(text);
}

int64_t InsertRow(const QString& sql, const DBLib::Params& params)
{
    return ExecTestInsert(sql, params);
}

// Columns are matched by name. Setting a column again replaces its value where it first stood, so
// the insert lists columns in the order they were first set.
void RowValues::Put(const char* column, DBLib::Value value)
{
    const QString name = QString::fromLatin1(column);
    for (auto& [existing, stored] : values_) {
        if (existing == name) {
            stored = std::move(value);
            return;
        }
    }
    values_.emplace_back(name, std::move(value));
}

// One "?" per stored value, in stored order; with FirstName and LastName stored this gives "insert
// into <table> (FirstName, LastName) values (?, ?)", and the values are bound in that same order.
int64_t RowValues::Insert() const
{
    QStringList columns;
    QStringList marks;
    DBLib::Params params;
    for (const auto& [column, value] : values_) {
        columns << column;
        marks << QStringLiteral("?");
        params.push_back(value);
    }
    return ExecTestInsert(
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table_, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        params);
}

Lookup::Lookup(const char* typeCode, const QString& description)
    : MappedRow(Lookups::LookupColumns()), typeCode_(QString::fromLatin1(typeCode))
{
    Put(&LookupRecord::Description, description);
}

Lookup& Lookup::Language(const char* language)
{
    language_ = QString::fromLatin1(language);
    return *this;
}

// The type is looked up by code and language together, so Language must be called before Add when
// the type is wanted in another language. When no type matches, the expectation fails without
// stopping the test, the empty text converts to 0, and the row is still inserted with LookupTypeID
// 0.
int64_t Lookup::Add() const
{
    const QString type = QueryTestValue(
        QStringLiteral("select ID from LookupTypes where LookupType = ? and Language = ?"),
        {Value::Text(typeCode_), Value::Text(language_)});
    EXPECT_FALSE(type.isEmpty()) << "no lookup type " << typeCode_.toStdString() << " in "
                                 << language_.toStdString();
    // A copy takes the type id, so Add stays const and the builder itself is left unchanged.
    Lookup row = *this;
    return row.Put(&LookupRecord::LookupTypeID, type.toLongLong()).row_.Insert();
}

// Address and birth date get defaults so a bare client is complete; a later Address or BirthDate
// call replaces them through Put.
Client::Client(const QString& first, const QString& last) : MappedRow(Clients::ClientColumns())
{
    Put(&R::FirstName, first);
    Put(&R::LastName, last);
    Address(QStringLiteral("Street 1"), QStringLiteral("Town"), QStringLiteral("ON"),
            QStringLiteral("K1A 0B1"));
    BirthDate(QStringLiteral("1980-01-01"));
}

Client& Client::Address(const QString& address1, const QString& city, const QString& province,
                        const QString& postalCode)
{
    Put(&R::Address1, address1);
    Put(&R::City, city);
    Put(&R::Province, province);
    return Put(&R::PostalCode, postalCode);
}

Client& Client::BillTo(int64_t providerId, const QString& reference)
{
    Put(&R::BillToID, providerId);
    return Put(&R::BillToRef, reference);
}

Therapist::Therapist(const QString& first, const QString& last)
    : MappedRow(Therapists::TherapistColumns())
{
    // The counter is shared by every Therapist in the process and is never reset between tests, so
    // user names and salts differ (user1, user2 ...). The fixed "hash" text is not made by
    // Lib::HashPassword, and Login replaces all three values.
    static int counter = 0;
    ++counter;
    using R = TherapistRecord;
    Put(&R::FirstName, first);
    Put(&R::LastName, last);
    Put(&R::UserName, QStringLiteral("user%1").arg(counter));
    Put(&R::PasswordHash, QStringLiteral("hash"));
    Put(&R::Salt, QStringLiteral("salt%1").arg(counter));
}

// A line not given is NULL, as the window stores a blank second or third line.
Therapist& Therapist::Signature(const QString& line1, const QString& line2, const QString& line3)
{
    // Only a null QString stores NULL; an empty but non-null text such as QString("") is stored as
    // empty text.
    const auto put = [this](QString TherapistRecord::*member, const char* column,
                            const QString& line) {
        if (line.isNull())
            Null(column);
        else
            Put(member, line);
    };
    put(&TherapistRecord::SignatureLine1, "SignatureLine1", line1);
    put(&TherapistRecord::SignatureLine2, "SignatureLine2", line2);
    put(&TherapistRecord::SignatureLine3, "SignatureLine3", line3);
    return *this;
}

Therapist& Therapist::Login(const QString& userName, const QString& password)
{
    // Each call makes a new salt and hashes the password with it, so two logins with the same
    // password store different hashes.
    const QString salt = Lib::MakeSalt();
    Put(&TherapistRecord::UserName, userName);
    Put(&TherapistRecord::Salt, salt);
    return Put(&TherapistRecord::PasswordHash, Lib::HashPassword(password, salt));
}

Session::Session(const QString& date, int64_t startMinutes, int64_t endMinutes,
                 int64_t sessionTypeId)
    : MappedRow(SessionColumns())
{
    Put(&SessionRecord::Date, date);
    Put(&SessionRecord::StartMinutes, startMinutes);
    Put(&SessionRecord::EndMinutes, endMinutes);
    Put(&SessionRecord::SessionTypeID, sessionTypeId);
}

// Attendees are only queued here; Add writes them, in the order given, once the session row has
// its id.
Session& Session::Client(int64_t clientId, int64_t feeCents, int64_t invoiceNumber)
{
    clients_.push_back({clientId, feeCents, invoiceNumber});
    return *this;
}

Session& Session::Therapist(int64_t therapistId)
{
    therapists_.push_back(therapistId);
    return *this;
}

// The session row goes in first because the link rows need its id. Client links follow, then
// therapist links. Any failed insert returns 0, but rows already written stay in the database.
int64_t Session::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0)
        return 0;
    for (const Attendee& a : clients_) {
        SessionClientRecord link;
        link.SessionID = id;
        link.ClientID = a.clientId;
        link.FeeCents = a.feeCents;
        link.InvoiceNumber = a.invoiceNumber;
        if (InsertRecord(SessionClientColumns(), link) == 0)
            return 0;
    }
    for (int64_t therapist : therapists_) {
        SessionTherapistRecord link;
        link.SessionID = id;
        link.TherapistID = therapist;
        if (InsertRecord(SessionTherapistColumns(), link) == 0)
            return 0;
    }
    return id;
}

// Builds the link row by column name with only its two keys, unlike the mapped builders.
SessionClient::SessionClient(int64_t sessionId, int64_t clientId) : Row("SessionClients")
{
    Set("SessionID", sessionId);
    Set("ClientID", clientId);
}

SessionTherapist::SessionTherapist(int64_t sessionId, int64_t therapistId)
    : Row("SessionTherapists")
{
    Set("SessionID", sessionId);
    Set("TherapistID", therapistId);
}

Phrase::Phrase(int64_t categoryId, const QString& name, const QString& text)
    : MappedRow(Phrases::PhraseColumns())
{
    Put(&Phrases::PhraseRecord::CategoryID, categoryId);
    Put(&Phrases::PhraseRecord::Name, name);
    Put(&Phrases::PhraseRecord::Phrase, text);
}

Template::Template(const QString& name, int64_t sessionTypeId)
    : MappedRow(Templates::TemplateColumns())
{
    Put(&R::Name, name);
    Put(&R::SessionTypeID, sessionTypeId);
}

Template& Template::Client(int64_t clientId)
{
    clients_.push_back(clientId);
    return *this;
}

Template& Template::Therapist(int64_t therapistId)
{
    therapists_.push_back(therapistId);
    return *this;
}

// The checks short-circuit: if the template row or any client link fails, no therapist links are
// written. On success, LinkRows returns the template id.
int64_t Template::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0 || LinkRows("insert into TemplateClients (TemplateID, ClientID) values (?, ?)", id,
                            clients_) == 0)
        return 0;
    return LinkRows("insert into TemplateTherapists (TemplateID, TherapistID) values (?, ?)", id,
                    therapists_);
}

Provider::Provider(const QString& name1) : MappedRow(Providers::ProviderColumns())
{
    using R = ProviderRecord;
    Put(&R::Name1, name1);
    Put(&R::Address1, QStringLiteral("9 Payer Road"));
    Put(&R::City, QStringLiteral("Munich"));
    Put(&R::Province, QStringLiteral("BY"));
    Put(&R::PostalCode, QStringLiteral("80331"));
}

// The invoice number is kept apart from the row id, because detail rows carry the invoice number.
// Name, address and date are fixed texts, whatever clientId's own record holds.
Invoice::Invoice(int64_t invoiceNumber, int64_t clientId)
    : MappedRow(InvoiceHeaderColumns()), number_(invoiceNumber)
{
    using R = InvoicePrintHeader;
    Put(&R::InvoiceNumber, invoiceNumber);
    Put(&R::Date, QStringLiteral("2024-01-31"));
    Put(&R::ClientID, clientId);
    Put(&R::Name1, QStringLiteral("Anna"));
    Put(&R::Name2, QStringLiteral("Berg"));
    Put(&R::Address1, QStringLiteral("Street 1"));
    Put(&R::City, QStringLiteral("Town"));
    Put(&R::Province, QStringLiteral("ON"));
    Put(&R::Postal, QStringLiteral("K1A 0B1"));
    Put(&R::CurrencyID, int64_t{0});
}

Invoice& Invoice::Detail(int64_t sessionId, const QString& sessionDate, int64_t sessionTypeId,
                         const QString& sessionType, int64_t minutes, int64_t feeCents)
{
    lines_.push_back({sessionId, sessionDate, sessionTypeId, sessionType, minutes, feeCents});
    return *this;
}

// The header row goes in first; each queued line then becomes a detail row tagged with number_.
// The header's row id is returned, or 0 at the first failed insert, with earlier rows left in
// place.
int64_t Invoice::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0)
        return 0;
    for (const Line& line : lines_) {
        InvoicePrintDetail detail;
        detail.InvoiceNumber = number_;
        detail.SessionID = line.sessionId;
        detail.SessionDate = line.date;
        detail.SessionMinutes = line.minutes;
        detail.SessionTypeID = line.typeId;
        detail.SessionType = line.type;
        detail.FeeCents = line.feeCents;
        if (InsertRecord(InvoiceDetailColumns(), detail) == 0)
            return 0;
    }
    return id;
}

Setting::Setting(const QString& key, const QString& value) : Row("Settings")
{
    Set("KeyStr", key);
    Set("ValueStr", value);
}

} // namespace Seed

} // namespace TestSupport
