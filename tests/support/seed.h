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
//
// Columns without a setter: Set("Column", value) (plain) or Scrambled("Column", text).
// A failed insert fails the test and gives 0.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace TestSupport {

namespace Seed {

// The values of one row, inserted by Add().
class RowValues {
public:
    explicit RowValues(const char* table) : table_(QString::fromLatin1(table)) {}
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
    explicit Row(const char* table) : row_(table) {}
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

// A Lookups row of the type with that code ("SET", "COU", "GEN", "SAL", "PHC", "CUR") in the
// language (EN unless told).
class Lookup : public Row<Lookup> {
public:
    Lookup(const char* typeCode, const QString& description);
    Lookup& Order(int64_t order) { return Set("DisplayOrder", order); }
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
class Client : public Row<Client> {
public:
    Client(const QString& first, const QString& last);
    Client& Fee1(int64_t cents) { return Set("Fee1Cents", cents); }
    Client& Fee2(int64_t cents) { return Set("Fee2Cents", cents); }
    Client& Fee3(int64_t cents) { return Set("Fee3Cents", cents); }
    Client& Address(const QString& address1, const QString& city, const QString& province,
                    const QString& postalCode);
    Client& BirthDate(const QString& date) { return Scrambled("Birthdate", date); }
    Client& IntakeDate(const QString& date) { return Set("Intakedate", date); }
    Client& Email(const QString& email) { return Scrambled("Email", email); }
    Client& Salutation(int64_t id) { return Put("SalutationID", Reference(id)); }
    Client& Country(int64_t id) { return Put("CountryID", Reference(id)); }
    Client& Gender(int64_t id) { return Put("GenderID", Reference(id)); }
    Client& BillTo(int64_t providerId, const QString& reference = {});
};

// A therapist with a user name and salt of its own (never a real password).
class Therapist : public Row<Therapist> {
public:
    Therapist(const QString& first, const QString& last);
    Therapist& Signature(const QString& line1, const QString& line2 = {},
                         const QString& line3 = {});
    // The login the program checks: the user name scrambled, the password hashed with a salt.
    Therapist& Login(const QString& userName, const QString& password);
};

// A session with its SessionClients and SessionTherapists rows, in the order given.
class Session : public Row<Session> {
public:
    Session(const QString& date, int64_t startMinutes, int64_t endMinutes, int64_t sessionTypeId);
    Session& Notes(const QString& notes) { return Scrambled("Notes", notes); }
    Session& Invoiced(const QString& date) { return Set("InvoiceDate", date); }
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

class Phrase : public Row<Phrase> {
public:
    Phrase(int64_t categoryId, const QString& name, const QString& text);
    Phrase& Order(int64_t order) { return Set("DisplayOrder", order); }
};

// A template with its TemplateClients and TemplateTherapists rows.
class Template : public Row<Template> {
public:
    Template(const QString& name, int64_t sessionTypeId);
    Template& Start(int64_t minutes) { return Set("StartMinutes", minutes); }
    Template& Duration(int64_t minutes) { return Set("DurationMinutes", minutes); }
    Template& Description(const QString& text) { return Set("Description", text); }
    Template& Client(int64_t clientId);
    Template& Therapist(int64_t therapistId);
    int64_t Add() const;

private:
    std::vector<int64_t> clients_;
    std::vector<int64_t> therapists_;
};

// A payer with the mandatory columns filled (9 Payer Road, Munich, BY, 80331).
class Provider : public Row<Provider> {
public:
    explicit Provider(const QString& name1);
    Provider& Name2(const QString& name) { return Set("Name2", name); }
    Provider& Country(int64_t id) { return Put("CountryID", Reference(id)); }
};

// An invoice header with the mandatory columns filled (dated 2024-01-31, plain names, currency
// lookup 0), and its InvoiceDetails rows.
class Invoice : public Row<Invoice> {
public:
    Invoice(int64_t invoiceNumber, int64_t clientId);
    Invoice& Date(const QString& date) { return Set("Date", date); }
    Invoice& Currency(int64_t lookupId) { return Set("CurrencyID", lookupId); }
    Invoice& Provider(int64_t providerId) { return Put("ProviderID", Reference(providerId)); }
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
