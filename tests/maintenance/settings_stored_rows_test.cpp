// Rows of the Settings table as the program reads and uses them: the language, a page format
// beyond the list, and a tax rate or port that is no number, each written into the file and
// loaded as the start-up loads it.
#include "maintenance/settings_window_fixture.h"

#include "foundation/settings_loader.h"
#include "support/pdf_check.h"

#include <QRegularExpression>

using namespace TestSupport;

namespace {

class StoredRows : public SettingsWindowTest {
protected:
    // The table holds just this row of the key, and the run's settings are loaded from it.
    void LoadWithRow(const char* key, const QString& value)
    {
        ExecTestSQL("delete from Settings");
        Seed::Setting(QLatin1String(key), value).Add();
        settings = SettingsRecordData{};
        Main::LoadSettings();
    }
};

// German is the stored "DE" alone; any other text, "de" among them, is English.
TEST_F(StoredRows, TheInterfaceIsGermanOnlyForDE)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DE", "DE"}, {" DE ", "DE"}, {"de", "EN"}, {"De", "EN"}, {"EN", "EN"}, {"FR", "EN"},
    };
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        LoadWithRow("Language", QLatin1String(stored));
        EXPECT_EQ(settings.Language, QLatin1String(read));
        ASSERT_TRUE(Languages::LoadLanguage());
        EXPECT_EQ(Languages::Language("Shared", "NoRecords"),
                  QLatin1String(read) == QLatin1String("DE") ? "Keine Datensätze gefunden."
                                                             : "No records found.");
        // The window's save stores the language as it was read.
        Open();
        driver.Click("SaveButton");
        EXPECT_EQ(Stored("Language"), QLatin1String(read));
        CloseUnasked();
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

// A page format beyond the list prints on US Letter, the sheet shows it not set, and the window
// selects no format, whose save stores none (-1), which prints alike.
TEST_F(StoredRows, APageFormatBeyondTheListPrintsOnLetter)
{
    const QString folder = MakeFolder("sheets") + "/";
    for (const char* stored : {"4", "-1"}) {
        SCOPED_TRACE(stored);
        LoadWithRow("PDFFormat", QLatin1String(stored));
        settings.PDFOutputPath = folder;
        settings.DataFontSize = 10;
        Open();
        EXPECT_EQ(driver.Text("PDFFormatCombo"), "");
        driver.Click("PrintButton");
        const QString file = folder + "SettingsSheet.PDF";
        EXPECT_EQ(driver.Status(0), " PDF created: " + file);
        const QString text = CheckedPdfText(file);
        EXPECT_EQ(PdfInfo(file).value("Page size"), "612 x 792 pts (letter)");
        EXPECT_TRUE(
            text.contains(QRegularExpression("(^|\\n)\\s*Format\\s+<value not set>\\s*\\n")))
            << text.toStdString();
        driver.Click("SaveButton");
        EXPECT_EQ(Stored("PDFFormat"), "-1");
        EXPECT_EQ(settings.PDFFormat, -1);
        CloseUnasked();
    }
}

// A tax rate or port the table holds as no number is no rate and no port: the window shows the
// stored text, refuses it at the save (nothing is stored, the table keeps the text) and takes
// the number typed in its place.
TEST_F(StoredRows, ANumberThatDoesNotReadIsShownAsStoredAndRefusedAtTheSave)
{
    struct Case {
        const char* key;
        const char* field;
        const char* stored;
        const char* refusal;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"TaxRate", "TaxRateField", "25abc", "Tax rate %: ", "19", "1900"},
        {"TaxRate", "TaxRateField", "abc", "Tax rate %: ", "7.5", "750"},
        {"SMTPPort", "SMTPPortField", "25abc", "Port: ", "587", "587"},
        {"SMTPPort", "SMTPPortField", "587 or 465", "Port: ", "465", "465"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        LoadWithRow(c.key, QLatin1String(c.stored));
        EXPECT_EQ(settings.UnreadableText(c.key), QLatin1String(c.stored));
        Open();
        EXPECT_EQ(driver.Text(QLatin1String(c.field)), QLatin1String(c.stored));
        desktop->boxes.clear();
        driver.Click("SaveButton");
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_TRUE(desktop->boxes[0].text.startsWith(QLatin1String(c.refusal)))
            << desktop->boxes[0].text.toStdString();
        EXPECT_EQ(driver.Status(0), " Settings have NOT been saved");
        EXPECT_EQ(Stored(QLatin1String(c.key)), QLatin1String(c.stored));
        EXPECT_EQ(QueryTestValue("select count(*) from Settings"), "1");

        driver.Type(QLatin1String(c.field), QLatin1String(c.typed));
        driver.Click("SaveButton");
        EXPECT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(Stored(QLatin1String(c.key)), QLatin1String(c.saved));
        EXPECT_TRUE(settings.UnreadableText(c.key).isEmpty());
        CloseUnasked();
    }
}

} // namespace
