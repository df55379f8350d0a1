// The settings window: its controls, the record shown and read back, the lost-focus
// tidying, the folders, the lookup lists and their events, the save and the print.
#include "maintenance/settings_window_fixture.h"

#include "foundation/database.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_store.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "maintenance/settings_values.h"
#include "support/file_bytes.h"
#include "support/pdf_check.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolTip>

#include <functional>

using namespace TestSupport;

namespace {

using R = SettingsRecordData;

// Opens the window twice through two entry points and checks that one window is counted, with its
// fixed title, size and seven tabs in order; closing it drops the count back to zero.
TEST_F(SettingsWindowTest, OpensOnceCountedWithItsTabsAndStatus)
{
    Open();
    // A second open while the window is already up must not add a window, so the count below stays
    // 1.
    Settings::OpenForm_Settings();
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(driver.Window()->windowTitle(), "Settings");
    EXPECT_EQ(driver.Window()->size(), QSize(850, 530));
    auto* panel = driver.Find<QTabWidget>("Panel");
    ASSERT_NE(panel, nullptr);
    QStringList tabs;
    // Tab texts are trimmed before comparing, so padding around a caption does not matter here.
    for (int i = 0; i < panel->count(); ++i)
        tabs << panel->tabText(i).trimmed();
    EXPECT_EQ(tabs, QStringList({"Company", "Invoices", "Reports", "Miscellaneous", "Folders",
                                 "Captions", "Email"}));
    EXPECT_EQ(driver.Status(0), " ...");
    // The window has no modes: the second field stays empty.
    EXPECT_EQ(driver.Status(1), "");
    // The interface size list shows 11 and cannot be changed here; the round trip below also shows
    // a record value of 10 as 11.
    EXPECT_EQ(driver.Text("GUIFontSizeCombo"), "11");
    EXPECT_FALSE(driver.Enabled("GUIFontSizeCombo"));
    // The duration list runs from 0 to 480 in steps of ten, which gives 49 entries; each is
    // right-aligned to three characters, so entry 1 reads " 10" and entry 0 reads "  0".
    EXPECT_EQ(driver.Find<QComboBox>("DefaultDurationCombo")->count(), 49);
    EXPECT_EQ(driver.Find<QComboBox>("DefaultDurationCombo")->itemText(1), " 10");
    EXPECT_EQ(driver.Text("PropercaseStringsCheck"), "0");
    EXPECT_EQ(driver.Find<QWidget>("PropercaseStringsCheck")->property("text").toString(),
              " Use propercasing");
    // With no stored path, the default database folder is the folder of the database in use,
    // ending in the separator.
    EXPECT_EQ(driver.Text("DefaultDBPathField"), QFileInfo(databaseFile).absolutePath() + "/");
    driver.Close();
    // Closing must unregister the window, or a later open would find a stale entry.
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Settings));
}

// One setting: how the record holds it, what the window shows, what a save stores back.
struct RoundTrip {
    // Label passed to SCOPED_TRACE, so a failing case names itself.
    const char* name;
    // Changes the freshly reset record before the window is opened on it.
    std::function<void(R&)> set;
    // Object name of the control whose text is checked.
    const char* control;
    // Text the control must show for the record as set.
    QString shown;
    // Picks the one field of the record that the save must have written back.
    std::function<int64_t(const R&)> read;
    // Value expected in that field after the save; it can differ from what was set, as when an
    // unlisted value is saved as none.
    int64_t saved;
};

