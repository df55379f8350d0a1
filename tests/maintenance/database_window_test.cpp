// The database window on the offscreen platform over a real database file: the table list,
// the integrity check, the rebuild and the report.
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "maintenance/form_database.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/file_bytes.h"
#include "support/fresh_tables.h"
#include "support/pdf_check.h"
#include "support/seed.h"
#include "support/window_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace TestSupport;

namespace {

class DatabaseWindow : public DatabaseTest {
protected:
    WindowDriver driver{desktop};
    QString outputFolder;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        static int count = 0;
        outputFolder = MakeFolder(QStringLiteral("db-window%1").arg(++count));
        settings.PDFOutputPath = outputFolder + QLatin1Char('/');
    }
    void TearDown() override
    {
        if (QWidget* window = Windows::Find(Windows::Database))
            delete window;
        DatabaseTest::TearDown();
    }
    void Open()
    {
        DatabaseInfo::OpenForm_Database();
        ASSERT_NE(driver.AttachWindow(Windows::Database), nullptr);
    }
    void UseGerman()
    {
        settings.Language = "DE";
        Languages::LoadLanguage();
    }
    QStringList Counts() const { return driver.Column(1, "TableList"); }
    // The list's row of the table, found by its name.
    QTreeWidgetItem* RowOf(const QString& table) const
    {
        const auto found =
            driver.Find<QTreeWidget>("TableList")->findItems(table, Qt::MatchExactly, 0);
        EXPECT_EQ(found.size(), 1) << table;
        return found.value(0);
    }
    QString Description() const
    {
        return driver.Find<QPlainTextEdit>("DescriptionBox")->toPlainText();
    }
};

TEST_F(DatabaseWindow, FreshDatabaseListsItsTablesInOrderWithTheirCounts)
{
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), "Database");
    EXPECT_EQ(driver.Window()->size(), QSize(600, 650));
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(driver.Column(0, "TableList"), FreshTables);
    QStringList counts;
    for (const QString& table : FreshTables)
        counts << QueryTestValue("select count(*) from " + table);
    EXPECT_EQ(Counts(), counts);
    EXPECT_EQ(RowOf("Therapists")->text(1), "1"); // the built-in account
    EXPECT_EQ(driver.Text("CountField"), FreshTableCount);
    EXPECT_EQ(driver.SelectedRow("TableList"), 0);
    EXPECT_EQ(Description(), "Tables and columns participating in data auditing");
    EXPECT_EQ(driver.Status(0), " ...");
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    auto* list = driver.Find<QTreeWidget>("TableList");
    EXPECT_EQ(list->headerItem()->text(0), "Table name");
    EXPECT_EQ(list->headerItem()->text(1), "Records");
    EXPECT_EQ(list->columnWidth(0), 268);
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_EQ(list->topLevelItem(0)->background(2).color(), QColor(230, 240, 250));
    EXPECT_EQ(list->topLevelItem(1)->background(0).color(), QColor(Qt::white));

    const std::pair<const char*, const char*> buttons[] = {
        {"DBReportButton", "Generate PDF report"},
        {"CheckDBButton", "Check the database integrity"},
        {"RepairDBButton", "Attempt to repair the database"},
        {"HelpButton", "Display topic help"}};
    int x = 160;
    for (const auto& [name, tip] : buttons) {
        auto* button = driver.Find<QWidget>(name);
        EXPECT_EQ(button->toolTip(), tip) << name;
        EXPECT_EQ(button->geometry(), QRect(x, 5, 100, 25)) << name;
        x += 100;
    }
    // The bar ends 5 pixels above the status bar, the list leaves room for the description.
    auto* bar = driver.Find<QWidget>("ButtonBar");
    auto* status = driver.Find<QWidget>("StatusBar");
    EXPECT_EQ(bar->geometry().bottom() + 1 + 5, status->geometry().top());
    EXPECT_EQ(driver.Find<QWidget>("DescriptionBox")->geometry().top() - 5,
              list->geometry().bottom() + 1);

    // Choosing another table shows its description.
    list->setCurrentItem(RowOf("Sessions"));
    EXPECT_EQ(Description(), "Session data");
    driver.Shot("database_en");

    // A second menu choice brings the open window forward.
    DatabaseInfo::OpenForm_Database();
    EXPECT_EQ(Windows::OpenCount(), 1);
    driver.Close();
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Database));
}

