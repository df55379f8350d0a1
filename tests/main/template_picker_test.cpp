// The template picker's window and list (window 213).
#include "main/template_picker.h"
#include "session_test_data.h"
#include "support/window_driver.h"

#include "foundation/ui/windows.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace SessionTestData;
using TestSupport::ExecTestSQL;

namespace {

// Each test starts with two session types and ends by deleting the picker window, so the next
// test's OpenTemplatePicker finds no window left over.
class TemplatePickerTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The IDs are kept so that templates can be seeded against them; the second type's
        // description "Group session" is the text the list shows in its session-type column.
        type = Seed::SessionType("Individual").Add();
        group = Seed::SessionType("Group session").Add();
    }
    void TearDown() override
    {
        // Deleting the picker window here, and not only closing it, leaves TemplatePickerWindow
        // with nothing for the next test; deleting a null pointer does nothing, so tests that
        // never opened the picker are covered too.
        delete Main::TemplatePickerWindow();
        DatabaseTest::TearDown();
    }
    // Gathers one column's text from every top-level row in display order, so that a test can
    // compare a whole column, and with it the row order, in one expectation.
    static QStringList Column(int column)
    {
        QStringList texts;
        QTreeWidget* grid = Main::TemplateGrid();
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            texts << grid->topLevelItem(i)->text(column);
        return texts;
    }
    int64_t type = 0, group = 0;
    TestSupport::WindowDriver picker{desktop};
};

} // namespace

TEST_F(TemplatePickerTest, ListsTemplatesByNameInCharacterCodeOrder)
{
    // Start is in minutes after midnight: 425 = 7 * 60 + 5, which the list shows as "7:05"; the
    // next row, 17 * 60 + 30 = 1050, is shown as "17:30".
    const int64_t intake = Seed::Template("Intake", type).Start(425).Duration(60).Add();
    Seed::Template("alpha", type).Start(900).Duration(120).Add();
    Seed::Template("Zeta", group).Start(600).Duration(50).Add();
    Seed::Template("Group", group).Start(17 * 60 + 30).Duration(90).Add();
    // The list ends up with four rows, so a template whose session type is missing is left out of
    // it.
    Seed::Template("Orphan", 999).Start(600).Duration(60).Add(); // its session type does not exist

    Main::OpenTemplatePicker(false);
    EXPECT_TRUE(desktop->boxes.empty());
    QWidget* window = Main::TemplatePickerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Windows::IsOpen(Windows::TemplatePicker));
    EXPECT_EQ(window->windowTitle(), "Select a template");
    EXPECT_EQ(window->size(), QSize(550, 300));

    QTreeWidget* grid = Main::TemplateGrid();
    EXPECT_EQ(grid->geometry(), QRect(10, 10, 530, 255));
    // Ordering is by character code, so every capitalised name comes before "alpha"; a case-blind
    // order would put "alpha" first.
    EXPECT_EQ(Column(1), (QStringList{"Group", "Intake", "Zeta", "alpha"}));
    EXPECT_EQ(Column(2),
              (QStringList{"Group session", "Individual", "Group session", "Individual"}));
    EXPECT_EQ(Column(3), (QStringList{"17:30", "7:05", "10:00", "15:00"}));
    EXPECT_EQ(Column(4), (QStringList{"90", "60", "50", "120"}));
    // The hidden column 5 holds the session type's ID, and column 0 holds the template's own ID;
    // row 1 is Intake.
    EXPECT_EQ(Column(5)[1], QString::number(type));
    EXPECT_EQ(Column(0)[1], QString::number(intake));

    const QTreeWidgetItem* header = grid->headerItem();
    EXPECT_EQ(header->text(0), "ID");
    EXPECT_EQ(header->text(1), "Name *");
    EXPECT_EQ(header->text(2), "Session type");
    EXPECT_EQ(header->text(3), "Start time");
    EXPECT_EQ(header->text(4), "Duration min.");
    EXPECT_EQ(header->text(5), "SessionTypeID");
    EXPECT_EQ(grid->columnWidth(0), 52);
    EXPECT_EQ(grid->columnWidth(1), 157);
    EXPECT_EQ(grid->columnWidth(2), 131);
    EXPECT_EQ(grid->columnWidth(3), 78);
    EXPECT_EQ(grid->columnWidth(4), 108);
    EXPECT_TRUE(grid->isColumnHidden(5));

    // Rows 0 and 2 are shaded light blue and row 1 is white, so shading alternates and begins with
    // the first row.
    EXPECT_EQ(grid->topLevelItem(0)->background(0).color(), QColor(0xE6, 0xF0, 0xFA));
    EXPECT_EQ(grid->topLevelItem(1)->background(3).color(), QColor(Qt::white));
    EXPECT_EQ(grid->topLevelItem(2)->background(0).color(), QColor(0xE6, 0xF0, 0xFA));
    // On opening, exactly one row is selected, and it is the first.
    ASSERT_EQ(grid->selectedItems().size(), 1);
    EXPECT_EQ(grid->selectedItems()[0], grid->topLevelItem(0));

    struct ButtonCase {
        const char* name;
        const char* caption;
        const char* tip;
        int x;
    };
    // The three buttons are 100 wide, 100 apart and sit at y = 270, just below the grid, which
    // ends at 10 + 255 = 265.
    for (const ButtonCase& b :
         {ButtonCase{"TemplatesButton", "Templates", "Open templates form", 240},
          ButtonCase{"HelpButton", "Help", "Display topic help", 340},
          ButtonCase{"SelectButton", "Select", "Select highlighted record", 440}}) {
        picker.Attach(window);
        auto* button = picker.Find<QPushButton>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.tip);
        EXPECT_EQ(button->geometry(), QRect(b.x, 270, 100, 25));
    }
}