// For each setting, opens the window on a record holding it, checks what is shown, saves, and
// checks what the record holds afterwards.
TEST_F(SettingsWindowTest, RecordToWindowToRecord)
{
    const int64_t canadaId = canada;
    // Durations are rounded down to the step of ten (55 shows " 50", 6 shows "  0"). An entry the
    // list cannot show is saved as none: -1 for the session type and PDF format, but 0 for a
    // country. A font size outside its list shows empty and is saved as 0, except the interface
    // size, which falls back to 11.
    const std::vector<RoundTrip> cases = {
        {"duration 50", [](R& r) { r.DefaultDuration = 50; }, "DefaultDurationCombo", " 50",
         [](const R& r) { return r.DefaultDuration; }, 50},
        {"duration 55", [](R& r) { r.DefaultDuration = 55; }, "DefaultDurationCombo", " 50",
         [](const R& r) { return r.DefaultDuration; }, 50},
        {"duration 6", [](R& r) { r.DefaultDuration = 6; }, "DefaultDurationCombo", "  0",
         [](const R& r) { return r.DefaultDuration; }, 0},
        {"duration 480", [](R& r) { r.DefaultDuration = 480; }, "DefaultDurationCombo", "480",
         [](const R& r) { return r.DefaultDuration; }, 480},
        {"title size none", [](R& r) { r.TitleFontSize = 0; }, "TitleFontSizeCombo", "",
         [](const R& r) { return r.TitleFontSize; }, 0},
        {"title size 14", [](R& r) { r.TitleFontSize = 14; }, "TitleFontSizeCombo", "14",
         [](const R& r) { return r.TitleFontSize; }, 14},
        {"data size 10", [](R& r) { r.DataFontSize = 10; }, "DataFontSizeCombo", "10",
         [](const R& r) { return r.DataFontSize; }, 10},
        {"small size 12", [](R& r) { r.SmallFontSize = 12; }, "SmallFontSizeCombo", "",
         [](const R& r) { return r.SmallFontSize; }, 0},
        {"interface size 10", [](R& r) { r.GUIFontSize = 10; }, "GUIFontSizeCombo", "11",
         [](const R& r) { return r.GUIFontSize; }, 11},
        {"interface size 12", [](R& r) { r.GUIFontSize = 12; }, "GUIFontSizeCombo", "12",
         [](const R& r) { return r.GUIFontSize; }, 12},
        {"format 7", [](R& r) { r.PDFFormat = 7; }, "PDFFormatCombo", "",
         [](const R& r) { return r.PDFFormat; }, -1},
        {"format letter", [](R& r) { r.PDFFormat = 2; }, "PDFFormatCombo", "US Letter",
         [](const R& r) { return r.PDFFormat; }, 2},
        {"landscape", [](R& r) { r.PDFOrientation = 1; }, "PDFOrientationCombo", "Landscape",
         [](const R& r) { return r.PDFOrientation; }, 1},
        {"no session type", [](R& r) { r.DefaultSessionType = -1; }, "DefaultSessionTypeCombo", "",
         [](const R& r) { return r.DefaultSessionType; }, -1},
        {"second session type", [](R& r) { r.DefaultSessionType = 1; }, "DefaultSessionTypeCombo",
         "Group", [](const R& r) { return r.DefaultSessionType; }, 1},
        {"session type beyond", [](R& r) { r.DefaultSessionType = 5; }, "DefaultSessionTypeCombo",
         "", [](const R& r) { return r.DefaultSessionType; }, -1},
        {"no company country", [](R& r) { r.CompanyCountryID = -1; }, "CompanyCountryCombo", "",
         [](const R& r) { return r.CompanyCountryID; }, 0},
        {"company country", [canadaId](R& r) { r.CompanyCountryID = canadaId; },
         "CompanyCountryCombo", "Canada", [](const R& r) { return r.CompanyCountryID; }, canadaId},
        {"gone default country", [](R& r) { r.DefaultCountryID = 999; }, "DefaultCountryCombo", "",
         [](const R& r) { return r.DefaultCountryID; }, 0},
        {"decimal comma", [](R& r) { r.DecimalSeparator = 1; }, "DecimalSeparatorCombo", "1.234,50",
         [](const R& r) { return r.DecimalSeparator; }, 1},
        {"last name first", [](R& r) { r.NameSortOrder = 1; }, "NameSortOrderCombo", "Last name",
         [](const R& r) { return r.NameSortOrder; }, 1},
        {"tax rate", [](R& r) { r.TaxRate = 1900; }, "TaxRateField", "19.00",
         [](const R& r) { return r.TaxRate; }, 1900},
        {"tax rate with comma",
         [](R& r) {
             // Setting both fields in one case shows that the rate's text follows the record's
             // separator: 750 hundredths under the comma shows "7,50".
             r.TaxRate = 750;
             r.DecimalSeparator = 1;
         },
         "TaxRateField", "7,50", [](const R& r) { return r.TaxRate; }, 750},
        {"port", [](R& r) { r.SMTPPort = 587; }, "SMTPPortField", "587",
         [](const R& r) { return r.SMTPPort; }, 587},
        {"ticked", [](R& r) { r.BillProviders = 1; }, "BillProvidersCheck", "1",
         [](const R& r) { return r.BillProviders; }, 1},
        {"not ticked", [](R& r) { r.UseSSL = 0; }, "UseSSLCheck", "0",
         [](const R& r) { return r.UseSSL; }, 0},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty record, so a field set by an earlier case cannot leak
        // into this one.
        settings = R();
        settings.Language = "EN";
        // Set before c.set, so the interface size cases can still override it.
        settings.GUIFontSize = 10;
        c.set(settings);
        Open();
        // Checked before the save, because the save may rewrite the record.
        EXPECT_EQ(driver.Text(c.control), c.shown);
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Status(0), " Settings have been saved");
        // The save writes into the shared settings record, which is read straight back here.
        EXPECT_EQ(c.read(settings), c.saved);
        driver.Close();
        // Handles the events the close left pending before the next case opens the window again.
        QCoreApplication::processEvents();
    }
    // No case, not even one with an out-of-range value, raises a message box.
    EXPECT_TRUE(desktop->boxes.empty());
}

// Rows of the wrong type start and log in with their keys' defaults; the window shows those
// and its save stores them, also where the run's record came by another way.
TEST_F(SettingsWindowTest, ValuesThatCannotBeReadAreShownAndSavedAsTheirDefaults)
{
    // Values that cannot be read as their keys need: text for a number, and numbers outside each
    // list.
    const std::pair<const char*, const char*> rows[] = {{"DefaultDuration", "abc"},
                                                        {"DecimalSeparator", "7"},
                                                        {"NameSortOrder", "99"},
                                                        {"Language", "XX"},
                                                        {"PDFFormat", "9"}};
    // Runs once with the values loaded from table rows and once with them put straight into the
    // record; both paths must end in the same defaults.
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "rows loaded" : "record as given");
        // Emptying the table makes every later Stored value one that this save wrote.
        TestSupport::ExecTestSQL("DELETE FROM Settings");
        if (loaded) {
            for (const auto& [key, value] : rows)
                Seed::Setting(key, value).Add();
            settings = SettingsRecordData{};
            // Loading replaces the unreadable rows with their keys' defaults.
            Main::LoadSettings();
        } else {
            // 600 is above the duration list's top entry of 480, so the window has no entry for it
            // and shows the default of 60.
            settings.DefaultDuration = 600;
            settings.DecimalSeparator = 7;
            settings.NameSortOrder = 99;
            settings.Language = "XX";
            settings.PDFFormat = 9;
        }
        Open();
        EXPECT_EQ(driver.Text("DefaultDurationCombo"), " 60");
        EXPECT_EQ(driver.Text("DecimalSeparatorCombo"), "1,234.50");
        EXPECT_EQ(driver.Text("NameSortOrderCombo"), "First name");
        // A format beyond the list is none (it prints on US Letter).
        EXPECT_EQ(driver.Text("PDFFormatCombo"), "");
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Status(0), " Settings have been saved");
        // Each default shown is also what the save stores: 60 minutes, separator 0, first-name
        // order, language EN and format -1.
        EXPECT_EQ(Stored("DefaultDuration"), "60");
        EXPECT_EQ(Stored("DecimalSeparator"), "0");
        EXPECT_EQ(Stored("NameSortOrder"), "0");
        EXPECT_EQ(Stored("Language"), "EN");
        EXPECT_EQ(Stored("PDFFormat"), "-1");
        // The save also sets the in-memory language back to EN, not just the stored row.
        EXPECT_EQ(settings.Language, "EN");
        driver.Close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

