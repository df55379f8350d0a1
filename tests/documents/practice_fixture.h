#pragma once

// A small practice written into the test database with bound values: lookups, providers,
// clients (stored scrambled, as the program stores them), therapists and sessions.

#include "documents/report_test_support.h"

#include "foundation/client_record.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/provider_record.h"
#include "support/seed.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace TestSupport {

class PracticeTest : public ReportTest {
protected:
    static constexpr int64_t Seeding = 77;

    void SetUp() override
    {
        ReportTest::SetUp();
        ASSERT_TRUE(DBLib::OpenDatabase(Seeding, DBLib::Current().Path()));
    }
    void TearDown() override
    {
        DBLib::CloseDatabase(Seeding);
        ReportTest::TearDown();
    }

    int64_t Insert(const QString& sql, const DBLib::Params& params)
    {
        if (!DBLib::ExecSilently(Seeding, sql, params))
            ADD_FAILURE() << sql.toStdString() << ": " << DBLib::EngineError(Seeding).toStdString();
        return DBLib::GetDBInteger(Seeding, QStringLiteral("select last_insert_rowid()"), 0);
    }

    int64_t AddLookup(const char* type, const QString& description, int order = 0,
                      const QString& language = QStringLiteral("EN"))
    {
        return TestSupport::Seed::Lookup(type, description)
            .Order(order)
            .Language(language.toLatin1().constData())
            .Add();
    }

    int64_t AddProvider(const ProviderRecord& p)
    {
        using DBLib::Value;
        return Insert(QStringLiteral(
                          "insert into Providers (Name1, Name2, CareOf, Address1, Address2, City, "
                          "Province, PostalCode, CountryID, Phone1, Phone2, Fax, Email, Website, "
                          "UserName, Notes, Is_Active) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?)"),
                      {Value::Text(p.Name1), Value::Text(p.Name2), Value::Text(p.CareOf),
                       Value::Text(p.Address1), Value::Text(p.Address2), Value::Text(p.City),
                       Value::Text(p.Province), Value::Text(p.PostalCode),
                       p.CountryID ? Value::Integer(p.CountryID) : Value::Null(),
                       Value::Text(p.Phone1), Value::Text(p.Phone2), Value::Text(p.Fax),
                       Value::Text(p.Email), Value::Text(p.Website), Value::Text(p.UserName),
                       Value::Text(p.Notes), Value::Integer(p.Is_Active)});
    }

    int64_t AddClient(const ClientRecord& c)
    {
        using DBLib::Value;
        const auto e = [](const QString& text) { return Value::Text(Crypto::Encode(text)); };
        return Insert(
            QStringLiteral(
                "insert into Clients (SalutationID, FirstName, LastName, Address1, Address2, City, "
                "Province, PostalCode, CountryID, HomePhone, HomePhoneSafe, WorkPhone, "
                "WorkPhoneSafe, OtherPhone, OtherPhoneSafe, Email, EmailOptedIn, Birthdate, "
                "Intakedate, ReferredBy, Physician, Custom1, Custom2, Custom3, Custom4, GenderID, "
                "Family, Contacts, Concerns, Medical, Issues, Notes1, Notes2, Notes3, Notes4, "
                "Notes5, BillToID, BillToRef, Fee1Cents, Is_Active) values (?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?)"),
            {Value::Integer(c.SalutationID),
             e(c.FirstName),
             e(c.LastName),
             e(c.Address1),
             e(c.Address2),
             Value::Text(c.City),
             Value::Text(c.Province),
             e(c.PostalCode),
             Value::Integer(c.CountryID),
             e(c.HomePhone),
             Value::Integer(c.HomePhoneSafe),
             e(c.WorkPhone),
             Value::Integer(c.WorkPhoneSafe),
             e(c.OtherPhone),
             Value::Integer(c.OtherPhoneSafe),
             e(c.Email),
             Value::Integer(c.EmailOptedIn),
             e(c.BirthDate),
             Value::Text(c.IntakeDate.isEmpty() ? QStringLiteral("2020-02-02") : c.IntakeDate),
             e(c.ReferredBy),
             e(c.Physician),
             e(c.Custom1),
             e(c.Custom2),
             e(c.Custom3),
             e(c.Custom4),
             Value::Integer(c.GenderID),
             e(c.Family),
             e(c.Contacts),
             e(c.Concerns),
             e(c.Medical),
             e(c.Issues),
             e(c.Notes1),
             e(c.Notes2),
             e(c.Notes3),
             e(c.Notes4),
             e(c.Notes5),
             c.BillToID ? Value::Integer(c.BillToID) : Value::Null(),
             Value::Text(c.BillToRef),
             Value::Integer(c.Fee1Cents),
             Value::Integer(c.Is_Active)});
    }

    int64_t AddTherapist(const QString& first, const QString& last)
    {
        return TestSupport::Seed::Therapist(first, last).Signature("-").Add();
    }

    // clients: (client ID, fee in cents)
    int64_t AddSession(const QString& date, int64_t start, int64_t end, int64_t type,
                       const std::vector<std::pair<int64_t, int64_t>>& clients,
                       const std::vector<int64_t>& therapists)
    {
        TestSupport::Seed::Session session(date, start, end, type);
        for (const auto& [client, fee] : clients)
            session.Client(client, fee);
        for (int64_t therapist : therapists)
            session.Therapist(therapist);
        return session.Add();
    }

    // A client with the lookups every client needs.
    ClientRecord Client(const QString& first, const QString& last)
    {
        if (!canada) {
            canada = AddLookup("COU", QStringLiteral("Canada"), 1);
            female = AddLookup("GEN", QStringLiteral("Female"), 1);
            ms = AddLookup("SAL", QStringLiteral("Ms."), 1);
        }
        ClientRecord c;
        c.FirstName = first;
        c.LastName = last;
        c.Address1 = QStringLiteral("12 Elm Street");
        c.City = QStringLiteral("Ottawa");
        c.Province = QStringLiteral("ON");
        c.PostalCode = QStringLiteral("K1A 0B1");
        c.CountryID = canada;
        c.GenderID = female;
        c.SalutationID = ms;
        c.BirthDate = QStringLiteral("1980-05-17");
        c.Is_Active = 1;
        return c;
    }

    int64_t canada = 0;
    int64_t female = 0;
    int64_t ms = 0;
};

} // namespace TestSupport