TEST_F(TemplatePickerTest, TheSelectedRowIsReadAsNumbersAndABadIDIsNoChoice)
{
    const int64_t intake = Seed::Template("Intake", type).Start(425).Duration(60).Add();
    Main::OpenTemplatePicker(false);
    // The choice is read from the selected row: the two IDs come back as numbers, while the start
    // and duration stay as the texts the grid shows.
    auto choice = Main::SelectedTemplate();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->id, intake);
    EXPECT_EQ(choice->sessionTypeId, type);
    EXPECT_EQ(choice->durationText, "60");
    EXPECT_EQ(choice->startText, "7:05");

    // An ID text that is empty, not a number, negative or a number followed by other text gives no
    // choice at all, rather than a partly read one.
    for (const char* bad : {"1; drop table Templates", "", "abc", "-3"}) {
        SCOPED_TRACE(bad);
        Main::TemplateGrid()->topLevelItem(0)->setText(0, bad);
        EXPECT_FALSE(Main::SelectedTemplate().has_value());
    }
    // With no row selected there is no choice either.
    Main::TemplateGrid()->clearSelection();
    EXPECT_FALSE(Main::SelectedTemplate().has_value());
}

TEST_F(TemplatePickerTest, EditModeWarnsFirstAndASecondOpeningReplacesTheWindow)
{
    // In edit mode a warning is shown before the picker opens; opening with false later shows no
    // second box.
    Main::OpenTemplatePicker(true);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
    EXPECT_EQ(desktop->boxes[0].text,
              "If you select and apply a template in edit mode, all existing data (except the "
              "notes) for the session will be overwritten.");
    // The QPointer turns null once its widget is destroyed, which shows that the second opening
    // replaced the first window rather than reusing it.
    QPointer<QWidget> first = Main::TemplatePickerWindow();
    Main::OpenTemplatePicker(false);
    EXPECT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Windows::IsOpen(Windows::TemplatePicker));

    // The list follows changes when it is reloaded; an empty list selects nothing.
    EXPECT_EQ(Main::TemplateGrid()->topLevelItemCount(), 0);
    // ApplyTemplate with no row selected leaves the picker open.
    Main::ApplyTemplate(); // nothing selected: nothing happens, the picker stays
    EXPECT_NE(Main::TemplatePickerWindow(), nullptr);
    Seed::Template("New", type).Start(600).Duration(60).Add();
    // Reloading reads the table again, so the template added since opening now appears.
    Main::LoadSessionTemplateGrid();
    EXPECT_EQ(Main::TemplateGrid()->topLevelItemCount(), 1);

    Main::CloseTemplateSelection();
    // The window is only gone after the event loop has run, so events are processed before the
    // registry and the pointer are checked.
    QApplication::processEvents();
    EXPECT_FALSE(Windows::IsOpen(Windows::TemplatePicker));
    EXPECT_EQ(Main::TemplatePickerWindow(), nullptr);
}

TEST_F(TemplatePickerTest, AFailedLoadIsReportedAndLeavesTheGridEmpty)
{
    Seed::Template("Intake", type).Start(425).Duration(60).Add();
    // Renaming the table makes the load's query fail; the failure becomes one error box, and the
    // grid stays empty.
    ExecTestSQL("alter table Templates rename to OldTemplates");
    Main::OpenTemplatePicker(false);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error loading templates: "));
    EXPECT_EQ(Main::TemplateGrid()->topLevelItemCount(), 0);

    desktop->boxes.clear();
    // Pointing at a file that does not exist makes the open fail; the message also names the
    // procedure LoadSessionTemplateGrid.
    UseDatabaseFile(TestSupport::HomeFolder() + "/missing.DB3");
    Main::LoadSessionTemplateGrid();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error opening database: "));
    EXPECT_TRUE(desktop->boxes[0].text.contains("LoadSessionTemplateGrid"));
}

TEST(TemplateStartTexts, HoursWithoutLeadingZeroMinutesWithTwoDigits)
{
    // 425 minutes give hour 7 with no leading zero, and minute 5 padded to "05"; 0 minutes give
    // "0:00".
    EXPECT_EQ(Main::TemplateStartText(425), "7:05");
    EXPECT_EQ(Main::TemplateStartText(900), "15:00");
    EXPECT_EQ(Main::TemplateStartText(0), "0:00");
}