// The invoices a print left without their PDF, the last invoice looked at for the shares it
// bills, and the largest invoice number issued that a restore recorded, are rows of Settings
// that are no settings: the window shows them nowhere, and its save, which stores every setting
// afresh, keeps them as they were.
TEST_F(SettingsWindowTest, TheRecordOfInvoicesLeftWithoutTheirPdfIsNoSetting)
{
    // Starting from an empty table, so the row count at the end covers exactly the rows seeded
    // here plus those the save writes.
    TestSupport::ExecTestSQL("DELETE FROM Settings");
    Seed::Setting("UnwrittenInvoiceNumbers", "9071,9072").Add();
    Seed::Setting("LastInvoiceSeenForShares", "9072").Add();
    Seed::Setting("LargestInvoiceIssued", "9075").Add();
    Seed::Setting("CompanyName", "Praxis Berg").Add();
    // A fresh record and a load, so the window sees only what the seeded rows give.
    settings = SettingsRecordData{};
    Main::LoadSettings();
    Open();
    for (const char* number : {"9071", "9075"}) {
        // No line edit or list may show the numbers, which proves the window does not display
        // these rows.
        for (const QLineEdit* field : WindowDriver::Inside<QLineEdit>(driver.Window()))
            EXPECT_FALSE(field->text().contains(number)) << field->objectName().toStdString();
        for (const QComboBox* list : WindowDriver::Inside<QComboBox>(driver.Window()))
            EXPECT_FALSE(list->currentText().contains(number)) << list->objectName().toStdString();
    }
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(0), " Settings have been saved");
    // The save rewrites every setting but leaves these three rows untouched.
    EXPECT_EQ(Stored("UnwrittenInvoiceNumbers"), "9071,9072");
    EXPECT_EQ(Stored("LastInvoiceSeenForShares"), "9072");
    EXPECT_EQ(Stored("LargestInvoiceIssued"), "9075");
    EXPECT_EQ(Stored("CompanyName"), "Praxis Berg");
    // One row for each key in the save order plus the three kept rows. CompanyName is not added to
    // the three, so its row is one of the saved keys.
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Settings"),
              QString::number(Settings::SaveOrder().size() + 3));
    driver.Close();
    EXPECT_TRUE(desktop->boxes.empty());
}

// Texts typed or held in the record are stored with only the listed tidying: typed quotes turn
// into backticks, typed cities lose outer blanks, a typed province is upper-cased, and everything
// else is kept exactly as given.
TEST_F(SettingsWindowTest, TextsAreStoredAsShownTrimmedOrTidied)
{
    settings.CompanyName = "O'Brien Praxis";
    settings.TaxID = " DE 123 ";
    settings.SMTPPassword = " pass word ";
    settings.CompanyPostal = "K1A;0B1";
    Open();
    // The password field shows the blanks of the stored password and masks its text.
    EXPECT_EQ(driver.Text("SMTPPasswordField"), " pass word ");
    EXPECT_EQ(driver.Find<QLineEdit>("SMTPPasswordField")->echoMode(), QLineEdit::Password);
    // Both single and double quotes become backticks and the outer blanks go: the slogan is stored
    // as "Say `hi` and `bye`".
    driver.Type("InvoiceSloganField", "  Say 'hi' and \"bye\" ");
    driver.Type("DefaultCityField", "  Ottawa ");
    driver.Type("CompanyProvinceField", "on");
    driver.Click("SaveButton");
    const R& r = settings;
    EXPECT_EQ(r.CompanyName, "O'Brien Praxis");
    // Taken from the record, not typed here, and kept with its outer blanks.
    EXPECT_EQ(r.TaxID, " DE 123 "); // as typed
    EXPECT_EQ(r.InvoiceSlogan, "Say `hi` and `bye`");
    EXPECT_EQ(r.DefaultCity, "Ottawa");
    EXPECT_EQ(r.CompanyProvince, "ON");
    EXPECT_EQ(r.CompanyPostal, "K1A;0B1");
    EXPECT_EQ(r.SMTPPassword, " pass word ");
    EXPECT_EQ(Stored("CompanyName"), "O'Brien Praxis");
    EXPECT_EQ(Stored("InvoiceSlogan"), "Say `hi` and `bye`");
    // The table holds the password only protected; it reads back with its blanks.
    const QString stored = Stored("SMTPPassword");
    EXPECT_FALSE(stored.contains("pass"));
    // Undoing the protection must give back the exact text, blanks included.
    EXPECT_EQ(Settings::UnprotectMailPassword(stored), " pass word ");
    // Pins the table's row count after the save, so an extra or duplicate row written by the save
    // shows up here.
    EXPECT_EQ(QueryTestValue("select count(*) from Settings"), "58");
}

// A rate typed with either decimal mark means the same percentage under either separator;
// what no person means as a rate of 0 to 100 % is refused and nothing is saved.
TEST_F(SettingsWindowTest, TaxRateIsReadAsAPercentageWithEitherDecimalMark)
{
    // Stands in for an expected stored value wherever the entry must be refused.
    constexpr int64_t Refused = -1;
    struct Case {
        const char* typed;
        int64_t stored;
    };
    // Rates are stored in hundredths: "7,25" becomes 725 and "100" becomes 10000. An entry is
    // refused when it is above 100, negative, has thousands grouping, has more than two decimals,
    // has a mark with no digits on one side, has more than one mark, or has other characters such
    // as "%".
    const Case cases[] = {
        {"19", 1900},          {"19,00", 1900},     {"19.00", 1900},   {"7,5", 750},
        {"7.5", 750},          {"7,25", 725},       {"0", 0},          {"100", 10000},
        {" 16 ", 1600},        {"100,01", Refused}, {"-1", Refused},   {"1.900,00", Refused},
        {"1,900.00", Refused}, {"19,005", Refused}, {"abc", Refused},  {"19 %", Refused},
        {"19.", Refused},      {",5", Refused},     {"1000", Refused}, {"7.5.0", Refused},
    };
    // Every entry is tried under both separators, which shows that either mark is read the same
    // way whichever separator is chosen.
    for (int64_t separator : {0, 1}) {
        const QChar mark = separator == 1 ? QLatin1Char(',') : QLatin1Char('.');
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " under separator " + std::to_string(separator));
            settings.DecimalSeparator = separator;
            // A sentinel the window never produces, so an unchanged record after a refusal can be
            // told apart from a stored rate.
            settings.TaxRate = 1234;
            settings.CompanyName = "Praxis";
            // With an empty table, a refused save must leave the row count at 0.
            ExecTestSQL("delete from Settings");
            desktop->boxes.clear();
            Reopen();
            // A second change in the same save shows that a refusal drops the whole save, not just
            // the rate.
            driver.Type("CompanyNameField", "Changed");
            driver.Type("TaxRateField", c.typed);
            // Leaving the field runs its lost-focus tidying before the save reads it.
            driver.Leave("TaxRateField");
            driver.Click("SaveButton");
            if (c.stored == Refused) {
                // A refused entry is not reformatted and stays exactly as typed.
                EXPECT_EQ(driver.Text("TaxRateField"), c.typed);
                ASSERT_EQ(desktop->boxes.size(), 1u);
                EXPECT_EQ(desktop->boxes[0].text,
                          "Tax rate %: " + Languages::Language("Settings", "InvalidTaxRate"));
                EXPECT_EQ(driver.Status(0), " Settings have NOT been saved");
                EXPECT_EQ(settings.TaxRate, 1234);
                EXPECT_EQ(settings.CompanyName, "Praxis");
                EXPECT_EQ(QueryTestValue("select count(*) from Settings"), "0");
            } else {
                // The accepted rate is shown again with the chosen mark and two decimals: 725
                // under the comma gives 7 + "," + "25" = "7,25", and 0 under the point gives
                // "0.00".
                EXPECT_EQ(driver.Text("TaxRateField"),
                          QString::number(c.stored / 100) + mark +
                              QStringLiteral("%1").arg(c.stored % 100, 2, 10, QLatin1Char('0')));
                EXPECT_TRUE(desktop->boxes.empty());
                EXPECT_EQ(settings.TaxRate, c.stored);
                EXPECT_EQ(Stored("TaxRate"), QString::number(c.stored));
            }
        }
    }
}

