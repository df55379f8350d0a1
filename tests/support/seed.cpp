#include "support/seed.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/records.h"

#include "support/database.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace TestSupport {

namespace Seed {

namespace {

using DBLib::Value;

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
    : Row("Lookups"), typeCode_(QString::fromLatin1(typeCode))
{
    Set("Description", description);
}

Lookup& Lookup::Language(const char* language)
{
    language_ = QString::fromLatin1(language);
    return *this;
}

int64_t Lookup::Add() const
{
    const QString type = QueryTestValue(
        QStringLiteral("select ID from LookupTypes where LookupType = ? and Language = ?"),
        {Value::Text(typeCode_), Value::Text(language_)});
    EXPECT_FALSE(type.isEmpty()) << "no lookup type " << typeCode_.toStdString() << " in "
                                 << language_.toStdString();
    RowValues row = row_;
    row.Put("LookupTypeID", Value::Integer(type.toLongLong()));
    return row.Insert();
}

Client::Client(const QString& first, const QString& last) : Row("Clients")
{
    Scrambled("FirstName", first);
    Scrambled("LastName", last);
    Address(QStringLiteral("Street 1"), QStringLiteral("Town"), QStringLiteral("ON"),
            QStringLiteral("K1A 0B1"));
    BirthDate(QStringLiteral("1980-01-01"));
}

Client& Client::Address(const QString& address1, const QString& city, const QString& province,
                        const QString& postalCode)
{
    Scrambled("Address1", address1);
    Set("City", city);
    Set("Province", province);
    return Scrambled("PostalCode", postalCode);
}

Client& Client::BillTo(int64_t providerId, const QString& reference)
{
    Put("BillToID", Reference(providerId));
    return Set("BillToRef", reference);
}

Therapist::Therapist(const QString& first, const QString& last) : Row("Therapists")
{
    static int counter = 0;
    ++counter;
    Set("FirstName", first);
    Set("LastName", last);
    Set("Username", QStringLiteral("user%1").arg(counter));
    Set("PasswordHash", "hash");
    Set("Salt", QStringLiteral("salt%1").arg(counter));
}

Therapist& Therapist::Signature(const QString& line1, const QString& line2, const QString& line3)
{
    const auto put = [this](const char* column, const QString& line) {
        if (line.isNull())
            Null(column);
        else
            Set(column, line);
    };
    put("SignatureLine1", line1);
    put("SignatureLine2", line2);
    put("SignatureLine3", line3);
    return *this;
}

Therapist& Therapist::Login(const QString& userName, const QString& password)
{
    const QString salt = Lib::MakeSalt();
    Scrambled("Username", userName);
    Set("Salt", salt);
    return Set("PasswordHash", Lib::HashPassword(password, salt));
}

Session::Session(const QString& date, int64_t startMinutes, int64_t endMinutes,
                 int64_t sessionTypeId)
    : Row("Sessions")
{
    Set("Date", date);
    Set("StartMinutes", startMinutes);
    Set("EndMinutes", endMinutes);
    Set("SessionTypeID", sessionTypeId);
}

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

int64_t Session::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0)
        return 0;
    for (const Attendee& a : clients_) {
        if (ExecTestInsert(QStringLiteral("insert into SessionClients (SessionID, ClientID, "
                                          "FeeCents, InvoiceNumber) values (?, ?, ?, ?)"),
                           {Value::Integer(id), Value::Integer(a.clientId),
                            Value::Integer(a.feeCents), Reference(a.invoiceNumber)}) == 0)
            return 0;
    }
    return LinkRows("insert into SessionTherapists (SessionID, TherapistID) values (?, ?)", id,
                    therapists_);
}

Phrase::Phrase(int64_t categoryId, const QString& name, const QString& text) : Row("Phrases")
{
    Set("CategoryID", categoryId);
    Set("Name", name);
    Set("Phrase", text);
}

Template::Template(const QString& name, int64_t sessionTypeId) : Row("Templates")
{
    Set("Name", name);
    Set("SessionTypeID", sessionTypeId);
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

int64_t Template::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0 || LinkRows("insert into TemplateClients (TemplateID, ClientID) values (?, ?)", id,
                            clients_) == 0)
        return 0;
    return LinkRows("insert into TemplateTherapists (TemplateID, TherapistID) values (?, ?)", id,
                    therapists_);
}

Provider::Provider(const QString& name1) : Row("Providers")
{
    Set("Name1", name1);
    Set("Address1", "9 Payer Road");
    Set("City", "Munich");
    Set("Province", "BY");
    Set("PostalCode", "80331");
}

Invoice::Invoice(int64_t invoiceNumber, int64_t clientId)
    : Row("InvoiceHeaders"), number_(invoiceNumber)
{
    Set("InvoiceNumber", invoiceNumber);
    Set("Date", "2024-01-31");
    Set("ClientiD", clientId);
    Set("Name1", "Anna");
    Set("Name2", "Berg");
    Set("Address1", "Street 1");
    Set("City", "Town");
    Set("Province", "ON");
    Set("Postal", "K1A 0B1");
    Set("CurrencyID", 0);
}

Invoice& Invoice::Detail(int64_t sessionId, const QString& sessionDate, int64_t sessionTypeId,
                         const QString& sessionType, int64_t minutes, int64_t feeCents)
{
    lines_.push_back({sessionId, sessionDate, sessionTypeId, sessionType, minutes, feeCents});
    return *this;
}

int64_t Invoice::Add() const
{
    const int64_t id = row_.Insert();
    if (id == 0)
        return 0;
    for (const Line& line : lines_) {
        if (ExecTestInsert(QStringLiteral("insert into InvoiceDetails (InvoiceNumber, SessionID, "
                                          "SessionDate, SessionMinutes, SessionTypeID, "
                                          "SessionType, FeeCents) values (?, ?, ?, ?, ?, ?, ?)"),
                           {Value::Integer(number_), Value::Integer(line.sessionId),
                            Value::Text(line.date), Value::Integer(line.minutes),
                            Value::Integer(line.typeId), Value::Text(line.type),
                            Value::Integer(line.feeCents)}) == 0)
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
