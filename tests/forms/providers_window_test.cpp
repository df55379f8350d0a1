// The providers window driven through its controls, over a database made by the program's own
// creation code.

#include "forms/form_providers.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/secret_store.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/full_disk.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the translated text for a group and key, so expectations follow the loaded language.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Returns a single query result as text.
QString Value(const QString& sql)
{
    return TestSupport::QueryTestValue(sql);
}

// Seeds a provider with an optional password, empty by default, and "seed" as creator and
// modifier.
void AddProvider(const QString& name, const QString& password = {})
{
    TestSupport::Seed::Provider(name)
        .Set("Password", password)
        .Set("Created_By", "seed")
        .Set("Modified_By", "seed")
        .Add();
}

// Types the five fields the mandatory check covers. Name and province are parameters so the tests
// can vary them.
void Fill(TestSupport::WindowDriver& driver, const QString& name, const QString& province)
{
    driver.Type("Name1Field", name);
    driver.Type("Address1Field", QStringLiteral("Elm Road 2"));
    driver.Type("CityField", QStringLiteral("Springfield"));
    driver.Type("ProvinceField", province);
    driver.Type("PostalCodeField", QStringLiteral("A1B 2C3"));
}

// Describes this window to the shared contract. A Canada country lookup is seeded first,
// Clients.BillToID is a column that refers to providers, and City and Email are the audited
// changes.
TestSupport::RecordWindowCase ProvidersContract()
{
    return {.number = Windows::Providers,
            .open = Providers::OpenForm_Providers,
            .table = QStringLiteral("Providers"),
            .prepare = [] { TestSupport::Seed::Lookup("COU", QStringLiteral("Canada")).Add(); },
            .seed = [](int n) { AddProvider(QStringLiteral("Provider %1").arg(n)); },
            .fill = [](TestSupport::WindowDriver& driver,
                       int n) { Fill(driver, QStringLiteral("New %1").arg(n), "QC"); },
            .changeAudited =
                [](TestSupport::WindowDriver& driver) {
                    driver.Type("CityField", QStringLiteral("Elsewhere"));
                    driver.Type("EmailField", QStringLiteral("a@b.example"));
                    return QStringList{QStringLiteral("City"), QStringLiteral("Email")};
                },
            .referredBy = {{QStringLiteral("Clients"), QStringLiteral("BillToID")}},
            .namedBy = {{QStringLiteral("CountryCombo"), QStringLiteral("Lookups")}}};
}

// Fixture whose Open shows the providers window through the common opener.
class ProvidersTest : public TestSupport::RecordWindowTest {
protected:
    void Open() { OpenWindow(Providers::OpenForm_Providers, Windows::Providers); }
};

} // namespace

// Runs the shared record-window contract tests for the providers window.
TANDREVO_RECORD_WINDOW(Providers, ProvidersContract());

TEST(ProvidersWebsite, SchemeIsAddedOnlyWhenMissing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"example.org", "http://example.org"},          {"  example.org ", "http://example.org"},
        {"HTTPS://Example.org", "HTTPS://Example.org"}, {"http://a.example", "http://a.example"},
        {"ftp.example.org", "http://ftp.example.org"},
    };
    for (const auto& [entered, opened] : cases)
        EXPECT_EQ(Providers::WebsiteAddress(QLatin1String(entered)), QLatin1String(opened));
}

// The province must be exactly two letters; a wrong one is reported in the same box as the blank
// mandatory fields.
TEST_F(ProvidersTest, ProvinceAndMandatoryFieldsAreCheckedTogether)
{
    Open();
    const QString message = Text("Shared", "MandatoryFields") + "\n\n - " +
                            Text("Shared", "Name1") + "\n - " + Text("Shared", "Address1") +
                            "\n - " + Text("Shared", "City") + "\n - " +
                            Text("Shared", "Province2") + "\n - " + Text("Shared", "Postal") +
                            "\n\n" + Text("Shared", "CorrectEntries");
    // A province of another length than 2 gets the same one box, with a blank name 1 and once
    // that is typed alike.
    for (const char* province : {"O", "ONT", ""}) {
        for (const char* name : {"", "Acme"}) {
            SCOPED_TRACE(std::string(province) + "|" + name);
            driver.Click("NewButton");
            Fill(driver, QLatin1String(name), QLatin1String(province));
            // Boxes from earlier rounds are forgotten so that exactly one new box can be required.
            driver.ForgetBoxes();
            driver.Click("SaveButton");
            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, Text("Shared", "InvalidData"));
            EXPECT_EQ(boxes[0].text, message);
            EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("0"));
            EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
            driver.Click("CancelButton");
            // Nothing waits to be saved after Cancel.
            EXPECT_EQ(driver.Status(0), " ...");
        }
    }
    // Blanks only are empty; typed letters turn to capitals; the texts are stored trimmed.
    driver.Click("NewButton");
    // A name of blanks only counts as empty, so this save stores nothing.
    Fill(driver, QStringLiteral("   "), QStringLiteral("on"));
    driver.Click("SaveButton");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("0"));
    driver.Type("ProvinceField", QString());
    // Real key clicks type "bc", which is stored as "BC". The name is stored trimmed as "Acme",
    // and with no country chosen CountryID is 0.
    QTest::keyClicks(driver.Find<QLineEdit>("ProvinceField"), QStringLiteral("bc"));
    driver.Type("Name1Field", QStringLiteral("  Acme  "));
    driver.Click("SaveButton");
    EXPECT_EQ(Value(QStringLiteral("select Name1 || '|' || Province || '|' || CountryID from "
                                   "Providers")),
              QStringLiteral("Acme|BC|0"));
}