// A port is a whole number from 1 to 65535, or nothing when no mail is sent. Anything else
// typed is refused with the field named, in either language: nothing is saved and the entry
// stays as typed, on its tab.
TEST_F(SettingsWindowTest, APortThatCannotBeStoredIsRefused)
{
    constexpr int64_t Refused = -1;
    struct Case {
        const char* typed;
        int64_t stored;
    };
    // Only digits, with outer blanks allowed, from 1 to 65535 are accepted. A leading sign, inner
    // blanks, decimals and values that overflow are refused, and an empty entry is stored as 0.
    const Case cases[] = {
        {"QQ", Refused},   {"0", Refused},    {"65536", Refused},
        {"-25", Refused},  {"587x", Refused}, {"5 87", Refused},
        {"+587", Refused}, {"2.5", Refused},  {"99999999999999999999", Refused},
        {"587", 587},      {" 465 ", 465},    {"65535", 65535},
        {"1", 1},          {"", 0},
    };
    const std::pair<const char*, const char*> languages[] = {
        {"EN",
         "Port: A whole number from 1 to 65535 is needed, such as 587, or nothing when no mail "
         "is sent - the settings have not been saved."},
        {"DE", "Port: Eine ganze Zahl von 1 bis 65535 ist nötig, etwa 587, oder nichts, wenn keine "
               "E-Mails verschickt werden - die Einstellungen wurden nicht gesichert."},
    };
    // Every row as one string, so a refused save can be shown to change no key and no value.
    const auto storedRows = [] {
        return QueryTestValue(
            "select group_concat(KeyStr || '=' || ifnull(ValueStr, ''), ';') from Settings");
    };
    for (const auto& [language, refusal] : languages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in " + language);
            UseLanguage(language, 0);
            settings.SMTPPort = 25;
            settings.CompanyName = "Praxis";
            // A first save on the reopened window sets the baseline that a refused save must leave
            // untouched.
            Reopen();
            driver.Click("SaveButton");
            const QString rows = storedRows();
            // The raw file is kept as well, so a refusal is shown to write nothing at all to the
            // database.
            const QByteArray file = ReadBytes(databaseFile);
            desktop->boxes.clear();
            // Starting on the first tab makes the refusal itself move the window to the port's
            // tab.
            driver.ShowTab(0);
            driver.Type("CompanyNameField", "Changed");
            driver.Type("SMTPPortField", QString::fromLatin1(c.typed));
            driver.Click("SaveButton");
            if (c.stored == Refused) {
                ASSERT_EQ(desktop->boxes.size(), 1u);
                EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "InvalidEntry"));
                EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(refusal));
                EXPECT_EQ(driver.Status(0),
                          " " + Languages::Language("Settings", "SettingsNotSaved"));
                EXPECT_EQ(driver.Text("SMTPPortField"), QString::fromLatin1(c.typed));
                // Index 6 is the Email tab, the last of the seven, which holds the port field.
                EXPECT_EQ(driver.Find<QTabWidget>("Panel")->currentIndex(), 6);
                EXPECT_EQ(settings.SMTPPort, 25);
                EXPECT_EQ(settings.CompanyName, "Praxis");
                EXPECT_EQ(storedRows(), rows);
                EXPECT_EQ(ReadBytes(databaseFile), file);
            } else {
                EXPECT_TRUE(desktop->boxes.empty());
                // An accepted port saves the whole change, the company name included.
                EXPECT_EQ(settings.SMTPPort, c.stored);
                EXPECT_EQ(Stored("SMTPPort"), QString::number(c.stored));
                EXPECT_EQ(Stored("CompanyName"), "Changed");
            }
        }
    }
    // No port shows as an empty field, and stays none when saved.
    UseLanguage("EN", 0);
    // A port of 0 stands for none: the field shows it empty, and an empty field saves as 0 again.
    settings.SMTPPort = 0;
    Reopen();
    EXPECT_EQ(driver.Text("SMTPPortField"), "");
    desktop->boxes.clear();
    driver.Click("SaveButton");
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Stored("SMTPPort"), "0");
}