TEST_F(DatabaseWindow, GermanWindowShowsTheDescriptionsWithoutTheirEndingBlank)
{
    UseGerman();
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), "Datenbank");
    EXPECT_EQ(driver.Text("CheckDBButton"), QString::fromUtf8("Prüfen"));
    EXPECT_EQ(driver.Text("RepairDBButton"), "Reparieren");
    EXPECT_EQ(driver.Text("CountLabel"), "Tabellen");
    auto* list = driver.Find<QTreeWidget>("TableList");
    EXPECT_EQ(list->headerItem()->text(1), QString::fromUtf8("Datensätze"));
    list->setCurrentItem(RowOf("Therapists"));
    EXPECT_EQ(Description(), "Therapeuten Stammdaten");
    driver.Shot("database_de");

    // The button's text fits it and names the file; the document has its German title.
    EXPECT_EQ(driver.Text("DBReportButton"), "DB-Report");
    driver.Click("DBReportButton");
    const QString file = outputFolder + "/DB-Report.PDF";
    EXPECT_EQ(driver.Status(0), " PDF erstellt: " + file);
    const QString text = CheckedPdfText(file);
    for (const char* expected : {"Datenbank-Report", "Tabellenname", "Therapeuten Stammdaten"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// The German button says "Reparieren", so its messages speak of repairing as well.
TEST_F(DatabaseWindow, TheGermanRepairSpeaksOfRepairingAsItsButtonDoes)
{
    UseGerman();
    Open();
    EXPECT_EQ(driver.Text("RepairDBButton"), "Reparieren");
    driver.Click("RepairDBButton");
    EXPECT_EQ(driver.Status(0), " Datenbank wurde repariert.");
    for (const char* key : {"DBRebuilt", "NotRebuilt", "NotRepaired", "RepairChangedMeanwhile",
                            "RepairFileKeptBusy", "RepairRestoredMeanwhile", "RepairNoCopy"}) {
        const QString text = Languages::Language("Database", key);
        EXPECT_TRUE(text.contains(QStringLiteral("repariert"))) << key;
        EXPECT_FALSE(text.contains(QStringLiteral("regener"))) << key;
    }
}

TEST_F(DatabaseWindow, CountsStandAsOpenedThroughRebuildAndReport)
{
    Open();
    const QStringList opened = Counts();
    TestSupport::Seed::Setting("Later1", "x").Add();
    TestSupport::Seed::Setting("Later2", "y").Add();
    ExecTestSQL("delete from Settings where KeyStr in ('Later1', 'Later2')");
    TestSupport::Seed::Setting("Later3", "kept").Add();

    driver.Click("RepairDBButton");
    EXPECT_EQ(driver.Status(0), " Database has been rebuilt.");
    EXPECT_TRUE(driver.Enabled("RepairDBButton"));
    EXPECT_EQ(QueryTestValue("pragma freelist_count"), "0");
    EXPECT_EQ(Counts(), opened);

    settings.PDFWarnings = 1;
    settings.AutoOpenReports = 1;
    driver.Click("DBReportButton");
    const QString file = outputFolder + "/DB-Report.PDF";
    EXPECT_EQ(driver.Status(0), " PDF created: " + file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(desktop->boxes.empty()); // no warning box, whatever PDFWarnings says
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_TRUE(desktop->opened[0].endsWith("DB-Report.PDF"));

    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Records: " + FreshTableCount));
    qsizetype at = 0;
    for (int row = 0; row < FreshTables.size(); ++row) {
        // Each table on its line with the count the window showed.
        const QRegularExpression line("\\b" + FreshTables[row] + "\\s+" + opened[row] + "\\s");
        const qsizetype next = text.indexOf(line, at);
        ASSERT_GE(next, at) << FreshTables[row].toStdString() << "\n" << text.toStdString();
        at = next;
    }
    EXPECT_EQ(QueryTestValue("select count(*) from Settings"),
              QString::number(opened[12].toInt() + 1));
}

TEST_F(DatabaseWindow, IntegrityCheckShowsTheEnginesFirstAnswer)
{
    Open();
    driver.Click("CheckDBButton");
    EXPECT_EQ(driver.Status(0), " Integrity check returned: ok");
    EXPECT_TRUE(driver.Enabled("CheckDBButton"));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    ASSERT_TRUE(DamageSettingsIndex());
    const QString first = QueryTestValue("pragma integrity_check");
    ASSERT_NE(first, "ok");
    driver.Click("CheckDBButton");
    EXPECT_EQ(driver.Status(0), " Integrity check returned: " + first);
    EXPECT_TRUE(desktop->boxes.empty());

    UseGerman();
    driver.Close();
    Open();
    driver.Click("CheckDBButton");
    EXPECT_EQ(driver.Status(0), QString::fromUtf8(" Integritätscheck-Resultat: ") + first);
}

// A sound file may hold a share whose invoice number names no stored invoice of its session and
// client (text, a number no invoice has, a negative one, another client's invoice), or a printed
// share whose number was emptied: the check names each with what the next look and preparation
// do with it: the invoice that bills it, whose number it takes; else it is billed by the next
// preparation where another share of its session is billed or its session is not invoiced, and
// counts as invoiced with its session where none is. An emptied one, which the file cannot tell
// from one its session's reset left, is billed by the next preparation: named apart from the
// damaged numbers, and alone in a box that calls the file sound.
TEST_F(DatabaseWindow, TheCheckNamesSharesWhoseNumberBillsNothing)
{
    using namespace TestSupport::Seed;
    const int64_t type = SessionType("Individual").Add();
    const int64_t anna = Client("Anna", "Berg").Add(), ben = Client("Ben", "Cole").Add();
    const int64_t billed =
        Session("2024-03-01", 600, 650, type).Client(anna, 9000, 7).Invoiced("2024-03-10").Add();
    Invoice(7, anna).Detail(billed, "2024-03-01", type, "Individual", 50, 9000).Add();
    const char* const damaged[] = {"'7x'", "99", "-1", "7"};
    for (size_t i = 0; i < std::size(damaged); ++i) {
        const int64_t session = Session(QStringLiteral("2024-04-0%1").arg(i + 1), 600, 650, type)
                                    .Client(ben, 8000)
                                    .Invoiced("2024-04-10")
                                    .Add();
        ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = %1 where "
                                   "SessionID = %2")
                        .arg(QLatin1String(damaged[i]))
                        .arg(session));
    }
    // Two sessions of both, Anna's share billed by number: Ben's billed by invoice 9 on one.
    int64_t fifth = 0;
    for (const int day : {5, 6}) {
        const QString date = QStringLiteral("2024-04-0%1").arg(day);
        const int64_t session = Session(date, 600, 650, type)
                                    .Client(anna, 9000, 10 + day)
                                    .Client(ben, 8000, 99)
                                    .Invoiced("2024-04-10")
                                    .Add();
        Invoice(10 + day, anna).Detail(session, date, type, "Individual", 50, 9000).Add();
        if (day == 5) {
            Invoice(9, ben).Detail(session, date, type, "Individual", 50, 8000).Add();
            fifth = session;
        }
    }
    // A session not invoiced, a number left on its share; and a session whose Ben's share, on
    // invoice 8, has lost its number.
    Session("2024-04-07", 600, 650, type).Client(ben, 8000, 98).Add();
    const int64_t emptied = Session("2024-04-08", 600, 650, type)
                                .Client(anna, 9000, 17)
                                .Client(ben, 8000)
                                .Invoiced("2024-04-10")
                                .Add();
    Invoice(8, ben).Detail(emptied, "2024-04-08", type, "Individual", 50, 8000).Add();
    Invoice(17, anna).Detail(emptied, "2024-04-08", type, "Individual", 50, 9000).Add();
    struct Case {
        const char* language;
        QStringList lines;
        QString emptiedLine;
    };
    const Case cases[] = {
        {"EN",
         {"2024-04-01, Ben Cole: 7x - no invoice bills it: it counts as invoiced with its session",
          "2024-04-02, Ben Cole: 99 - no invoice bills it: it counts as invoiced with its session",
          "2024-04-03, Ben Cole: -1 - no invoice bills it: it counts as invoiced with its session",
          "2024-04-04, Ben Cole: 7 - no invoice bills it: it counts as invoiced with its session",
          "2024-04-05, Ben Cole: 99 - invoice 9 bills it",
          "2024-04-06, Ben Cole: 99 - no invoice bills it: the next \"Prepare invoices\" bills "
          "it",
          "2024-04-07, Ben Cole: 98 - its session is not invoiced: the next \"Prepare "
          "invoices\" bills it"},
         "2024-04-08, Ben Cole - the session's invoice date was reset after invoice 8 was printed "
         "(then "
         "nothing needs doing), or the share's number was emptied: the next \"Prepare invoices\" "
         "bills it"},
        {"DE",
         {"2024-04-01, Ben Cole: 7x – auf keiner Rechnung: gilt mit seiner Sitzung als "
          "abgerechnet",
          "2024-04-02, Ben Cole: 99 – auf keiner Rechnung: gilt mit seiner Sitzung als "
          "abgerechnet",
          "2024-04-03, Ben Cole: -1 – auf keiner Rechnung: gilt mit seiner Sitzung als "
          "abgerechnet",
          "2024-04-04, Ben Cole: 7 – auf keiner Rechnung: gilt mit seiner Sitzung als abgerechnet",
          "2024-04-05, Ben Cole: 99 – steht auf Rechnung 9",
          "2024-04-06, Ben Cole: 99 – auf keiner Rechnung: wird beim nächsten „Rechnungen "
          "generieren“ abgerechnet",
          "2024-04-07, Ben Cole: 98 – Sitzung nicht abgerechnet: wird beim nächsten „Rechnungen "
          "generieren“ abgerechnet"},
         "2024-04-08, Ben Cole – das Rechnungsdatum der Sitzung wurde zurückgesetzt, als "
         "Rechnung 8 schon gedruckt war (dann ist nichts zu tun), oder die Nummer des Anteils "
         "wurde geleert: wird beim nächsten "
         "„Rechnungen generieren“ abgerechnet"},
    };
    const auto check = [&](const Case& c) {
        settings.Language = c.language;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open();
        driver.Click("CheckDBButton");
        EXPECT_EQ(driver.Status(0),
                  " " + Languages::Language("Database", "IntCheckReturn") + QStringLiteral("ok"));
        driver.Close();
    };
    const auto earlier = [](const Case& c) {
        return QStringLiteral("\r\n\r\n") +
               Languages::Language("Database", "StraySharesOnAnEarlierInvoice").arg(c.emptiedLine);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        check(c);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
        EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Database", "StrayShareNumbers")
                                                  .arg(c.lines.join(QStringLiteral("\r\n"))) +
                                              earlier(c));
    }
    // The damaged numbers mended as the look mends them: the emptied one alone, in a file that
    // is sound.
    ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = case SessionID when %1 "
                               "then 9 end where ClientID = %2 and SessionID <> %3")
                    .arg(fifth)
                    .arg(ben)
                    .arg(emptied));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        check(c);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Information);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
        EXPECT_EQ(desktop->boxes[0].text,
                  Languages::Language("Database", "StraySharesSound") + earlier(c));
    }
    // Its number back, the check says nothing more.
    ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = 8 where SessionID = %1 "
                               "and ClientID = %2")
                    .arg(emptied)
                    .arg(ben));
    check(cases[0]);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DatabaseWindow, RepairSaysWhatIsTrueInBothLanguages)
{
    const QString copy = QFileInfo(databaseFile).path() + "/Tandrevo_BeforeRepair.DB3";
    ExecTestSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                "insert into Settings (KeyStr, ValueStr) select 'Filler' || i, "
                "hex(randomblob(60)) from n");
    ASSERT_TRUE(DamageRowsPage("Settings", 12));
    const QByteArray damaged = ReadBytes(databaseFile);
    struct Case {
        const char* language;
        const char* status;
        const char* title;
        const char* copyKept;
    };
    const Case cases[] = {
        {"EN", "The database could not be rebuilt without losing data; it was left as it was.",
         "Warning", "A copy of it was kept: "},
        {"DE",
         "Die Datenbank konnte nicht ohne Datenverlust repariert werden; sie blieb "
         "unverändert.",
         "Warnung", "Eine Kopie wurde gespeichert: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        settings.Language = c.language;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open();
        driver.Click("RepairDBButton");
        const QString status = QString::fromUtf8(c.status);
        EXPECT_EQ(driver.Status(0), " " + status);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(desktop->boxes[0].text,
                  status + "\r\n\r\n" + QString::fromUtf8(c.copyKept) + copy);
        EXPECT_EQ(ReadBytes(databaseFile), damaged);
        EXPECT_EQ(ReadBytes(copy), damaged);
        driver.Shot(QString("database_not_repaired_") + c.language);
        driver.Close();
    }
}

