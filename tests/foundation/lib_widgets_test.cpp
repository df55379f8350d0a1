/*
 * Exercises Lib's widget helpers on real, shown Qt widgets. The combo fixture fills one box with
 * repeated data and near-duplicate texts, and spies on currentIndexChanged, so each test can check
 * which item the helpers find and that selecting from code leaves the spy at zero. Standalone
 * tests build tree lists, a window of controls to lock, and a window whose Enter key is wired by
 * PressOnEnter. Focus is set before each simulated key, because key events go to the focused
 * widget.
 */
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "support/fixtures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <vector>

namespace {

class ComboHelpers : public TestSupport::ProgramTest {
protected:
    QComboBox combo;
    std::unique_ptr<QSignalSpy> changes;

    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        combo.setObjectName("CountryCombo");
        // Indexes are: 0 Canada 12, 1 " Germany " 7, 2 Austria -1, 3 germany 7, 4 None 0. Data 7
        // occurs twice, and items 1 and 3 differ only in case and blanks, so first match and loose
        // versus exact text comparison can be told apart.
        const std::vector<std::pair<QString, qint64>> items = {
            {"Canada", 12}, {" Germany ", 7}, {"Austria", -1}, {"germany", 7}, {"None", 0}};
        for (const auto& [text, data] : items)
            combo.addItem(text, QVariant::fromValue(data));
        // The box starts with nothing selected, so GetSelectedItemData's 0 for "no selection" can
        // be checked. The spy is made afterwards, so this change is not counted.
        combo.setCurrentIndex(-1);
        combo.show();
        changes = std::make_unique<QSignalSpy>(&combo, &QComboBox::currentIndexChanged);
    }
};

TEST_F(ComboHelpers, SelectByData)
{
    // Data 7 selects index 1, the first holder, not index 3.
    EXPECT_TRUE(Lib::SelectItemByData(&combo, 7));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(Lib::GetSelectedItemData(&combo), 7);

    EXPECT_FALSE(Lib::SelectItemByData(&combo, 99));
    EXPECT_EQ(combo.currentIndex(), 1);
    // Here -1 is refused and the selection is left alone, while SelectItemByDataIndex below does
    // select the Austria item for -1.
    EXPECT_FALSE(Lib::SelectItemByData(&combo, -1)); // even though Austria carries -1
    EXPECT_EQ(combo.currentIndex(), 1);

    EXPECT_TRUE(Lib::SelectItemByData(&combo, 0));
    EXPECT_EQ(combo.currentText(), "None");
    EXPECT_EQ(changes->count(), 0); // selecting from code raises no event

    QComboBox empty;
    EXPECT_FALSE(Lib::SelectItemByData(&empty, 0));
    EXPECT_EQ(Lib::GetSelectedItemData(&empty), 0);
}

