// The settings record against the Settings table: defaults, the store, the mail password.
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/secret_store.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_record.h"
#include "foundation/settings_store.h"
#include "support/database.h"
#include "support/seed.h"

#include <QFile>

#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using Settings::SettingKey;

// Fixture on a test database; settings and desktop come from the base fixture.
class SettingsStore : public TestSupport::DatabaseTest {
protected:
    // Opens the main connection on the current test database, stores the record, closes the
    // connection and returns what StoreSettings returned.
    bool Store(const SettingsRecordData& record)
    {
        EXPECT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, DBLib::Current().Path()));
        const bool stored = Settings::StoreSettings(DBLib::MainConnection, record);
        DBLib::CloseDatabase(DBLib::MainConnection);
        return stored;
    }
    // Resets the shared settings to a blank record first, so no value from an earlier load can
    // pass a check; returns a copy.
    SettingsRecordData Loaded()
    {
        settings = SettingsRecordData{};
        Main::LoadSettings();
        return settings;
    }
    // Raw ValueStr of one key's row; the key is joined into the SQL text as given.
    static QString Stored(const QString& key)
    {
        return TestSupport::QueryTestValue("SELECT ValueStr FROM Settings WHERE KeyStr = '" + key +
                                           "'");
    }
    // Walks the load order through member pointers; each key has exactly one of integer and text
    // set, as EveryKeyOnceInBothOrders checks.
    static void ExpectSame(const SettingsRecordData& a, const SettingsRecordData& b)
    {
        for (const SettingKey& key : Settings::LoadOrder()) {
            SCOPED_TRACE(key.key);
            if (key.integer)
                EXPECT_EQ(a.*(key.integer), b.*(key.integer));
            else
                EXPECT_EQ(a.*(key.text), b.*(key.text));
        }
    }

    // Every field with a value of its own.
    static SettingsRecordData EveryField()
    {
        SettingsRecordData record;
        // Counts keys from 1, so each field gets a value of its own.
        int n = 0;
        for (const SettingKey& key : Settings::LoadOrder()) {
            ++n;
            if (key.integer) {
                // A value the key can hold: the largest, where it cannot hold this one.
                const int64_t own = n % 3 == 0 ? -n : n * 7;
                const bool held = own >= key.lowest && own <= key.highest;
                record.*(key.integer) = held ? own
                                        : key.highest != std::numeric_limits<int64_t>::max()
                                            ? key.highest
                                            : -own;
            } else
                record.*(key.text) = QString::fromUtf8("%1 O'Brien \"Müller\"; ß %2")
                                         .arg(QString::fromLatin1(key.key))
                                         .arg(n);
        }
        // The loader accepts only "DE" or "EN" for the language, so the generated text would not
        // survive; the password gets its own text with quotes and non-ASCII letters.
        record.Language = "DE";
        record.SMTPPassword = QString::fromUtf8("pä'ss; \"word\"");
        return record;
    }
};

TEST_F(SettingsStore, EveryKeyOnceInBothOrders)
{
    std::set<QString> loadKeys;
    for (const SettingKey& key : Settings::LoadOrder()) {
        EXPECT_TRUE((key.text == nullptr) != (key.integer == nullptr)) << key.key;
        loadKeys.insert(QString::fromLatin1(key.key));
    }
    std::set<QString> saveKeys;
    for (const SettingKey& key : Settings::SaveOrder())
        saveKeys.insert(QString::fromLatin1(key.key));
    // The set is as large as the list only when LoadOrder names no key twice.
    EXPECT_EQ(loadKeys.size(), Settings::LoadOrder().size());
    EXPECT_EQ(loadKeys, saveKeys);
    EXPECT_EQ(Settings::LoadOrder().size(), 58u);
    // The save order is fixed at these positions: CompanyName first, DefaultDuration at 23,
    // Language last.
    EXPECT_STREQ(Settings::SaveOrder().front().key, "CompanyName");
    EXPECT_STREQ(Settings::SaveOrder()[23].key, "DefaultDuration");
    EXPECT_STREQ(Settings::SaveOrder().back().key, "Language");
}