// A new client's province preset of a length the clients' column does not take could never be
// saved with a client: it is refused with the field and what it needs, in either language, the
// entry as typed and the keyboard in it; what is typed next completes it. No preset is none.
TEST_F(SettingsWindowTest, AProvincePresetNoClientCouldTakeIsRefused)
{
    // The refusal names the field and the rule in the window's language, word for word.
    const std::pair<const char*, const char*> languages[] = {
        {"EN", "Prov./State: exactly 2 characters, or nothing for no preset - the settings have "
               "not been saved."},
        {"DE", "Bundesland: genau 2 Zeichen, oder nichts für keine Vorgabe - die Einstellungen "
               "wurden nicht gesichert."}};
    for (const auto& [language, refusal] : languages) {
        SCOPED_TRACE(language);
        UseLanguage(language, 0);
        settings.DefaultProvince = "ON";
        Reopen();
        // The window has to be active for the focus check below to find the field as the focus
        // widget.
        QApplication::setActiveWindow(driver.Window());
        desktop->boxes.clear();
        // Kept so the refused save can be shown to leave the stored row as it was.
        const QString stored = Stored("DefaultProvince");
        // Tab 3 is Miscellaneous, where the province preset is typed; the save is then clicked
        // from tab 0.
        driver.ShowTab(3);
        driver.Type("DefaultProvinceField", "b");
        driver.ShowTab(0);
        driver.Click("SaveButton");
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "InvalidEntry"));
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(refusal));
        EXPECT_EQ(driver.Status(0), " " + Languages::Language("Settings", "SettingsNotSaved"));
        // The single letter was upper-cased as typed and kept after the refusal.
        EXPECT_EQ(driver.Text("DefaultProvinceField"), "B");
        EXPECT_EQ(settings.DefaultProvince, "ON");
        EXPECT_EQ(Stored("DefaultProvince"), stored);
        QWidget* focus = QApplication::focusWidget();
        // After the refusal the keyboard is in the refused field, so typing goes on straight from
        // there.
        ASSERT_EQ(focus, driver.Find<QWidget>("DefaultProvinceField"));
        WindowDriver::TypeKeys(focus, "y");
        driver.Click("SaveButton");
        // Typing "y" completes "BY"; this save is accepted and adds no box to the one from before.
        EXPECT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(Stored("DefaultProvince"), "BY");
    }
    UseLanguage("EN", 0);
    Reopen();
    desktop->boxes.clear();
    // An empty preset means no preset, is accepted and stores an empty value.
    driver.Type("DefaultProvinceField", "");
    driver.Click("SaveButton");
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Stored("DefaultProvince"), "");
}

TEST_F(SettingsWindowTest, ARefusedTaxRateIsShownOnItsTab)
{
    // 190000 hundredths is 1900 %, which the window shows with grouping as "1,900.00", a form its
    // own check refuses.
    settings.TaxRate = 190000; // as a faulty earlier entry stored it
    Open();
    EXPECT_EQ(driver.Text("TaxRateField"), "1,900.00");
    driver.ShowTab(0);
    driver.Click("SaveButton");
    // The refused save writes no tax rate value.
    EXPECT_EQ(Stored("TaxRate"), "");
    // Index 1 is the Invoices tab: the refusal moves the window from tab 0 to the tab holding the
    // rate.
    EXPECT_EQ(driver.Find<QTabWidget>("Panel")->currentIndex(), 1);
    EXPECT_TRUE(desktop->boxes.back().text.startsWith("Tax rate %: "));
    // Once corrected, the entry saves normally: "19" is stored as 1900.
    driver.Type("TaxRateField", "19");
    driver.Click("SaveButton");
    EXPECT_EQ(Stored("TaxRate"), "1900");
}

// The field is read and shown with the separator chosen in the window, saved or not.
TEST_F(SettingsWindowTest, TaxRateFollowsTheSeparatorChosenInTheWindow)
{
    settings.DecimalSeparator = 1;
    settings.TaxRate = 1900;
    Open();
    EXPECT_EQ(driver.Text("TaxRateField"), "19,00");
    driver.Type("TaxRateField", "7.5");
    // The separator is changed in the list before the field is left, and leaving then formats the
    // field with the window's choice, not the stored one.
    driver.SelectText("DecimalSeparatorCombo", "1,234.50");
    driver.Leave("TaxRateField");
    // "7.5" is read as 750 hundredths and shown as "7.50" under the point chosen in the window.
    EXPECT_EQ(driver.Text("TaxRateField"), "7.50");
    driver.Click("SaveButton");
    EXPECT_EQ(settings.TaxRate, 750);
    EXPECT_EQ(Stored("TaxRate"), "750");
    EXPECT_EQ(Stored("DecimalSeparator"), "0");
}

// Propercasing and phone formatting follow the stored settings, not the ticks in the window, so
// they only take effect after a save.
TEST_F(SettingsWindowTest, LeavingAFieldTidiesItAfterTheStoredSettings)
{
    Open();
    // Ticking the boxes changes nothing before they are saved.
    driver.Check("PropercaseStringsCheck", true);
    driver.Check("FormatPhoneNumbersCheck", true);
    driver.Type("CompanyNameField", "praxis am see");
    driver.Leave("CompanyNameField");
    driver.Type("CompanyPhoneField", "4165551234");
    driver.Leave("CompanyPhoneField");
    // Before the save both ticks are still unstored, so leaving the fields changes nothing.
    EXPECT_EQ(driver.Text("CompanyNameField"), "praxis am see");
    EXPECT_EQ(driver.Text("CompanyPhoneField"), "4165551234");

    // Once saved, the ticked options apply on leaving each field.
    driver.Click("SaveButton");
    for (const char* name :
         {"CompanyNameField", "CompanyAddressField", "CompanyCityField", "DefaultCityField"}) {
        driver.Type(name, "mcdonald street");
        driver.Leave(name);
        // Propercasing capitalises each word and the letter after "Mc".
        EXPECT_EQ(driver.Text(name), "McDonald Street") << name;
    }
    driver.Type("CompanyEmailField", "office@praxis.example");
    driver.Leave("CompanyEmailField");
    // The email field is not propercased, even with the option on.
    EXPECT_EQ(driver.Text("CompanyEmailField"), "office@praxis.example");
    driver.Type("CompanyPhoneField", "4165551234");
    driver.Leave("CompanyPhoneField");
    // Ten digits are grouped as area code, exchange and line: "4165551234" becomes "(416)
    // 555-1234".
    EXPECT_EQ(driver.Text("CompanyPhoneField"), "(416) 555-1234");
}

