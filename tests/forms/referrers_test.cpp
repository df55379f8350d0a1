// The rows that keep a record from being deleted, named as a box names the first one found: each
// kind of row, in both languages and both wordings of clients, over a real file.

#include "forms/client_rules.h"
#include "forms/lookup_records.h"
#include "forms/referrers.h"
#include "forms/therapist_records.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/database.h"
#include "support/seed.h"

#include <QString>

#include <functional>
#include <optional>

namespace {

using namespace TestSupport;
using Referrers::Kind;

class ReferrersTest : public DatabaseTest {
protected:
    // The first row found as named in each language; empty when none refers to the record.
    std::pair<QString, QString>
    Named(const std::function<std::optional<Referrers::Referral>()>& find)
    {
        std::pair<QString, QString> named;
        for (QString* shown : {&named.first, &named.second}) {
            settings.Language = shown == &named.first ? "EN" : "DE";
            Languages::LoadLanguage();
            const std::optional<Referrers::Referral> first = find();
            EXPECT_TRUE(first.has_value());
            if (first && first->referred)
                *shown = first->by;
            EXPECT_EQ(first && first->referred, !shown->isEmpty());
        }
        return named;
    }

    int64_t PreparedInvoice(int64_t clientId, int64_t currencyId = 0)
    {
        return ExecTestInsert(
            QStringLiteral("insert into TempInvoiceHeaders (Date, ClientiD, Address1, City, "
                           "Province, Postal, CurrencyID) values ('2026-12-31', ?, 'Street 1', "
                           "'Town', 'ON', 'K1A 0B1', ?)"),
            {DBLib::Value::Integer(clientId), DBLib::Value::Integer(currencyId)});
    }
};

TEST_F(ReferrersTest, TheFirstRowFoundIsNamedByWhatItIsOrBelongsTo)
{
    using Pair = std::pair<QString, QString>;
    const int64_t db = DBLib::MainConnection;
    const int64_t type = Seed::SessionType("Individual").Add();

    // A client: by a session (the client's row of it), then a template, an invoice, a prepared
    // invoice; each found once the ones before are gone.
    const int64_t anna = Seed::Client("Anna", "Berg").Add();
    const int64_t session = Seed::Session("2026-12-08", 600, 650, type).Client(anna).Add();
    const int64_t weekly = Seed::Template("Weekly group", type).Client(anna).Add();
    Seed::Invoice(1042, anna).Add();
    const int64_t prepared = PreparedInvoice(anna);
    OpenDatabase();
    const auto client = [&] { return Referrers::FirstOf(db, Clients::References(), anna); };
    EXPECT_EQ(Named(client), Pair("the template \"Weekly group\"", "die Vorlage „Weekly group“"));
    ExecTestSQL(QStringLiteral("delete from TemplateClients where TemplateID = %1").arg(weekly));
    EXPECT_EQ(Named(client), Pair("a session of 2026-12-08", "eine Sitzung vom 2026-12-08"));
    ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID = %1").arg(session));
    EXPECT_EQ(Named(client), Pair("the prepared invoice " + QString::number(prepared),
                                  "die vorbereitete Rechnung " + QString::number(prepared)));
    ExecTestSQL("delete from TempInvoiceHeaders");
    EXPECT_EQ(Named(client), Pair("the invoice 1042", "die Rechnung 1042"));
    ExecTestSQL("delete from InvoiceHeaders");
    EXPECT_EQ(Named(client), Pair());

    // A therapist: by a template, a session.
    const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
    Seed::Session("2026-11-30", 600, 650, type).Therapist(tom).Add();
    const auto therapist = [&] { return Referrers::FirstOf(db, Therapists::References(), tom); };
    EXPECT_EQ(Named(therapist), Pair("a session of 2026-11-30", "eine Sitzung vom 2026-11-30"));

    // A provider: by a client, in the wording the settings choose.
    const int64_t acme = Seed::Provider("Acme Health").Add();
    Seed::Client("Carl", "Dahl").BillTo(acme).Add();
    const auto provider = [&] {
        return Referrers::FirstOf(db, {{"Clients", "BillToID", Kind::Client}}, acme);
    };
    settings.UseClientNaming = 1;
    EXPECT_EQ(Named(provider), Pair("the client Carl Dahl", "der Klient Carl Dahl"));
    settings.UseClientNaming = 0;
    EXPECT_EQ(Named(provider), Pair("the patient Carl Dahl", "der Patient Carl Dahl"));

    // Lookups: by a provider, a therapist, a phrase, a session, an invoice line, a prepared
    // invoice's line or header.
    const int64_t country = Seed::Lookup("COU", "Atlantis").Add();
    Seed::Provider("Blue Cross").Country(country).Add();
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, country, "COU"); }),
              Pair("the provider \"Blue Cross\"", "der Versicherungsträger „Blue Cross“"));
    const int64_t salutation = Seed::Lookup("SAL", "Dr.").Add();
    Seed::Therapist("Eva", "Ost").Set("SalutationID", salutation).Add();
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, salutation, "SAL"); }),
              Pair("the therapist Eva Ost", "der Therapeut Eva Ost"));
    const int64_t category = Seed::Lookup("PHC", "Letters").Add();
    Seed::Phrase(category, "Greeting", "Dear @@,").Add();
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, category, "PHC"); }),
              Pair("the phrase \"Greeting\"", "die Phrase „Greeting“"));
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, type, "SET"); }),
              Pair("a session of 2026-12-08", "eine Sitzung vom 2026-12-08"));
    const int64_t group = Seed::SessionType("Group").Add();
    Seed::Invoice(1043, anna).Detail(session, "2026-12-08", group, "Group", 50, 9000).Add();
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, group, "SET"); }),
              Pair("the invoice 1043", "die Rechnung 1043"));
    const int64_t euro = Seed::Lookup("CUR", "EUR").Add();
    const int64_t waiting = PreparedInvoice(anna, euro);
    EXPECT_EQ(Named([&] { return Lookups::FirstReferral(db, euro, "CUR"); }),
              Pair("the prepared invoice " + QString::number(waiting),
                   "die vorbereitete Rechnung " + QString::number(waiting)));
}

// A row whose session is gone still keeps the record, and is named as what it is; one whose
// session is stored is named before it. A reference that cannot be read tells nothing.
TEST_F(ReferrersTest, ARowWhoseOwnerIsGoneIsNamedLastAndAFailureTellsNothing)
{
    using Pair = std::pair<QString, QString>;
    const int64_t db = DBLib::MainConnection;
    const int64_t type = Seed::SessionType("Individual").Add();
    const int64_t otto = Seed::Client("Otto", "Lenz").Add();
    Seed::SessionClient(999, otto).Add();
    OpenDatabase();
    const auto client = [&] { return Referrers::FirstOf(db, Clients::References(), otto); };
    EXPECT_EQ(Named(client), Pair("another record", "ein anderer Datensatz"));
    Seed::Session("2026-12-08", 600, 650, type).Client(otto).Add();
    EXPECT_EQ(Named(client), Pair("a session of 2026-12-08", "eine Sitzung vom 2026-12-08"));

    ExecTestSQL("drop table TemplateClients");
    EXPECT_EQ(Referrers::FirstOf(db, Clients::References(), otto).has_value(), false);
    EXPECT_FALSE(desktop->boxes.empty());
}

} // namespace