TEST_F(SettingsStore, EmptyTableLoadsEveryDefault)
{
    const SettingsRecordData loaded = Loaded();
    for (const SettingKey& key : Settings::LoadOrder()) {
        SCOPED_TRACE(key.key);
        const QString name = QString::fromLatin1(key.key);
        if (key.text) {
            EXPECT_EQ(loaded.*(key.text), name == "Language" ? "EN" : "");
            continue;
        }
        // Integer defaults: -1 for the two country IDs and the session type, 60 minutes, font size
        // 10, and 0 for every other key.
        int64_t expected = 0;
        if (name == "CompanyCountryID" || name == "DefaultCountryID" ||
            name == "DefaultSessionType")
            expected = -1;
        else if (name == "DefaultDuration")
            expected = 60; // minutes
        else if (name == "GUIFontSize")
            expected = 10;
        EXPECT_EQ(loaded.*(key.integer), expected);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(SettingsStore, RowsAreReadAsTheLoaderRuleSays)
{
    for (const auto& [key, value] :
         std::vector<std::pair<QString, QString>>{{"language", "  de  "},
                                                  {"TAXRATE", "abc"},
                                                  {"SMTPPort", "587"},
                                                  {"GUIFontSize", ""},
                                                  {"DefaultDuration", "50"},
                                                  {"CompanyName", "   "},
                                                  {"PDFFormat", " 2 "},
                                                  {"CompanyCountryID", "-4"}})
        TestSupport::Seed::Setting(key, value).Add();
    const SettingsRecordData loaded = Loaded();
    // A language is "DE" or "EN" as the program writes it: "de" is no German.
    EXPECT_EQ(loaded.Language, "EN");
    // "abc" is no number, so the tax rate stays 0.
    EXPECT_EQ(loaded.TaxRate, 0);
    EXPECT_EQ(loaded.SMTPPort, 587);
    // An empty value leaves the font size at its default of 10.
    EXPECT_EQ(loaded.GUIFontSize, 10);
    EXPECT_EQ(loaded.DefaultDuration, 50);
    // A value of only spaces is trimmed to empty.
    EXPECT_EQ(loaded.CompanyName, "");
    // Surrounding spaces are trimmed before the number is read, so " 2 " gives 2.
    EXPECT_EQ(loaded.PDFFormat, 2);
    // -4 is read as it stands rather than replaced by the default -1.
    EXPECT_EQ(loaded.CompanyCountryID, -4);

    // A single space for the language falls back to "EN" as well.
    TestSupport::ExecTestSQL("UPDATE Settings SET ValueStr = ' ' WHERE KeyStr = 'language'");
    EXPECT_EQ(Loaded().Language, "EN");
}

// A row written wrongly (by hand, by another program) is not taken for a value: the key keeps
// its default, as without the row, and the start goes on without a word.
TEST_F(SettingsStore, AValueThatCannotBeReadGivesTheKeysDefault)
{
    struct Case {
        const char* key;
        const char* stored;
        const char* loaded; // the field as its decimal text
    };
    // For example DefaultDuration gives 60 for 481 and for -10, while PDFFormat reads "4" but
    // gives 0 for "A4".
    const Case cases[] = {
        {"DefaultDuration", "abc", "60"},
        {"DefaultDuration", "2x", "60"},
        {"DefaultDuration", "-10", "60"},
        {"DefaultDuration", "481", "60"},
        {"DecimalSeparator", "7", "0"},
        {"DecimalSeparator", "-1", "0"},
        {"NameSortOrder", "99", "0"},
        {"Language", "XX", "EN"},
        {"Language", "english", "EN"},
        {"Language", "de", "EN"},
        {"PDFFormat", "4", "4"},
        {"PDFFormat", "A4", "0"},
        {"PDFOrientation", "2", "0"},
        {"UseSSL", "yes", "0"},
        {"StickyWindows", "-1", "0"},
        {"SMTPPort", "587 or 465", "0"},
        {"TaxRate", "19%", "0"},
        {"TaxRate", "190000", "190000"},
        {"DefaultSessionType", "-2", "-1"},
        {"GUIFontSize", "big", "10"},
        {"CompanyCountryID", "Canada", "-1"},
        {"TitleFontSize", "-3", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // The table is emptied for each case, so only the row under test is present.
        TestSupport::ExecTestSQL("DELETE FROM Settings");
        TestSupport::Seed::Setting(c.key, c.stored).Add();
        const SettingsRecordData loaded = Loaded();
        for (const SettingKey& key : Settings::LoadOrder()) {
            if (QString::fromLatin1(key.key) != c.key)
                continue;
            EXPECT_EQ(key.integer ? QString::number(loaded.*(key.integer)) : loaded.*(key.text),
                      c.loaded);
        }
        EXPECT_TRUE(desktop->boxes.empty());
    }
}

// A tax rate or port that is no number is kept as stored beside its default: the next save
// writes it back as it was, until the settings window saves a number in its place.
TEST_F(SettingsStore, ANumberThatDoesNotReadIsKeptAsStored)
{
    // The port value carries surrounding spaces, which the kept text loses.
    const std::pair<const char*, const char*> rows[] = {{"TaxRate", "25abc"},
                                                        {"SMTPPort", " 587 or 465 "}};
    for (const auto& [key, value] : rows)
        TestSupport::Seed::Setting(key, value).Add();
    const SettingsRecordData loaded = Loaded();
    EXPECT_EQ(loaded.TaxRate, 0);
    EXPECT_EQ(loaded.SMTPPort, 0);
    // UnreadableText keeps the trimmed text: " 587 or 465 " comes back as "587 or 465".
    EXPECT_EQ(loaded.UnreadableText("TaxRate"), "25abc");
    EXPECT_EQ(loaded.UnreadableText("SMTPPort"), "587 or 465");
    // Storing the loaded record writes the kept text back, not the field's 0.
    ASSERT_TRUE(Store(loaded));
    EXPECT_EQ(Stored("TaxRate"), "25abc");
    EXPECT_EQ(Stored("SMTPPort"), "587 or 465");
    ExpectSame(Loaded(), loaded);
    // The kept texts survive the round trip as well.
    EXPECT_EQ(settings.Unreadable, loaded.Unreadable);

    // Once the row holds a number, the kept text for that key is dropped while the port's stays.
    TestSupport::ExecTestSQL("UPDATE Settings SET ValueStr = '1900' WHERE KeyStr = 'TaxRate'");
    EXPECT_EQ(Loaded().TaxRate, 1900);
    EXPECT_TRUE(settings.UnreadableText("TaxRate").isEmpty());
    EXPECT_EQ(settings.UnreadableText("SMTPPort"), "587 or 465");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(SettingsStore, EveryFieldSurvivesTheRoundTrip)
{
    const SettingsRecordData record = EveryField();
    ASSERT_TRUE(Store(record));
    EXPECT_TRUE(desktop->boxes.empty());
    ExpectSame(Loaded(), record);

    // One row per key, in the save order.
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT count(*) FROM Settings"), "58");
    // ORDER BY ID gives the order of insertion; DefaultDuration at position 23 matches SaveOrder,
    // so rows are written in the save order.
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT group_concat(KeyStr, ',') FROM "
                                          "(SELECT KeyStr FROM Settings ORDER BY ID)")
                  .split(',')
                  .at(23),
              "DefaultDuration");
    // CompanyCountryID is the fourth key in the load order: 4 * 7 = 28 lies in its range and is
    // stored as given.
    EXPECT_EQ(Stored("CompanyCountryID"), "28");
    // DefaultDuration's generated value lies outside its range, so its highest, 480, is stored.
    EXPECT_EQ(Stored("DefaultDuration"), "480");
    EXPECT_EQ(Stored("CompanyName"), record.CompanyName);

    // A second save replaces the rows rather than adding to them.
    SettingsRecordData changed = record;
    changed.CompanyName = "Second";
    changed.SMTPPassword.clear();
    ASSERT_TRUE(Store(changed));
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT count(*) FROM Settings"), "58");
    ExpectSame(Loaded(), changed);
    // A cleared password is stored as an empty value.
    EXPECT_EQ(Stored("SMTPPassword"), "");
}

TEST_F(SettingsStore, MailPasswordIsNeverStoredReadable)
{
    SettingsRecordData record;
    record.SMTPPassword = "s3cret-mail";
    ASSERT_TRUE(Store(record));
    const QString stored = Stored("SMTPPassword");
    EXPECT_FALSE(stored.isEmpty());
    // Neither the clear text nor its plain base64 form may reach the table.
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_NE(Lib::DecodeBase64String(stored), "s3cret-mail");
    EXPECT_EQ(Loaded().SMTPPassword, "s3cret-mail");

    // Saved twice and read after a restart: the same password each time.
    ASSERT_TRUE(Store(settings));
    EXPECT_EQ(Loaded().SMTPPassword, "s3cret-mail");
}

TEST_F(SettingsStore, OldBase64MailPasswordIsStillRead)
{
    struct Case {
        const char* stored;
        const char* expected;
    };
    // Decoding drops trailing zero bytes, with or without padding.
    const Case cases[] = {
        {"YWJjAAA=", "abc"}, // padded, two zero bytes
        {"YWJjAAA", "abc"},  // without padding
        {"YWJj", "abc"},     // no zero byte at all
        {"w7xiZXIAAA==", "\xC3\xBC"
                         "ber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestSupport::ExecTestSQL("DELETE FROM Settings");
        TestSupport::Seed::Setting("SMTPPassword", c.stored).Add();
        EXPECT_EQ(Loaded().SMTPPassword, QString::fromUtf8(c.expected));
    }
}

TEST_F(SettingsStore, FailingStoreKeepsTheEarlierRows)
{
    TestSupport::Seed::Setting("CompanyName", "Old").Add();
    // The trigger refuses only the Language row, the last key in the save order, so the failure
    // comes after every other row was written.
    TestSupport::ExecTestSQL(
        "CREATE TRIGGER refuse BEFORE INSERT ON Settings WHEN NEW.KeyStr = 'Language' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    SettingsRecordData record = EveryField();
    EXPECT_FALSE(Store(record));
    // Only the old row is left, so the delete and all the inserts were undone together.
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT count(*) FROM Settings"), "1");
    EXPECT_EQ(Stored("CompanyName"), "Old");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "DatabaseError"));
    // One database error box whose text starts with the rollback message and carries the trigger's
    // own message.
    EXPECT_TRUE(desktop->boxes[0].text.startsWith(Languages::Language("DBLib", "Rollback")));
    EXPECT_TRUE(desktop->boxes[0].text.contains("refused"));
}

TEST_F(SettingsStore, DamagedKeyFileIsToldAndCostsNothingElse)
{
    const SettingsRecordData first = EveryField();
    ASSERT_TRUE(Store(first));
    const QString protectedPassword = Stored("SMTPPassword");
    QFile key(SecretStore::KeyFilePath());
    ASSERT_TRUE(key.open(QIODevice::ReadWrite));
    // The good key is kept so it can be written back later.
    const QByteArray goodKey = key.readAll();
    // Cut to 16 bytes, the wrong length for the key.
    ASSERT_TRUE(key.resize(16)); // the wrong length
    key.close();

    SettingsRecordData changed = EveryField();
    changed.CompanyName = "Changed";
    changed.TaxRate = 99;
    changed.Language = "EN";
    changed.SMTPPassword = "a new password";
    EXPECT_TRUE(Store(changed));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // The store still succeeds, with one box naming the damaged key file after a blank line.
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "KeyFileDamaged") + "\r\n\r\n" +
                                          SecretStore::KeyFilePath());

    // Every other setting is stored; the password keeps its protected value, never the clear
    // text, and comes back once the key file is mended.
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT count(*) FROM Settings"), "58");
    EXPECT_EQ(Stored("SMTPPassword"), protectedPassword);
    SettingsRecordData expected = changed;
    // The password cannot be read with the damaged key, so it loads empty.
    expected.SMTPPassword.clear();
    ExpectSame(Loaded(), expected);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(goodKey);
    key.close();
    // With the key written back, the first password loads again and no further box appears.
    EXPECT_EQ(Loaded().SMTPPassword, first.SMTPPassword);
    EXPECT_EQ(desktop->boxes.size(), 1u);
}

