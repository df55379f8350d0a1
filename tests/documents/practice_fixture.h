#pragma once

// A small practice written into the test database through the seeding builders: lookups,
// providers, clients (stored scrambled, as the program stores them), therapists and sessions.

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
    int64_t AddLookup(const char* type, const QString& description, int order = 0,
                      const QString& language = QStringLiteral("EN"))
    {
        return TestSupport::Seed::Lookup(type, description)
            .Order(order)
            .Language(language.toLatin1().constData())
            .Add();
    }

    // Every column of the provider as the program stores it.
    int64_t AddProvider(const ProviderRecord& p)
    {
        return TestSupport::Seed::InsertRecord(Providers::ProviderColumns(), p);
    }

    // Every column of the client as the program stores it (personal texts scrambled); a client
    // without an intake date came in on 2020-02-02.
    int64_t AddClient(ClientRecord c)
    {
        if (c.IntakeDate.isEmpty())
            c.IntakeDate = QStringLiteral("2020-02-02");
        return TestSupport::Seed::InsertRecord(Clients::ClientColumns(), c);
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