// A full disk stops an insert or an update with one box that tells it as what happened; the
// entries stay, and are saved once there is room.
TEST_F(ProvidersTest, AFullDiskIsToldOnceAsWhatHappened)
{
    Open();
    // Every full-disk box is expected to start with the reason text followed by two CRLF pairs.
    const QString reason = Text("DBLib", "ReasonFull") + "\r\n\r\n";
    // The full disk lasts only while the FullDatabaseDisk object is in scope, so only the one Save
    // inside it runs out of room.
    const auto saveOnAFullDisk = [this] {
        driver.ForgetBoxes();
        {
            const TestSupport::FullDatabaseDisk full;
            driver.Click("SaveButton");
        }
        return driver.Boxes();
    };
    driver.Click("NewButton");
    Fill(driver, QStringLiteral("Acme"), QStringLiteral("QC"));
    auto boxes = saveOnAFullDisk();
    // On failure the last box's text is printed to help diagnose.
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    EXPECT_TRUE(boxes[0].text.startsWith(reason + Text("Shared", "DBInsertFailed")))
        << boxes[0].text.toStdString();
    // The database library's own wording is kept in the box, but the SQL statement is not shown.
    EXPECT_TRUE(boxes[0].text.contains("database or disk is full"));
    EXPECT_FALSE(boxes[0].text.contains("insert into", Qt::CaseInsensitive));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("0"));
    // Once the scope has ended, the same Save succeeds with no box, because the entries were kept.
    driver.ForgetBoxes();
    driver.Click("SaveButton");
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(Value(QStringLiteral("select Name1 from Providers")), QStringLiteral("Acme"));

    driver.Click("EditButton");
    driver.Type("CityField", QStringLiteral("Elsewhere"));
    boxes = saveOnAFullDisk();
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    EXPECT_TRUE(boxes[0].text.startsWith(reason + Text("Shared", "DBUpdateFailed")))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains("update ", Qt::CaseInsensitive));
    // The stored city is unchanged while the field still holds the typed "Elsewhere".
    EXPECT_EQ(Value(QStringLiteral("select City from Providers")), QStringLiteral("Springfield"));
    EXPECT_EQ(driver.Text("CityField"), QStringLiteral("Elsewhere"));
    driver.ForgetBoxes();
    driver.Click("SaveButton");
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(Value(QStringLiteral("select City from Providers")), QStringLiteral("Elsewhere"));
}

// Another program holds the file past the wait: a save and a delete store nothing and say so in
// plain words, the save keeping its entries; no database error box, no advice to restart.
TEST_F(ProvidersTest, ASaveOrDeleteBehindAFileKeptBusyIsToldPlainly)
{
    // Runs once per language, since the box texts come from the language tables.
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        UseLanguage(language, 0);
        Open();
        driver.Click("NewButton");
        Fill(driver, QStringLiteral("Acme"), QStringLiteral("QC"));
        driver.Click("SaveButton");
        driver.Click("EditButton");
        driver.Type("CityField", QStringLiteral("Elsewhere"));
        const auto whileHeld = [this](const char* button) {
            driver.ForgetBoxes();
            // A 50 ms busy wait makes the held file fail the save quickly; the wait is set back to
            // 20000 afterwards.
            DBLib::SetBusyTimeout(50);
            {
                // Holds the database file exclusively for the scope; IsHeld confirms the hold
                // really took effect.
                TestSupport::ExclusiveHolder other(databaseFile);
                EXPECT_TRUE(other.IsHeld());
                driver.Click(QLatin1String(button));
            }
            DBLib::SetBusyTimeout(20000);
            return driver.Boxes();
        };
        auto boxes = whileHeld("SaveButton");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, Text("Shared", "Warning"));
        // The title is Warning and the text is the plain busy-file message, not a database error.
        EXPECT_EQ(boxes[0].text, Text("Main", "SaveFileKeptBusy"));
        EXPECT_EQ(driver.Text("CityField"), QStringLiteral("Elsewhere"));
        EXPECT_EQ(Value(QStringLiteral("select City from Providers")),
                  QStringLiteral("Springfield"));
        driver.Click("SaveButton");
        EXPECT_EQ(Value(QStringLiteral("select City from Providers")), QStringLiteral("Elsewhere"));

        // Yes answers the delete question, so only the busy file stops the delete. The row count
        // stays 1 until the retry.
        driver.Answer(Platform::Answer::Yes);
        boxes = whileHeld("DeleteButton");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Text("PrepareInvoices", "DeleteFileKeptBusy"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("1"));
        driver.Answer(Platform::Answer::Yes);
        driver.Click("DeleteButton");
        EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("0"));
        // Closing lets the next language open a fresh window.
        driver.Close();
    }
}