TEST_F(SettingsWindowTest, FolderChoiceTestsTheFolderAndSaveCreatesOrEmptiesIt)
{
    Open();
    const QString writable = MakeFolder("reports");
    // A folder under a regular file can be neither written nor created, whoever runs this.
    const QString blocker = HomeFolder() + "/plain-file";
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString unusable = blocker + "/sub";

    // An empty answer stands for a cancelled dialog: the field is kept as it was and nothing is
    // shown.
    desktop->fileAnswers.push_back(""); // cancelled
    driver.Click("SelectPDFFolderButton");
    EXPECT_EQ(driver.Text("PDFOutputPathField"), "");
    EXPECT_TRUE(desktop->boxes.empty());

    desktop->fileAnswers.push_back(writable);
    driver.Click("SelectPDFFolderButton");
    // A chosen folder is shown ending in the separator, with the same text as its tooltip.
    EXPECT_EQ(driver.Text("PDFOutputPathField"), writable + "/");
    EXPECT_EQ(driver.Find<QLineEdit>("PDFOutputPathField")->toolTip(), writable + "/");
    EXPECT_EQ(settings.PDFOutputPath, ""); // only on Save

    // A chosen folder that cannot be written is refused with a box, and the field keeps its old
    // text.
    desktop->fileAnswers.push_back(unusable);
    driver.Click("SelectLogFolderButton");
    ASSERT_EQ(driver.Boxes("Invalid entry/selection").size(), 1u);
    EXPECT_EQ(driver.Boxes().back().text,
              "Insufficient access rights for selected path - please pick another.");
    EXPECT_EQ(driver.Text("LogPathField"), "");

    // Stored folders that lack the separator, are gone, or cannot be made.
    driver.Find<QLineEdit>("LogPathField")->setText(HomeFolder() + "/new/logs");
    // An override folder that cannot be created raises a warning and is stored empty.
    driver.Find<QLineEdit>("DBOverridePathField")->setText(unusable);
    desktop->boxes.clear();
    driver.Click("SaveButton");
    EXPECT_EQ(settings.PDFOutputPath, writable + "/");
    EXPECT_EQ(settings.LogPath, HomeFolder() + "/new/logs/");
    EXPECT_TRUE(QFileInfo(HomeFolder() + "/new/logs").isDir());
    EXPECT_EQ(settings.DBOverridePath, "");
    // Only two boxes appear, the creation failure first and then the Windows path hint.
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_EQ(desktop->boxes[0].text, "Creation of directory failed: " + unusable + "/");
    EXPECT_EQ(desktop->boxes[1].title, "Information");
    EXPECT_EQ(desktop->boxes[1].text,
              "Under Windows specify full path including the drive letter.");
    EXPECT_EQ(Stored("DBOverridePath"), "");
    EXPECT_EQ(Stored("LogPath"), HomeFolder() + "/new/logs/");
}

TEST(SettingsValues, FolderSettingsEndInTheSeparator)
{
    // Outer blanks are trimmed and a separator is added when the path has none at its end.
    EXPECT_EQ(Settings::FolderSetting("  /srv/out "), "/srv/out/");
    EXPECT_EQ(Settings::FolderSetting("/srv/out/"), "/srv/out/");
    // A bare name without any separator is left as it is.
    EXPECT_EQ(Settings::FolderSetting("x"), "x");
    // A value of blanks only becomes empty, meaning no folder.
    EXPECT_EQ(Settings::FolderSetting("   "), "");
    // The folder of a file path keeps its trailing separator.
    EXPECT_EQ(Settings::FolderOf("/data/Tandrevo.DB3"), "/data/");
}

// Countries are kept per language: after a switch to German the English countries of the
// settings are shown with their language and stored unchanged by a save.
TEST_F(SettingsWindowTest, CountriesOfTheOtherLanguageAreKept)
{
    // The only German country seeded, so it comes first in the German list.
    Seed::Lookup("COU", "Kanada").Language("DE").Add();
    settings.CompanyCountryID = germany;
    settings.DefaultCountryID = france;
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    Open();
    // A selected country stored in another language stays selected and is shown with its language
    // appended.
    EXPECT_EQ(driver.Text("CompanyCountryCombo"), "Germany (EN)");
    EXPECT_EQ(driver.Text("DefaultCountryCombo"), "France (EN)");
    EXPECT_EQ(driver.Find<QComboBox>("CompanyCountryCombo")->itemText(0), "Kanada");
    // Rebuilding the lists after a country change keeps the other-language selection.
    EventLoop::Post(EventLoop::EventCountriesChanged);
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.Text("CompanyCountryCombo"), "Germany (EN)");
    driver.Click("SaveButton");
    // The save stores the other-language countries by their unchanged IDs.
    EXPECT_EQ(Stored("CompanyCountryID"), QString::number(germany));
    EXPECT_EQ(Stored("DefaultCountryID"), QString::number(france));
}

