#pragma once

// Seeding builders: one per table, every value bound, each Add() inserts one row into the test
// database (the lent one) on a connection of its own and gives the row's ID.
//
//     using namespace TestSupport::Seed;
//     const int64_t type = SessionType("Individual").Order(1).Add();     // lookup of type SET
//     const int64_t anna = Client("Anna", "Berg").Fee1(12345).Add();     // names scrambled
//     const int64_t tom = Therapist("Tom", "Grau").Add();
//     const int64_t s = Session("2020-03-01", 600, 650, type).Client(anna, 12345)
//                           .Therapist(tom).Notes("Start").Add();   // clients, therapists too
//     Lookup("COU", "Germany").Language("DE").Add();
//     Phrase(category, "Hello", "Hello there").Order(2).Add();
//     Template("Monday", type).Start(540).Duration(50).Client(anna).Therapist(tom).Add();
//     Provider("Payer").Add();   Invoice(1001, anna).Add();   Setting("Language", "DE").Add();
//     SessionClient(s, anna).Fee(100).Add();   SessionTherapist(s, tom).Add();   // added later
//
// The setters take their columns and stored forms (scrambled, NULL for no reference) from the
// tables' column maps, as the program writes them. Columns without a setter: Set("Column",
// value) (plain) or Scrambled("Column", text). A failed insert fails the test and gives 0.

#include "foundation/client_record.h"
#include "foundation/column_map.h"
#include "foundation/invoice_records.h"
#include "foundation/lib_db.h"
#include "foundation/lookup_record.h"
#include "foundation/phrase_record.h"
#include "foundation/provider_record.h"
#include "foundation/session_record.h"
#include "foundation/template_record.h"
#include "foundation/therapist_record.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace TestSupport {

