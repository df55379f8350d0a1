// Every list report's window, built from its definition: its row in the Reports menu opens it,
// every choice it offers reaches the document (each sort, each include box alone, the date),
// and each file it writes is sound. Every table holds a row, whichever a report reads.
#include "documents/practice_fixture.h"

#include "documents/list_report.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"
#include "support/database.h"
#include "support/window_driver.h"

#include <QDateEdit>

#include <set>

using namespace TestSupport;

namespace {

class ListReportsTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        // A record of each kind the reports' choices tell apart.
        const int64_t anna = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Berg")));
        Seed::Provider(QStringLiteral("Zeta Health")).Add();
        AddTherapist(QStringLiteral("Kim"), QStringLiteral("Lee"));
        Seed::Invoice(1001, anna).Date(QStringLiteral("2024-03-01")).Add();
        // And a row in every other table of the schema, so that a report over any table has one
        // to list: a new report needs no seed of its own here.
        for (const QString& table : MakeDB::SchemaTables())
            if (CountRows(table) == 0)
                InsertReferringRow(table, QStringLiteral("ID"), 1);
    }

    // The row of the report in the Reports menu.
    static const Windows::Row* RowOf(const Reports::ListReport& report)
    {
        static const std::vector<Windows::Row> rows = WindowTable::ReportRows();
        for (const Windows::Row& row : rows)
            if (row.number == report.number)
                return &row;
        return nullptr;
    }

    // Print's status, and the document's text when it wrote one.
    QString Print()
    {
        driver.Click("PrintButton");
        const QString status = driver.Status(0);
        const QString file =
            static_cast<ReportWindows::ReportWindow*>(driver.Window())->ReportFile();
        EXPECT_TRUE(status.endsWith(file)) << status.toStdString();
        return status + QLatin1Char('\n') + CheckedPdfText(file);
    }

    WindowDriver driver{desktop};
};

TEST_F(ListReportsTest, EveryChoiceOfAListReportReachesItsDocument)
{
    ASSERT_FALSE(Reports::ListReports().empty());
    for (const bool german : {false, true}) {
        if (german)
            UseGerman();
        for (const Reports::ListReport& report : Reports::ListReports()) {
            SCOPED_TRACE(report.module);
            const Windows::Row* row = RowOf(report);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->menu.menu, Windows::Menu::Reports);
            EXPECT_STREQ(row->module, report.module);
            row->open();
            QWidget* window = Windows::Find(report.number);
            ASSERT_NE(window, nullptr);
            driver.Attach(window);
            EXPECT_EQ(window->objectName(), QLatin1String(report.module) + "Window");
            EXPECT_EQ(window->size(), QSize(report.width, report.height));
            EXPECT_EQ(driver.Has("ToggleAllButton"), !report.include.empty());

            // Each choice alone gives a document of its own.
            std::set<QString> documents{Print()};
            for (int sort = 1; sort < static_cast<int>(report.sort.texts.size()); ++sort) {
                driver.SetIndex("SortCombo", sort);
                EXPECT_TRUE(documents.insert(Print()).second) << "sort " << sort;
            }
            driver.SetIndex("SortCombo", 0);
            for (const Reports::ListBox& box : report.include) {
                driver.Check(box.name, true);
                EXPECT_TRUE(documents.insert(Print()).second) << box.name;
                driver.Check(box.name, false);
            }
            if (report.date.name) {
                const QString picker = QLatin1String(report.date.name) + "DatePicker";
                EXPECT_EQ(driver.Find<QDateEdit>(picker)->date(), QDate(2024, 3, 15));
                driver.SetDate(picker, QDate(2024, 3, 2));
                EXPECT_TRUE(documents.insert(Print()).second) << "date";
            }
            driver.Close();
        }
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

} // namespace