TEST_F(SettingsWindowTest, LookupEventsKeepOrClearTheSelections)
{
    settings.CompanyCountryID = germany;
    settings.DefaultCountryID = france;
    settings.DefaultSessionType = 1;
    Open();
    EXPECT_EQ(driver.Text("CompanyCountryCombo"), "Germany");
    EXPECT_EQ(driver.Text("DefaultCountryCombo"), "France");
    EXPECT_EQ(driver.Text("DefaultSessionTypeCombo"), "Group");

    // A country gone and one added: the other selection stays, the gone one is cleared.
    ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(france));
    Seed::Lookup("COU", "Austria").Order(0).Add();
    EventLoop::Post(EventLoop::EventCountriesChanged);
    QCoreApplication::processEvents();
    auto* company = driver.Find<QComboBox>("CompanyCountryCombo");
    QStringList entries;
    for (int i = 0; i < company->count(); ++i)
        entries << company->itemText(i);
    // The rebuilt list holds the added country and not the deleted one.
    EXPECT_EQ(entries, QStringList({"Austria", "Canada", "Germany"}));
    EXPECT_EQ(driver.Text("CompanyCountryCombo"), "Germany");
    EXPECT_EQ(driver.Text("DefaultCountryCombo"), "");

    Seed::SessionType("Couple").Order(3).Add();
    ExecTestSQL(
        QStringLiteral("update Lookups set Description = 'Groups' where ID = %1").arg(group));
    EventLoop::Post(EventLoop::EventSessionTypesChanged);
    QCoreApplication::processEvents();
    // Two session types seeded plus Couple make three entries; the selection follows the ID, so
    // the renamed entry shows "Groups".
    EXPECT_EQ(driver.Find<QComboBox>("DefaultSessionTypeCombo")->count(), 3);
    EXPECT_EQ(driver.Text("DefaultSessionTypeCombo"), "Groups");

    // The X buttons clear the defaults; a save stores none.
    driver.Click("ClearCountryButton");
    driver.Click("ClearSessionTypeButton");
    driver.Click("SaveButton");
    // A cleared default country saves as 0 and a cleared session type as -1, while the company
    // country is kept.
    EXPECT_EQ(settings.DefaultCountryID, 0);
    EXPECT_EQ(settings.DefaultSessionType, -1);
    EXPECT_EQ(settings.CompanyCountryID, germany);

    // The Country and Session type buttons open the lookups of that type.
    driver.Click("CompanyCountryButton");
    EXPECT_TRUE(Windows::IsOpen(Windows::Lookups));
    // The lookups window opened by the click is deleted here, so it cannot outlive this test.
    delete Windows::Find(Windows::Lookups);
}

TEST_F(SettingsWindowTest, ListsStayEmptyWhenTheDatabaseCannotBeOpened)
{
    // The database file does not exist, so both lookup lists fail to load.
    UseDatabaseFile(HomeFolder() + "/missing.DB3");
    Open();
    EXPECT_EQ(driver.Find<QComboBox>("CompanyCountryCombo")->count(), 0);
    EXPECT_EQ(driver.Find<QComboBox>("DefaultSessionTypeCombo")->count(), 0);
    // One database error box appears for each list that failed to load.
    EXPECT_EQ(driver.Boxes("Database error").size(), 2u);

    desktop->boxes.clear();
    driver.Type("CompanyNameField", "Unsaved Praxis");
    driver.Click("SaveButton");
    // The record takes the typed name even though storing fails, and the status reports the open
    // error.
    EXPECT_EQ(settings.CompanyName, "Unsaved Praxis");
    EXPECT_TRUE(driver.Status(0).startsWith(" Error opening database: \r\n"));
    EXPECT_EQ(desktop->boxes.size(), 1u);
}

TEST_F(SettingsWindowTest, SaveAnnouncesASeparatorChangeOnceAndTellsTheMainWindow)
{
    int changed = 0, told = 0;
    // Counts each settings-changed event routed to this window.
    EventLoop::SetRoutes(
        {{EventLoop::EventSettingsChanged, Windows::Settings, [&] { ++changed; }}});
    // The third callback counts each time the save tells the main window.
    Upward::Install({}, {}, [&] { ++told; });
    settings.TaxRate = 1900;
    Open();
    driver.Click("SaveButton");
    QCoreApplication::processEvents();
    // A save that keeps the separator sends no change event, but the main window is still told.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(told, 1);

    driver.SelectText("DecimalSeparatorCombo", "1.234,50");
    driver.Click("SaveButton");
    QCoreApplication::processEvents();
    // Changing the separator sends exactly one event and tells the main window once more.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(settings.DecimalSeparator, 1);
    EXPECT_EQ(settings.TaxRate, 1900);
    // The rate keeps its value of 1900 and is shown again under the new comma as "19,00".
    EXPECT_EQ(driver.Text("TaxRateField"), "19,00");
    EXPECT_EQ(Stored("DecimalSeparator"), "1");
}