namespace Seed {

// The values of one row, inserted by Add().
class RowValues {
public:
    explicit RowValues(QString table) : table_(std::move(table)) {}
    void Put(const char* column, DBLib::Value value);
    int64_t Insert() const;

private:
    QString table_;
    std::vector<std::pair<QString, DBLib::Value>> values_;
};

template <class Self> class Row {
public:
    Self& Set(const char* column, const QString& text) { return Put(column, Text(text)); }
    Self& Set(const char* column, const char* text) { return Set(column, QString(text)); }
    Self& Set(const char* column, int64_t number) { return Put(column, Number(number)); }
    Self& Set(const char* column, int number) { return Set(column, int64_t{number}); }
    Self& Null(const char* column) { return Put(column, DBLib::Value::Null()); }
    // The column holds Crypto::Encode of the text, as the program stores personal texts.
    Self& Scrambled(const char* column, const QString& text);
    Self& Active(bool active) { return Set("Is_Active", active ? 1 : 0); }
    int64_t Add() const { return row_.Insert(); }

protected:
    explicit Row(const char* table) : row_(QString::fromLatin1(table)) {}
    explicit Row(const QString& table) : row_(table) {}
    Self& Put(const char* column, DBLib::Value value)
    {
        row_.Put(column, std::move(value));
        return static_cast<Self&>(*this);
    }
    static DBLib::Value Text(const QString& text) { return DBLib::Value::Text(text); }
    static DBLib::Value Number(int64_t number) { return DBLib::Value::Integer(number); }
    // Null for an ID of 0 (no reference).
    static DBLib::Value Reference(int64_t id)
    {
        return id == 0 ? DBLib::Value::Null() : DBLib::Value::Integer(id);
    }
    RowValues row_;
};

QString Scramble(const QString& text);

template <class Self> Self& Row<Self>::Scrambled(const char* column, const QString& text)
{
    return Put(column, Text(Scramble(text)));
}

// A row of a table with a column map: Put(&Record::Member, value) writes the member's column in
// the stored form the map gives it.
template <class Self, class R> class MappedRow : public Row<Self> {
protected:
    explicit MappedRow(const Columns::Map<R>& map) : Row<Self>(map.Table()), map_(map) {}

    template <class T, class V> Self& Put(T R::*member, const V& value)
    {
        R record{};
        record.*member = value;
        for (const Columns::Column<R>& column : map_.Declared())
            if (column.member == Columns::Member<R>(member))
                return Row<Self>::Put(column.name, Columns::StoredValue(record, column));
        ADD_FAILURE() << "no column in the map of " << map_.Table().toStdString();
        return static_cast<Self&>(*this);
    }
    using Row<Self>::Put;

    const Columns::Map<R>& map_;
};

// Runs an insert on a connection of its own; the row's ID, 0 and a test failure when it failed.
int64_t InsertRow(const QString& sql, const DBLib::Params& params);

// Inserts a record through its map (every declared column, in its stored form).
template <class R> int64_t InsertRecord(const Columns::Map<R>& map, const R& record)
{
    return InsertRow(map.InsertSql(), map.InsertParams(record));
}

// A Lookups row of the type with that code ("SET", "COU", "GEN", "SAL", "PHC", "CUR") in the
// language (EN unless told).
class Lookup : public MappedRow<Lookup, LookupRecord> {
public:
    Lookup(const char* typeCode, const QString& description);
    Lookup& Order(int64_t order) { return Put(&LookupRecord::DisplayOrder, order); }
    Lookup& Language(const char* language);
    int64_t Add() const;

private:
    QString typeCode_;
    QString language_ = QStringLiteral("EN");
};

// A session type (a lookup of type SET).
inline Lookup SessionType(const QString& description)
{
    return Lookup("SET", description);
}

// A client with the mandatory columns filled (Street 1, Town, ON, K1A 0B1, born 1980-01-01).
class Client : public MappedRow<Client, ClientRecord> {
    using R = ClientRecord;

public:
    Client(const QString& first, const QString& last);
    Client& Fee1(int64_t cents) { return Put(&R::Fee1Cents, cents); }
    Client& Fee2(int64_t cents) { return Put(&R::Fee2Cents, cents); }
    Client& Fee3(int64_t cents) { return Put(&R::Fee3Cents, cents); }
    Client& Address(const QString& address1, const QString& city, const QString& province,
                    const QString& postalCode);
    Client& BirthDate(const QString& date) { return Put(&R::BirthDate, date); }
    Client& IntakeDate(const QString& date) { return Put(&R::IntakeDate, date); }
    Client& Email(const QString& email) { return Put(&R::Email, email); }
    Client& Salutation(int64_t id) { return Put(&R::SalutationID, id); }
    Client& Country(int64_t id) { return Put(&R::CountryID, id); }
    Client& Gender(int64_t id) { return Put(&R::GenderID, id); }
    Client& BillTo(int64_t providerId, const QString& reference = {});
};

// A therapist with a user name and salt of its own (never a real password).
class Therapist : public MappedRow<Therapist, TherapistRecord> {
public:
    Therapist(const QString& first, const QString& last);
    Therapist& Signature(const QString& line1, const QString& line2 = {},
                         const QString& line3 = {});
    // The login the program checks: the user name scrambled, the password hashed with a salt.
    Therapist& Login(const QString& userName, const QString& password);
};

// A session with its SessionClients and SessionTherapists rows, in the order given.
class Session : public MappedRow<Session, SessionRecord> {
public:
    Session(const QString& date, int64_t startMinutes, int64_t endMinutes, int64_t sessionTypeId);
    Session& Notes(const QString& notes) { return Put(&SessionRecord::Notes, notes); }
    Session& Invoiced(const QString& date) { return Put(&SessionRecord::InvoiceDate, date); }
    Session& Client(int64_t clientId, int64_t feeCents = 0, int64_t invoiceNumber = 0);
    Session& Therapist(int64_t therapistId);
    int64_t Add() const;

private:
    struct Attendee {
        int64_t clientId;
        int64_t feeCents;
        int64_t invoiceNumber;
    };
    std::vector<Attendee> clients_;
    std::vector<int64_t> therapists_;
};

// A client's row of a session on its own (Session(...).Client(...) writes these with the
// session): for a row added long after its session.
class SessionClient : public Row<SessionClient> {
public:
    SessionClient(int64_t sessionId, int64_t clientId);
    SessionClient& Fee(int64_t cents) { return Set("FeeCents", cents); }
    SessionClient& Notes(const QString& notes) { return Set("Notes", notes); }
};

// A therapist's row of a session on its own.
class SessionTherapist : public Row<SessionTherapist> {
public:
    SessionTherapist(int64_t sessionId, int64_t therapistId);
};

class Phrase : public MappedRow<Phrase, Phrases::PhraseRecord> {
public:
    Phrase(int64_t categoryId, const QString& name, const QString& text);
    Phrase& Order(int64_t order) { return Put(&Phrases::PhraseRecord::DisplayOrder, order); }
};

// A template with its TemplateClients and TemplateTherapists rows.
class Template : public MappedRow<Template, Templates::TemplateRecord> {
    using R = Templates::TemplateRecord;

public:
    Template(const QString& name, int64_t sessionTypeId);
    Template& Start(int64_t minutes) { return Put(&R::StartMinutes, minutes); }
    Template& Duration(int64_t minutes) { return Put(&R::DurationMinutes, minutes); }
    Template& Description(const QString& text) { return Put(&R::Description, text); }
    Template& Client(int64_t clientId);
    Template& Therapist(int64_t therapistId);
    int64_t Add() const;

private:
    std::vector<int64_t> clients_;
    std::vector<int64_t> therapists_;
};

// A payer with the mandatory columns filled (9 Payer Road, Munich, BY, 80331).
class Provider : public MappedRow<Provider, ProviderRecord> {
public:
    explicit Provider(const QString& name1);
    Provider& Name2(const QString& name) { return Put(&ProviderRecord::Name2, name); }
    Provider& Country(int64_t id) { return Put(&ProviderRecord::CountryID, id); }
};

// An invoice header with the mandatory columns filled (dated 2024-01-31, plain names, currency
// lookup 0), and its InvoiceDetails rows.
class Invoice : public MappedRow<Invoice, InvoicePrintHeader> {
public:
    Invoice(int64_t invoiceNumber, int64_t clientId);
    Invoice& Date(const QString& date) { return Put(&InvoicePrintHeader::Date, date); }
    Invoice& Currency(int64_t lookupId) { return Put(&InvoicePrintHeader::CurrencyID, lookupId); }
    Invoice& Provider(int64_t providerId)
    {
        return Put(&InvoicePrintHeader::ProviderID, providerId);
    }
    Invoice& Detail(int64_t sessionId, const QString& sessionDate, int64_t sessionTypeId,
                    const QString& sessionType, int64_t minutes, int64_t feeCents);
    int64_t Add() const;

private:
    struct Line {
        int64_t sessionId;
        QString date;
        int64_t typeId;
        QString type;
        int64_t minutes;
        int64_t feeCents;
    };
    int64_t number_;
    std::vector<Line> lines_;
};

class Setting : public Row<Setting> {
public:
    Setting(const QString& key, const QString& value);
};

} // namespace Seed

} // namespace TestSupport