// A second copy of the program stores a change after the repair has read every table, before it
// rebuilds the file or while it checks the file it rebuilt: the repair leaves the database as it
// is, with the change, and says so in plain words.
TEST_F(DatabaseWindow, ARepairOfAFileChangedMeanwhileSaysSoInBothLanguages)
{
    struct Case {
        const char* language;
        const char* status;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"EN", "The database has not been rebuilt.", "Warning",
         "The database has not been rebuilt: while it was being rebuilt, a second copy of this "
         "program running at the same time (at another workstation, perhaps), or another program, "
         "stored a change in it. The database was left as it is, with that change.\r\n\r\n"
         "Please repair the database again."},
        {"DE", "Die Datenbank wurde nicht repariert.", "Warnung",
         "Die Datenbank wurde nicht repariert: Während sie repariert wurde, hat eine zweite, "
         "gleichzeitig laufende Kopie dieses Programms (etwa an einem anderen "
         "Arbeitsplatz) oder ein anderes Programm eine Änderung darin gespeichert. Die Datenbank "
         "behält diese Änderung.\r\n\r\nBitte reparieren Sie die Datenbank erneut."},
    };
    // The repair's statements before which the change is stored: its rebuild, and its check
    // of the file it rebuilt.
    const char* const moments[] = {"vacuum into ?", "reindex"};
    for (const Case& c : cases) {
        for (size_t m = 0; m < std::size(moments); ++m) {
            SCOPED_TRACE(QStringLiteral("%1, before %2").arg(c.language, moments[m]).toStdString());
            settings.Language = c.language;
            Languages::LoadLanguage();
            desktop->boxes.clear();
            Open();
            const QString key = QStringLiteral("Meanwhile%1%2").arg(c.language).arg(m);
            const BeforeStatement meanwhile(QString::fromLatin1(moments[m]), [&key] {
                ExecTestSQL(QStringLiteral("insert into Settings (KeyStr, ValueStr) values ('%1', "
                                           "'stored')")
                                .arg(key));
            });
            driver.Click("RepairDBButton");
            EXPECT_TRUE(meanwhile.Looked());
            EXPECT_EQ(driver.Status(0), " " + QString::fromUtf8(c.status));
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
            EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(QueryTestValue(QStringLiteral("select ValueStr from Settings where KeyStr "
                                                    "= ?"),
                                     {DBLib::Value::Text(key)}),
                      "stored");
            driver.Close();
        }
    }
}