// The record takes the new separator even when the table does not, so the tax rate shown must
// follow it: a later save reads the field with the record's separator.
TEST_F(SettingsWindowTest, ASeparatorChangeTheTableRefusedKeepsTheTaxRate)
{
    struct Case {
        const char* name;
        std::function<void()> breakStore;
        std::function<void()> mendStore;
    };
    // The working database's path, kept so the missing-file case can switch back to it.
    const QString database = DBLib::Current().Path();
    const std::vector<Case> cases = {
        {"database cannot be opened", [this] { UseDatabaseFile(HomeFolder() + "/missing.DB3"); },
         [this, database] { UseDatabaseFile(database); }},
        {"store fails",
         [] {
             // The trigger aborts only the insert of the Language row, so the save fails partway
             // through storing.
             ExecTestSQL("CREATE TRIGGER refuse BEFORE INSERT ON Settings WHEN NEW.KeyStr = "
                         "'Language' BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         [] { ExecTestSQL("DROP TRIGGER refuse"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int changed = 0;
        EventLoop::SetRoutes(
            {{EventLoop::EventSettingsChanged, Windows::Settings, [&] { ++changed; }}});
        settings.DecimalSeparator = 0;
        settings.TaxRate = 1900;
        Reopen();
        driver.SelectText("DecimalSeparatorCombo", "1.234,50");
        c.breakStore();
        driver.Click("SaveButton");
        QCoreApplication::processEvents();
        // Even with the store failing, the record takes the new separator, the field is
        // reformatted with it, and the change event is still sent.
        EXPECT_EQ(settings.DecimalSeparator, 1);
        EXPECT_EQ(driver.Text("TaxRateField"), "19,00");
        EXPECT_EQ(changed, 1);

        c.mendStore();
        desktop->boxes.clear();
        // Once the store works again, the field as reformatted is read with the record's comma and
        // saved as 1900.
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Status(0), " " + Languages::Language("Settings", "SettingsSaved"));
        EXPECT_EQ(settings.TaxRate, 1900);
        EXPECT_EQ(Stored("TaxRate"), "1900");
    }
}

TEST_F(SettingsWindowTest, PrintShowsTheWindowsCountriesAndTheStoredRest)
{
    const QString folder = MakeFolder("sheets") + "/";
    settings.PDFOutputPath = folder;
    settings.CompanyName = "Praxis Stored";
    settings.CompanyCountryID = canada;
    Open();
    // Selected only in the window and not saved, yet the sheet prints these countries.
    driver.Select("CompanyCountryCombo", germany);
    driver.Select("DefaultCountryCombo", france);
    driver.Type("CompanyNameField", "Praxis Unsaved");
    driver.Click("PrintButton");
    const QString file = folder + "SettingsSheet.PDF";
    EXPECT_EQ(driver.Status(0), " PDF created: " + file);
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Germany")) << text;
    EXPECT_TRUE(text.contains("France")) << text;
    // Every other value comes from the stored record, so the name typed but not saved is left out.
    EXPECT_TRUE(text.contains("Praxis Stored")) << text;
    EXPECT_FALSE(text.contains("Praxis Unsaved")) << text;
    // Canada was the record's company country; the window's selection replaces it on the sheet.
    EXPECT_FALSE(text.contains("Canada")) << text;
}

// The status names the sheet's whole path, in German too. A path too long for the field, that of
// a projects folder deep in the home, shows its start and its end (the sheet's folder and name),
// and pointed at, the whole: the hidden fields leave the first one their room.
TEST_F(SettingsWindowTest, ALongPrintedSheetsPathShowsItsEndsAndOnPointingTheWhole)
{
    UseGerman();
    const QString sheetFolder = "Praxisgemeinschaft Am Seeufer/Berichte und Abrechnungen";
    QString deep;
    // The path is lengthened until home, inner folders and sheet folder together reach 300
    // characters, far more than the status field can show.
    while (HomeFolder().size() + deep.size() + sheetFolder.size() < 300)
        deep += QStringLiteral("Projekte der Praxis Müller (2)/");
    const QString folder = MakeFolder(deep + sheetFolder) + "/";
    settings.PDFOutputPath = folder;
    Open();
    driver.Window()->show();
    driver.Click("PrintButton");
    auto* field = driver.Window()->findChild<QLabel*>("StatusField0");
    ASSERT_NE(field, nullptr);
    const QString text = " PDF erstellt: " + folder + "SettingsSheet.PDF";
    EXPECT_EQ(field->text(), text);
    // Grabbing the field lays it out and paints it at its real width before the shown text is
    // read.
    field->grab();
    const QString shown = Lib::StatusFieldShows(field);
    // The shortened text fits the field's contents width.
    EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(shown), field->contentsRect().width());
    // The start of the path is kept, and so is its end with the sheet's folder and name.
    EXPECT_TRUE(shown.startsWith(text.left(40))) << shown;
    EXPECT_TRUE(shown.endsWith("/" + sheetFolder + "/SettingsSheet.PDF")) << shown;
    // Pointing at the field's centre brings up the whole text as a tooltip.
    QHelpEvent point(QEvent::ToolTip, field->rect().center(),
                     field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &point);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
}

TEST_F(SettingsWindowTest, EveryTabInEnglishAndGerman)
{
    // Runs the English pass first and the German one second, with one screenshot per tab per
    // language.
    for (const bool german : {false, true}) {
        if (german)
            UseGerman();
        settings.CompanyName = "Praxis am See";
        settings.TaxRate = 1900;
        settings.PDFOutputPath = "/srv/praxis/pdf/";
        settings.SMTPServer = "mail.example.org";
        Open();
        EXPECT_EQ(driver.Window()->windowTitle(), german ? "Einstellungen" : "Settings");
        EXPECT_EQ(driver.Text("SaveButton"), german ? "Sichern" : "Save");
        // Seven tabs, matching the order checked when the window opens.
        for (int tab = 0; tab < 7; ++tab) {
            driver.ShowTab(tab);
            driver.Shot(driver.Window(),
                        QStringLiteral("settings_%1_%2").arg(german ? "de" : "en").arg(tab));
        }
        driver.Close();
    }
}

} // namespace

// Closing with changed settings asks first: Cancel keeps the window and what was typed, Discard
// closes without storing, Save stores through the normal save and a save its checks refuse
// keeps the window open. Without a change nothing is asked.
TEST_F(SettingsWindowTest, ClosingWithChangedSettingsAsksFirst)
{
    struct Case {
        Platform::Answer answer;
        const char* taxRate;
        bool closes;
        const char* stored;
    };
    // Each case gives the answer to the prompt, the rate typed, whether the window closes and the
    // name stored. "no rate" cannot be read as a rate, so the Save answer runs the normal save,
    // which refuses it, and the window stays open.
    for (const Case c : {Case{Platform::Answer::Cancel, "19", false, ""},
                         Case{Platform::Answer::Discard, "19", true, ""},
                         Case{Platform::Answer::Save, "no rate", false, ""},
                         Case{Platform::Answer::Save, "19", true, "Typed Practice"}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Removing the stored name makes an empty Stored value show that nothing was saved.
        TestSupport::ExecTestSQL(QStringLiteral("delete from Settings where KeyStr = "
                                                "'CompanyName'"));
        settings.CompanyName.clear();
        Open();
        driver.Type("CompanyNameField", QStringLiteral("Typed Practice"));
        driver.Type("TaxRateField", QLatin1String(c.taxRate));
        desktop->boxes.clear();
        // The answer is queued before closing, so the prompt gets it without blocking.
        driver.Answer(c.answer);
        driver.Window()->close();
        // Deletes the closed window so that IsOpen reflects whether it really closed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(desktop->boxes.empty());
        EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "UnsavedChanges"));
        EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::SaveDiscardCancel);
        EXPECT_EQ(Windows::IsOpen(Windows::Settings), !c.closes);
        EXPECT_EQ(Stored("CompanyName"), QLatin1String(c.stored));
        if (!c.closes) {
            EXPECT_EQ(driver.Text("CompanyNameField"), "Typed Practice");
            // A window the answer kept open is deleted here before the next case opens a new one.
            delete driver.Window();
        }
    }

    // Opened and closed, or saved and closed: no question.
    Open();
    desktop->boxes.clear();
    driver.Close();
    EXPECT_FALSE(Windows::IsOpen(Windows::Settings));
    Open();
    driver.Type("CompanyNameField", QStringLiteral("Saved Practice"));
    // After a save nothing is left unsaved, so the close that follows asks nothing.
    driver.Click("SaveButton");
    desktop->boxes.clear();
    driver.Close();
    EXPECT_FALSE(Windows::IsOpen(Windows::Settings));
    EXPECT_TRUE(desktop->boxes.empty());
}