// A password that could not be read at start-up is empty in the record; saving the other
// settings then must not wipe it, while a password that was read can be cleared.
TEST_F(SettingsStore, AnUnreadableMailPasswordOutlivesASaveUntilTheKeyIsMended)
{
    struct Case {
        const char* name;
        std::function<void(QFile&)> spoil;
    };
    // Two ways to spoil the key file: the wrong length, and reading allowed to others.
    const std::vector<Case> cases = {
        {"wrong length", [](QFile& key) { ASSERT_TRUE(key.resize(16)); }},
        {"readable by others",
         [](QFile& key) {
             ASSERT_TRUE(key.setPermissions(key.permissions() | QFileDevice::ReadOther));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRecordData first;
        first.SMTPPassword = "s3cret-mail";
        ASSERT_TRUE(Store(first));
        const QString protectedPassword = Stored("SMTPPassword");
        QFile key(SecretStore::KeyFilePath());
        // The good key is read before the spoiling so it can be restored.
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        const QByteArray goodKey = key.readAll();
        key.close();
        c.spoil(key);

        SettingsRecordData loaded = Loaded();
        // Either spoiling leaves the password empty after loading.
        EXPECT_EQ(loaded.SMTPPassword, "");
        loaded.CompanyName = "Changed";
        EXPECT_TRUE(Store(loaded));
        EXPECT_EQ(Stored("CompanyName"), "Changed");
        // The empty password came from one that could not be read, so the save keeps the earlier
        // protected value.
        EXPECT_EQ(Stored("SMTPPassword"), protectedPassword);

        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(goodKey);
        key.close();
        // Owner-only permissions are restored, which the second case needs and which the next pass
        // starts from.
        ASSERT_TRUE(key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        loaded = Loaded();
        EXPECT_EQ(loaded.SMTPPassword, "s3cret-mail");
        // Cleared after a good read, the password is stored empty.
        loaded.SMTPPassword.clear();
        EXPECT_TRUE(Store(loaded));
        EXPECT_EQ(Stored("SMTPPassword"), "");
        // Clears the boxes so the next case starts with none.
        desktop->boxes.clear();
    }
}

TEST_F(SettingsStore, UnopenableDatabaseKeepsTheStartUpValues)
{
    // A database file that does not exist cannot be opened.
    UseDatabaseFile(TestSupport::HomeFolder() + "/missing.DB3");
    Main::LoadSettings();
    EXPECT_EQ(settings.Language, "EN");
    // The record keeps its start-up values of 0 rather than the load defaults of 10 and -1.
    EXPECT_EQ(settings.GUIFontSize, 0);
    EXPECT_EQ(settings.DefaultCountryID, 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // One box reports the read error, and the start goes on without a fatal shutdown.
    EXPECT_TRUE(desktop->boxes[0].text.contains(Languages::Language("Main", "ErrorReadingS")));
    EXPECT_FALSE(desktop->boxes[0].text.contains(Languages::Language("Shared", "FatalShutdown")));
}

TEST_F(SettingsStore, AuditColumnsAndTheirSwitch)
{
    settings.LogChanges = 1;
    OpenDatabase();
    // With audit columns present, logging stays switched on.
    Main::LoadAuditColumns();
    EXPECT_FALSE(DBLib::Current().AuditColumns().empty());
    EXPECT_EQ(settings.LogChanges, 1);
    for (const auto& [key, id] : DBLib::Current().AuditColumns()) {
        // Keys are lower case, as in "providers-careof", and each ID is positive.
        EXPECT_EQ(key, key.toLower());
        EXPECT_GT(id, 0);
    }
    EXPECT_EQ(DBLib::Current().AuditColumns().count("providers-careof"), 1u);

    TestSupport::ExecTestSQL("DELETE FROM AuditColumns");
    Main::LoadAuditColumns();
    // With the table empty no columns load and logging is switched off.
    EXPECT_TRUE(DBLib::Current().AuditColumns().empty());
    EXPECT_EQ(settings.LogChanges, 0);
}

TEST_F(SettingsStore, TherapistListIsDecodedInTheEngineOrder)
{
    // A second therapist shares the first one's last name and stores its user name in an encoded
    // form.
    TestSupport::Seed::Therapist(
        "System", TestSupport::QueryTestValue("SELECT LastName FROM Therapists WHERE ID = 1"))
        .Set("SignatureLine1", "-")
        .Set("UserName", "AA39GbsFWb")
        .Set("PasswordHash", "h")
        .Set("Salt", "s2")
        .Add();
    OpenDatabase();
    const std::vector<Main::TherapistEntry> therapists = Main::LoadTherapistList();
    // The entries come in ID order, 1 and then 2; the second's user name comes back decoded and
    // its hash and salt as stored.
    ASSERT_EQ(therapists.size(), 2u);
    EXPECT_EQ(therapists[0].ID, 1);
    EXPECT_EQ(therapists[1].ID, 2);
    EXPECT_EQ(therapists[0].FirstName, therapists[1].FirstName);
    EXPECT_EQ(therapists[0].LastName, therapists[1].LastName);
    EXPECT_EQ(therapists[1].UserName, "mallow");
    EXPECT_EQ(therapists[1].PasswordHash, "h");
    EXPECT_EQ(therapists[1].Salt, "s2");
    // The first therapist's hash is 64 characters long.
    EXPECT_EQ(therapists[0].PasswordHash.size(), 64);
}

} // namespace
