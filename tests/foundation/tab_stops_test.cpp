// The Tab key's order over small forms laid out as the program's windows are.
#include "foundation/ui/tab_order.h"
#include "support/fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

template <class T> T* Put(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(x, y, width, 25);
    return control;
}

QStringList Stops(QWidget* window)
{
    QStringList names;
    for (const QWidget* stop : Lib::TabStops(window))
        names << stop->objectName();
    return names;
}

class TabStops : public TestSupport::ProgramTest {
protected:
    void TearDown() override
    {
        window.close();
        ProgramTest::TearDown();
    }
    QWidget window;
};

// Under a heading two blocks stand side by side: each is read down before the next; a label
// or button names the field to its right, a tick belongs to the field to its left.
TEST_F(TabStops, BlocksSideBySideAreReadOneAfterTheOther)
{
    Put<QLabel>(&window, "Heading", 20, 10, 600);
    Put<QLabel>(&window, "FirstLabel", 20, 43, 100);
    Put<QLineEdit>(&window, "First", 130, 40, 270);
    Put<QLabel>(&window, "LastLabel", 20, 83, 100);
    Put<QLineEdit>(&window, "Last", 130, 80, 220);
    Put<QCheckBox>(&window, "LastTick", 360, 80, 15);
    Put<QLabel>(&window, "TickLabel", 380, 83, 20);
    Put<QLabel>(&window, "IDLabel", 410, 43, 100);
    Put<QLineEdit>(&window, "ID", 520, 40, 70)->setEnabled(false);
    Put<QCheckBox>(&window, "Active", 620, 40, 20);
    Put<QLabel>(&window, "ActiveLabel", 640, 43, 100);
    Put<QLineEdit>(&window, "Intake", 810, 40, 105);
    Put<QPushButton>(&window, "CityButton", 410, 80, 100);
    Put<QLineEdit>(&window, "City", 520, 80, 395);
    window.show();
    EXPECT_EQ(Stops(&window),
              QStringList({"First", "Last", "LastTick", "Active", "Intake", "CityButton", "City"}));
}

// Two columns above rows as wide as both: each column is read down before the one beside it,
// then the wide rows; a heading narrower than the columns does not join the first of them.
TEST_F(TabStops, ColumnsAboveWideRowsAreReadDownFirst)
{
    Put<QLabel>(&window, "Heading", 20, 10, 400);
    Put<QLabel>(&window, "FirstLabel", 20, 53, 120);
    Put<QLineEdit>(&window, "First", 165, 50, 140);
    Put<QLabel>(&window, "LastLabel", 20, 103, 120);
    Put<QLineEdit>(&window, "Last", 165, 100, 140);
    Put<QLabel>(&window, "UserLabel", 365, 53, 100);
    Put<QLineEdit>(&window, "User", 490, 50, 120);
    Put<QPushButton>(&window, "TitleButton", 365, 100, 100);
    Put<QLineEdit>(&window, "Title", 490, 100, 120);
    Put<QLabel>(&window, "LineLabel", 20, 153, 120);
    Put<QLineEdit>(&window, "Line", 165, 150, 500);
    Put<QPushButton>(&window, "File", 165, 200, 120);
    window.show();
    EXPECT_EQ(Stops(&window),
              QStringList({"First", "Last", "User", "TitleButton", "Title", "Line", "File"}));
}

// Labelled fields in four narrow columns whose rows line up: row by row, each along; a
// multi-line field as high as two rows is read in the row it begins in.
TEST_F(TabStops, AGridOfLabelledFieldsIsReadRowByRow)
{
    Put<QLabel>(&window, "BirthLabel", 20, 43, 100);
    Put<QLineEdit>(&window, "Birth", 130, 40, 105);
    Put<QLabel>(&window, "AgeLabel", 245, 43, 80);
    Put<QLineEdit>(&window, "Age", 335, 40, 70);
    Put<QPushButton>(&window, "ProviderButton", 425, 40, 80);
    Put<QComboBox>(&window, "Provider", 515, 40, 110);
    Put<QLabel>(&window, "ReferredLabel", 630, 43, 100);
    Put<QLineEdit>(&window, "Referred", 740, 40, 240);
    Put<QPushButton>(&window, "GenderButton", 30, 80, 90);
    Put<QComboBox>(&window, "Gender", 130, 80, 100);
    Put<QPushButton>(&window, "TitleButton", 245, 80, 80);
    Put<QComboBox>(&window, "Title", 335, 80, 70);
    Put<QLabel>(&window, "RefLabel", 425, 83, 80);
    Put<QLineEdit>(&window, "Ref", 515, 80, 110);
    Put<QLabel>(&window, "PhysicianLabel", 640, 83, 90);
    Put<QTextEdit>(&window, "Physician", 740, 80, 240)->resize(240, 70);
    Put<QLabel>(&window, "Fee1Label", 40, 123, 80);
    Put<QLineEdit>(&window, "Fee1", 130, 120, 100);
    Put<QLabel>(&window, "Fee2Label", 245, 123, 80);
    Put<QLineEdit>(&window, "Fee2", 335, 120, 70);
    Put<QLabel>(&window, "Fee3Label", 425, 123, 80);
    Put<QLineEdit>(&window, "Fee3", 515, 120, 110);
    window.show();
    EXPECT_EQ(Stops(&window), QStringList({"Birth", "Age", "ProviderButton", "Provider", "Referred",
                                           "GenderButton", "Gender", "TitleButton", "Title", "Ref",
                                           "Physician", "Fee1", "Fee2", "Fee3"}));
}

// Ticks that carry their own texts stand as a column of their own beside the fields.
TEST_F(TabStops, NamedTicksAreAColumnOfTheirOwn)
{
    Put<QComboBox>(&window, "Title", 200, 40, 150);
    Put<QComboBox>(&window, "Data", 200, 90, 150);
    Put<QComboBox>(&window, "Small", 200, 140, 150);
    Put<QCheckBox>(&window, "AutoOpen", 390, 40, 430)->setText(QStringLiteral("Open"));
    Put<QCheckBox>(&window, "Warnings", 390, 90, 430)->setText(QStringLiteral("Warn"));
    window.show();
    EXPECT_EQ(Stops(&window), QStringList({"Title", "Data", "Small", "AutoOpen", "Warnings"}));
}

// Rows of fields under each other, buttons along the bottom: row by row, left to right.
TEST_F(TabStops, RowsAreReadTopToBottomAndEachLeftToRight)
{
    Put<QLabel>(&window, "FolderLabel", 20, 10, 300);
    Put<QLineEdit>(&window, "Folder", 20, 40, 450);
    Put<QPushButton>(&window, "FolderButton", 475, 40, 40);
    Put<QLineEdit>(&window, "File", 20, 80, 450);
    Put<QPushButton>(&window, "Help", 300, 200, 80);
    Put<QPushButton>(&window, "Start", 390, 200, 80);
    window.show();
    EXPECT_EQ(Stops(&window), QStringList({"Folder", "FolderButton", "File", "Help", "Start"}));
}

// Tab and Backtab go along the stops and round.
TEST_F(TabStops, TheFocusGoesRound)
{
    auto* a = Put<QLineEdit>(&window, "A", 20, 40, 100);
    auto* b = Put<QLineEdit>(&window, "B", 20, 80, 100);
    window.show();
    b->setFocus();
    EXPECT_TRUE(Lib::FocusNextTabStop(&window, true));
    EXPECT_EQ(window.focusWidget(), a);
    EXPECT_TRUE(Lib::FocusNextTabStop(&window, false));
    EXPECT_EQ(window.focusWidget(), b);
}

} // namespace
