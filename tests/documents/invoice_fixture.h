/*
 * Sets up a small practice before each test: a fixed clock, four lookups, an output folder of the
 * test's own, and company and tax settings. It then offers helpers that seed providers, clients
 * and sessions through the seeding builders. The Add helpers must run after SetUp, because a
 * session without a type takes the therapy lookup that SetUp creates. FailOn installs aborting
 * triggers so that a test can make writes fail. Snapshot dumps the invoicing tables, so a test can
 * compare them before and after a failed run. BoxShown and Pdf read back the message boxes and the
 * files that the invoicing code produced.
 */
#pragma once

// A small practice on a fresh database: lookups, clients, providers and sessions, written
// straight into the file, and readers of what the invoicing code wrote.

#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/invoice_records.h"
#include "foundation/lib_db.h"
#include "support/database.h"
#include "support/pdf_check.h"
#include "support/seed.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <vector>

namespace InvoicingTests {

using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

using TestSupport::CountRows;
using TestSupport::LastID;

using TestSupport::FindWord;
using TestSupport::PdfText;
using TestSupport::PdfWord;
using TestSupport::PdfWords;
using TestSupport::QpdfCheck;

// An invoice to Anna Berg of 12 Elm Street, Halifax, with her name and address encrypted, in
// CAD and taxed.
inline InvoicePrintHeader InvoiceToAnnaBerg(int64_t number, const QString& date)
{
    // The names, street, postal code and both client names go through Crypto::Encode, and
    // Encrypted is 1 to match, while City, Province, Country and Currency stay plain; the layout
    // test decodes only the encoded fields.
    InvoicePrintHeader h;
    h.InvoiceNumber = number;
    h.Date = date;
    h.Name1 = Crypto::Encode(QStringLiteral("Anna"));
    h.Name2 = Crypto::Encode(QStringLiteral("Berg"));
    h.Address1 = Crypto::Encode(QStringLiteral("12 Elm Street"));
    h.City = QStringLiteral("Halifax");
    h.Province = QStringLiteral("NS");
    h.Postal = Crypto::Encode(QStringLiteral("B3K 5X5"));
    h.Country = QStringLiteral("Canada");
    h.Currency = QStringLiteral("CAD");
    h.ClientFirstName = Crypto::Encode(QStringLiteral("Anna"));
    h.ClientLastName = Crypto::Encode(QStringLiteral("Berg"));
    h.Taxable = 1;
    h.Encrypted = 1;
    return h;
}

class InvoicePracticeTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The desktop clock is pinned, so anything dated from it comes out the same on every run.
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        canada = AddLookup("COU", "Canada");
        germany = AddLookup("COU", "Germany");
        therapy = AddLookup("SET", "Individual therapy");
        currency = AddLookup("CUR", "CAD");
        // The static counter numbers the folders out1, out2 and so on across the process, so one
        // test's PDFs never overwrite another's.
        outputFolder = TestSupport::MakeFolder(QStringLiteral("out%1").arg(++folderCounter));
        // The setting keeps a trailing separator, while Pdf() adds the separator itself when it
        // joins outputFolder and a name.
        settings.PDFOutputPath = outputFolder + QLatin1Char('/');
        settings.DataFontSize = 10;
        settings.CompanyName = QStringLiteral("Harbour Practice");
        settings.CompanyAddress = QStringLiteral("1 Quay Street");
        settings.CompanyCity = QStringLiteral("Halifax");
        settings.CompanyProvince = QStringLiteral("NS");
        settings.CompanyPostal = QStringLiteral("B3H 1A1");
        settings.CompanyCountryID = canada;
        settings.TaxID = QStringLiteral("TX-4711");
        settings.TaxName = QStringLiteral("HST");
        // The rate is in hundredths of a percent: 1900 is 19 %, so a fee of 12345 cents carries
        // 2345 cents of tax under TaxCents' truncation.
        settings.TaxRate = 1900;
    }

    int64_t AddLookup(const char* type, const QString& description, int64_t order = 0,
                      const char* language = "EN")
    {
        return TestSupport::Seed::Lookup(type, description).Order(order).Language(language).Add();
    }

    int64_t AddProvider(const QString& name1, const QString& name2, int64_t countryId)
    {
        return TestSupport::Seed::Provider(name1).Name2(name2).Country(countryId).Add();
    }

    int64_t AddClient(const QString& first, const QString& last, int64_t countryId,
                      int64_t billTo = 0, const QString& reference = QString())
    {
        TestSupport::Seed::Client client(first, last);
        client
            .Address(QStringLiteral("12 Elm Street"), QStringLiteral("Halifax"),
                     QStringLiteral("NS"), QStringLiteral("B3K 5X5"))
            .Scrambled("Address2", QString())
            .Country(countryId);
        // With a bill-to ID the client is billed to it under the reference; without one the
        // reference, empty by default, is still stored in BillToRef.
        if (billTo != 0)
            client.BillTo(billTo, reference);
        else
            client.Set("BillToRef", reference);
        return client.Add();
    }

    struct Attendee {
        int64_t clientId;
        int64_t feeCents;
    };

    int64_t AddSession(const QString& date, int64_t start, int64_t end,
                       const std::vector<Attendee>& clients, int64_t typeId = 0)
    {
        // A typeId of 0 falls back to the therapy lookup created in SetUp.
        TestSupport::Seed::Session session(date, start, end, typeId != 0 ? typeId : therapy);
        for (const Attendee& a : clients)
            session.Client(a.clientId, a.feeCents);
        return session.Add();
    }

    // A trigger that makes every statement of the kind fail.
    static void FailOn(const QString& when, const QString& table)
    {
        // The counter gives each trigger a distinct name, so one test can install several;
        // raise(abort) fails the triggering statement and undoes that statement's changes.
        static int counter = 0;
        ExecTestSQL(QStringLiteral("create trigger Injected%1 %2 on %3 begin select "
                                   "raise(abort, 'injected failure'); end")
                        .arg(++counter)
                        .arg(when, table));
    }

    // Every row of the tables that invoicing writes, as one text, to compare before and after.
    static QString Snapshot()
    {
        // A second connection on the same file path is opened and closed within the call, so the
        // reads stay off the connection that the code under test uses.
        constexpr int64_t connection = 9999;
        EXPECT_TRUE(DBLib::OpenDatabase(connection, DBLib::Current().Path()));
        QString all;
        for (const char* table : {"TempInvoiceHeaders", "TempInvoiceDetails", "InvoiceHeaders",
                                  "InvoiceDetails", "Sessions", "SessionClients"}) {
            // Rows are ordered by ID, so equal table contents always give equal text.
            DBLib::Query rows(
                connection,
                QStringLiteral("select * from %1 order by ID").arg(QLatin1String(table)));
            while (rows.Next()) {
                for (int c = 0; c < rows.ColumnCount(); ++c)
                    all += rows.Text(c) + QLatin1Char(',');
                all += QLatin1Char('\n');
            }
            // A '#' closes each table, so a row that moves from one table to another still changes
            // the text.
            all += QLatin1Char('#');
        }
        DBLib::CloseDatabase(connection);
        return all;
    }

    bool BoxShown(const QString& text) const
    {
        // This is a substring match against every box shown so far.
        for (const auto& box : desktop->boxes)
            if (box.text.contains(text))
                return true;
        return false;
    }

    QString Pdf(const QString& name) const { return outputFolder + QLatin1Char('/') + name; }

    // These IDs stay 0 until SetUp creates the lookups.
    int64_t canada = 0, germany = 0, therapy = 0, currency = 0;
    QString outputFolder;
    static inline int folderCounter = 0;
};

} // namespace InvoicingTests