TEST_F(ComboHelpers, SelectByDataIndex)
{
    // The return is the index chosen, or 0 when no item has the data. A miss and a match at index
    // 0 both return 0, so currentIndex is checked as well.
    EXPECT_EQ(Lib::SelectItemByDataIndex(&combo, -1), 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(Lib::SelectItemByDataIndex(&combo, 12), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(3);
    EXPECT_EQ(Lib::SelectItemByDataIndex(&combo, 55), 0);
    EXPECT_EQ(combo.currentIndex(), 3); // unchanged when nothing has the data
}

TEST_F(ComboHelpers, SelectByText)
{
    // Text matching ignores case and surrounding blanks on both sides, so "GERMANY  " matches "
    // Germany " at index 1, the first of the two Germany items.
    EXPECT_EQ(Lib::SelectItemByText(&combo, "GERMANY  "), 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(Lib::SelectItemByText(&combo, "Atlantis"), 0);
    EXPECT_EQ(combo.currentIndex(), 1); // nothing matched: unchanged
    EXPECT_EQ(Lib::SelectItemByText(&combo, " canada"), 0);
    EXPECT_EQ(combo.currentIndex(), 0); // the first item matched
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(ComboHelpers, TextByDataAndUniqueness)
{
    EXPECT_EQ(Lib::GetItemTextByData(&combo, 7), " Germany ");
    EXPECT_EQ(Lib::GetItemTextByData(&combo, 8), "");
    EXPECT_EQ(Lib::GetSelectedItemData(&combo), 0); // nothing selected
    // ItemTextIsUnique compares exactly: "Canada" is present so it is not unique, but "canada"
    // differs in case and counts as unique. In an empty combo any text is unique.
    EXPECT_FALSE(Lib::ItemTextIsUnique(&combo, "Canada"));
    EXPECT_TRUE(Lib::ItemTextIsUnique(&combo, "canada"));
    QComboBox empty;
    EXPECT_TRUE(Lib::ItemTextIsUnique(&empty, ""));
}

TEST(ListHelpers, UniquenessAndAlignment)
{
    QTreeWidget list;
    list.setObjectName("ClientGrid");
    list.setColumnCount(4);
    new QTreeWidgetItem(&list, QStringList{"12", "Ann", "Lee", "1,200.00"});
    // For tree lists only column 0 is compared, in full: "1" does not match "12", and "Ann" in
    // column 1 is not seen.
    EXPECT_TRUE(Lib::ItemTextIsUnique(&list, "1"));
    EXPECT_FALSE(Lib::ItemTextIsUnique(&list, "12"));
    EXPECT_TRUE(Lib::ItemTextIsUnique(&list, "Ann")); // column 0 only

    // Alignment codes: 2 is right, 1 is centred and 0 is left, each vertically centred. The
    // setting must reach items already present, items added later and the header.
    Lib::SetColumnAlignment(&list, 3, 2);
    Lib::SetColumnAlignment(&list, 0, 1);
    auto* later = new QTreeWidgetItem(&list, QStringList{"13", "Bo", "Kim", "50.00"});
    list.show();
    for (QTreeWidgetItem* item : {list.topLevelItem(0), later}) {
        EXPECT_EQ(item->textAlignment(3), Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_EQ(item->textAlignment(0), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    EXPECT_EQ(list.headerItem()->textAlignment(3), Qt::AlignRight | Qt::AlignVCenter);

    Lib::SetColumnAlignment(&list, 3, 0);
    EXPECT_EQ(later->textAlignment(3), Qt::AlignLeft | Qt::AlignVCenter);
    // Once the list is cleared no item remains, so the formerly taken text is unique again.
    list.clear();
    EXPECT_TRUE(Lib::ItemTextIsUnique(&list, "12"));
}

TEST(LockGadgets, DisablesContainersAndMakesNotesReadOnly)
{
    QWidget window;
    auto* container = new QGroupBox(&window);
    auto* inside = new QLineEdit(container);
    auto* notes = new QTextEdit(&window);
    auto* gone = new QLineEdit(&window);
    // gone is deleted before LockGadgets runs, so the list carries a null QPointer that the helper
    // has to pass over.
    QPointer<QWidget> goneHandle(gone);
    const QList<QPointer<QWidget>> controls = {container, notes, goneHandle};
    delete gone;
    window.show();

    // Argument 1 locks and 0 unlocks. Disabling the group box disables its child by Qt's rule, and
    // only multi-line text edits also become read-only.
    Lib::LockGadgets(controls, 1);
    EXPECT_FALSE(container->isEnabled());
    EXPECT_FALSE(inside->isEnabled());
    EXPECT_FALSE(notes->isEnabled());
    EXPECT_TRUE(notes->isReadOnly());
    EXPECT_FALSE(inside->isReadOnly()); // only multi-line text takes the read-only flag

    Lib::LockGadgets(controls, 0);
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_TRUE(notes->isEnabled());
    EXPECT_FALSE(notes->isReadOnly());
}

// Enter in a window that is no dialog presses its default button from a field or a list, and
// the button that has the keyboard where one has it; a disabled one is not pressed.
TEST(PressOnEnter, PressesTheFocusedButtonElseTheDefaultOne)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* list = new QTreeWidget(&window);
    auto* select = new QPushButton(QStringLiteral("Select"), &window);
    auto* help = new QPushButton(QStringLiteral("Help"), &window);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    Lib::PressOnEnter(&window, select);
    window.show();
    struct Case {
        QWidget* focus;
        QPushButton* pressed; // none: nothing is pressed
        bool selectEnabled = true;
    };
    // Each case gives the focused widget, the button expected to be pressed, and whether Select is
    // enabled. A field or list presses the default Select, a focused button presses itself, and
    // with Select disabled Enter from the field presses nothing.
    for (const Case& c :
         {Case{field, select}, Case{list, select}, Case{help, help}, Case{cancel, cancel},
          Case{select, select}, Case{field, nullptr, false}, Case{help, help, false}}) {
        select->setEnabled(c.selectEnabled);
        c.focus->setFocus();
        std::map<QPushButton*, int> clicks;
        std::vector<QMetaObject::Connection> connections;
        // Connections are made per case and removed afterwards, so clicks never carry over between
        // cases. clicks[button] reads 0 for any button that was never clicked.
        for (QPushButton* button : {select, help, cancel})
            connections.push_back(
                QObject::connect(button, &QPushButton::clicked, [&, button] { ++clicks[button]; }));
        // The key goes to whatever widget setFocus made current, as a real keypress would.
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        for (QPushButton* button : {select, help, cancel})
            EXPECT_EQ(clicks[button], button == c.pressed ? 1 : 0)
                << c.focus->metaObject()->className() << " " << button->text().toStdString();
    }
}

} // namespace