// Another program keeps the file busy past the busy timeout while the repair reads it, or while
// it waits to write the rebuilt file (a write held open, or a read that holds the file): that is
// no fault of the file. The repair leaves it as it is and says so in the plain words of every
// write that meets a busy file, not in the support box with the advice to restart.
TEST_F(DatabaseWindow, ARepairBehindAFileKeptBusySaysSoInPlainWordsInBothLanguages)
{
    struct Case {
        const char* language;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"EN", "Warning",
         "The database has not been rebuilt: a second copy of this program running at the same "
         "time (at another workstation, perhaps), or another program, kept the database busy for "
         "too long. The database was left as it is.\r\n\r\nPlease repair the database again "
         "in a moment."},
        {"DE", "Warnung",
         "Die Datenbank wurde nicht repariert: Eine zweite, gleichzeitig laufende Kopie dieses "
         "Programms (etwa an einem anderen Arbeitsplatz) oder ein anderes Programm hat die "
         "Datenbank zu lange belegt. Die Datenbank bleibt, wie sie ist.\r\n\r\nBitte "
         "reparieren Sie die Datenbank gleich noch einmal."},
    };
    // What the other program holds: a write, a read, or the whole file.
    const char* const held[] = {"begin immediate", "begin; select count(*) from Sessions",
                                "begin exclusive"};
    const QByteArray before = ReadBytes(databaseFile);
    for (const Case& c : cases) {
        for (const char* statements : held) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.language, statements).toStdString());
            settings.Language = c.language;
            Languages::LoadLanguage();
            desktop->boxes.clear();
            Open();
            DBLib::SetBusyTimeout(50);
            {
                HeldTransaction other(databaseFile, statements);
                ASSERT_TRUE(other.IsHeld());
                driver.Click("RepairDBButton");
            }
            DBLib::SetBusyTimeout(20000);
            EXPECT_EQ(driver.Status(0), " ...");
            EXPECT_TRUE(driver.Enabled("RepairDBButton"));
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
            EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(ReadBytes(databaseFile), before);
            EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
            driver.Close();
        }
    }
}