// A value still being typed must be tidied before it is saved, even without the focus leaving the
// field.
TEST_F(ProvidersTest, TheFieldBeingTypedInIsTidiedBeforeTheSave)
{
    settings.PropercaseStrings = 1;
    settings.FormatPhoneNumbers = 1;
    Open();
    // The window is made active so focus can be set and checked offscreen.
    QApplication::setActiveWindow(driver.Window());
    // A click on Save leaves the focus in the field last typed in.
    for (const auto& [field, typed] :
         {std::pair{"Name1Field", "acme corp"}, std::pair{"Phone1Field", "5145551234"}}) {
        driver.Click("NewButton");
        Fill(driver, QStringLiteral("Acme"), QStringLiteral("QC"));
        driver.Find(QLatin1String(field))->setFocus();
        driver.Type(QLatin1String(field), QLatin1String(typed));
        ASSERT_EQ(QApplication::focusWidget(), driver.Find(QLatin1String(field)));
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode")) << field;
    }
    // Rows are joined in ID order. The first expects the proper-cased name with no phone, the
    // second "Acme" with the formatted phone.
    EXPECT_EQ(Value(QStringLiteral("select group_concat(Name1 || '/' || Phone1, '|') from "
                                   "(select * from Providers order by ID)")),
              Lib::ProperCase(QStringLiteral("acme corp")) + "/|Acme/" +
                  Lib::FormatPhoneNumber(QStringLiteral("5145551234")));
}