TEST_F(DatabaseWindow, ActionsThatFailLeaveTheStatusWaiting)
{
    Open();
    {
        // Another program holds the file: neither the check nor the rebuild gets through.
        ExclusiveHolder holder(databaseFile);
        ASSERT_TRUE(holder.IsHeld());
        DBLib::SetBusyTimeout(50);
        driver.Click("CheckDBButton");
        EXPECT_EQ(driver.Status(0), " ...");
        driver.Click("RepairDBButton");
        EXPECT_EQ(driver.Status(0), " ...");
    }
    DBLib::SetBusyTimeout(20000);
    EXPECT_TRUE(driver.Enabled("CheckDBButton"));
    EXPECT_TRUE(driver.Enabled("RepairDBButton"));
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error executing DB query: "))
        << desktop->boxes[0].text;
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    // The report cannot be written into a folder that is not there.
    desktop->boxes.clear();
    settings.PDFOutputPath = outputFolder + "/missing/";
    driver.Click("DBReportButton");
    EXPECT_EQ(driver.Status(0),
              " Could not create PDF: " + outputFolder + "/missing/DB-Report.PDF");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Print error"));
}

TEST_F(DatabaseWindow, AFileThatCannotBeOpenedGivesAnEmptyList)
{
    UseDatabaseFile(outputFolder + "/missing.DB3");
    Open();
    EXPECT_EQ(driver.Column(0, "TableList"), QStringList());
    EXPECT_EQ(driver.Text("CountField"), "0");
    EXPECT_EQ(Description(), "");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error opening database: "));

    // The empty list still prints: the headings alone.
    driver.Click("DBReportButton");
    const QString text = CheckedPdfText(outputFolder + "/DB-Report.PDF");
    EXPECT_TRUE(text.contains("Table name"));
    EXPECT_TRUE(text.contains("Records: 0"));
}

TEST_F(DatabaseWindow, TableNamesAreCountedAsNamesWhateverTheyHold)
{
    ExecTestSQL("create table \"It's a \"\"table\"\"\" (ID integer); "
                "insert into \"It's a \"\"table\"\"\" values (1), (2), (3)");
    Open();
    const QStringList names = driver.Column(0, "TableList");
    const qsizetype row = names.indexOf("It's a \"table\"");
    ASSERT_GE(row, 0) << names.join(", ").toStdString();
    EXPECT_EQ(Counts()[row], "3");
    EXPECT_EQ(driver.Text("CountField"), QString::number(FreshTables.size() + 1));
    // It has no description of its own: the text table says so.
    EXPECT_EQ(driver.Boxes("Language Error").size(), 1u);
}

} // namespace