TEST_F(ProvidersTest, AnUpdateShowsItsModificationOnTheAuditViewAtOnce)
{
    // A fixed earlier modification time is seeded so a change after the save can be seen.
    const QString earlier = QStringLiteral("2001-02-03 04:05:06");
    TestSupport::Seed::Provider(QStringLiteral("Acme"))
        .Set("Created_By", "seed")
        .Set("Modified_By", "seed")
        .Set("Modified_On", earlier)
        .Add();
    Open();
    EXPECT_EQ(driver.Text("ModifiedOnField"), earlier);
    driver.Click("EditButton");
    driver.Type("CityField", QStringLiteral("Elsewhere"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Text("ModifiedByField"), QStringLiteral("tester"));
    const QString modified = driver.Text("ModifiedOnField");
    EXPECT_NE(modified, earlier);
    // The new time must parse in the yyyy-MM-dd HH:mm:ss layout.
    EXPECT_TRUE(QDateTime::fromString(modified, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << modified.toStdString();
    EXPECT_EQ(driver.Text("CreatedByField"), QStringLiteral("seed"));
}

// The stored password is protected and never appears in the audit log.
TEST_F(ProvidersTest, PasswordIsStoredProtectedAndNeverAudited)
{
    AddProvider(QStringLiteral("Acme"), QStringLiteral("old plain"));
    settings.LogChanges = 1;
    Open();
    auto* password = driver.Find<QLineEdit>("PasswordField");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("old plain")); // an older plain value reads

    driver.Click("EditButton");
    // Blanks, a semicolon and quotes test storing and reading back; the read-back value is
    // trimmed.
    driver.Type("PasswordField", QStringLiteral(" s3cret; 'x' "));
    driver.Click("SaveButton");
    const QString stored = Value(QStringLiteral("select Password from Providers"));
    EXPECT_TRUE(SecretStore::IsProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    // The audit row for the password holds blank old and new content, shown as "|".
    EXPECT_EQ(Value(QStringLiteral("select OldContent || '|' || NewContent from AuditLog")),
              QStringLiteral("|"));

    // Read back through a fresh opening.
    driver.Close();
    Open();
    EXPECT_EQ(driver.Find<QLineEdit>("PasswordField")->text(), QStringLiteral("s3cret; 'x'"));
}

TEST_F(ProvidersTest, UnreadablePasswordIsKeptUntilANewOneIsTyped)
{
    // A value with the protection marker but a broken payload reads as an empty field.
    const QString damaged = QLatin1String(SecretStore::Marker) + QStringLiteral("AAAAbroken");
    AddProvider(QStringLiteral("Acme"), damaged);
    Open();
    EXPECT_TRUE(driver.Find<QLineEdit>("PasswordField")->text().isEmpty());
    driver.Click("EditButton");
    driver.Type("CityField", QStringLiteral("Elsewhere"));
    driver.Click("SaveButton");
    // Saving another field leaves the damaged value stored exactly as it was; only a newly typed
    // password replaces it.
    EXPECT_EQ(Value(QStringLiteral("select Password from Providers")), damaged);
    driver.Click("EditButton");
    driver.Type("PasswordField", QStringLiteral("fresh"));
    driver.Click("SaveButton");
    EXPECT_NE(Value(QStringLiteral("select Password from Providers")), damaged);
}

// A provider named as bill-to by a client row is refused on delete. A successful delete announces
// a change to the main window once.
TEST_F(ProvidersTest, BillToProviderCannotBeDeletedAndDeletesAreAnnounced)
{
    AddProvider(QStringLiteral("Acme"));
    TestSupport::InsertReferringRow(QStringLiteral("Clients"), QStringLiteral("BillToID"),
                                    Value(QStringLiteral("select ID from Providers")).toLongLong());
    // Counts announcements routed to the main window.
    int announced = 0;
    // Events queued by earlier tests are handled first so they are not counted.
    QCoreApplication::processEvents(); // nothing left over from an earlier test
    // Routes the providers-changed event to a callback for the main window; a local widget is
    // registered as Main so the route has a window.
    EventLoop::SetRoutes({{EventLoop::EventProvidersChanged, Windows::Main, [&] { ++announced; }}});
    QWidget main;
    Windows::Register(Windows::Main, &main);
    Open();
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    // The refused delete shows one RIViolation box and keeps the row.
    EXPECT_EQ(driver.Boxes(Text("Shared", "RIViolation")).size(), 1u);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("1"));

    TestSupport::ExecTestSQL(QStringLiteral("update Clients set BillToID = null"));
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    // Processing events delivers the queued announcement. A count of 1 shows only the successful
    // delete announced.
    QCoreApplication::processEvents();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Providers")), QStringLiteral("0"));
    EXPECT_EQ(announced, 1);
}

TEST_F(ProvidersTest, WebsiteAndEmailButtons)
{
    Open();
    driver.Click("NewButton");
    // On an empty new record both buttons show an Information box about the missing address.
    driver.Click("WebsiteButton");
    driver.Click("EmailButton");
    EXPECT_EQ(driver.Boxes(Text("Shared", "Information")).size(), 2u);
    driver.Click("CancelButton");
    EXPECT_EQ(driver.Boxes().at(0).text, Text("Shared", "MissingURL"));
    EXPECT_EQ(driver.Boxes().at(1).text, Text("Shared", "MissingEmail"));

    // A provider with both: the site opens with its scheme, the mail is a future feature.
    AddProvider(QStringLiteral("Acme"));
    // The window is reopened so it loads the newly seeded provider.
    driver.Close();
    Open();
    driver.Click("EditButton");
    driver.Type("WebsiteField", QStringLiteral("acme.example"));
    driver.Type("EmailField", QStringLiteral("office@acme.example"));
    // The website field's tooltip repeats its text.
    EXPECT_EQ(driver.Find<QLineEdit>("WebsiteField")->toolTip(), QStringLiteral("acme.example"));
    driver.Click("WebsiteButton");
    driver.Click("EmailButton");
    ASSERT_FALSE(desktop->opened.empty());
    EXPECT_EQ(desktop->opened.back(), QStringLiteral("http://acme.example"));
    EXPECT_EQ(driver.Boxes().back().text, Text("Shared", "FutureFeature"));
}

// The tab panel starts at y 10, spans the full width and is 70 pixels shorter than the window.
TEST_F(ProvidersTest, TheTabPanelEndsSeventyPixelsAboveTheWindowsBottomEdge)
{
    Open();
    EXPECT_EQ(driver.Find<QWidget>("Panel")->geometry(),
              QRect(0, 10, driver.Window()->width(), driver.Window()->height() - 70));
}

// The list is in the order a person reads it, without regard to case, when the window opens
// and after a save alike.
TEST_F(ProvidersTest, OneCaseBlindOrderAtOpeningAndAfterASave)
{
    // Seeded in reverse, mixed case; ExpectOrderKeptBySave checks the case-blind order at opening
    // and after saving a City change.
    for (const char* name : {"zeta", "Beta", "alpha"})
        AddProvider(QLatin1String(name));
    Open();
    ExpectOrderKeptBySave({"alpha", "Beta", "zeta"}, "CityField", QStringLiteral("Elsewhere"));
}
