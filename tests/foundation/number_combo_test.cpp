// A drop-down of numbers takes the number typed into it, closed or open: the digits typed are
// one number, and a number the list does not hold is refused with a message while the box
// keeps the item it had.
#include "foundation/ui/number_combo.h"
#include "support/fixtures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The session form's lists, as they are written.
QStringList Durations()
{
    QStringList items;
    for (int minutes = 0; minutes <= 480; minutes += 10)
        items << QStringLiteral("%1").arg(minutes, 3);
    return items;
}

QStringList Hours()
{
    QStringList items;
    for (int hour = 0; hour < 24; ++hour)
        items << QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    return items;
}

QList<int64_t> Numbers(const QStringList& items)
{
    QList<int64_t> numbers;
    for (const QString& item : items)
        numbers << Lib::ItemNumber(item);
    return numbers;
}

TEST(TypedNumbers, TheDigitsTypedChooseTheItemOfThatNumber)
{
    using Choice = Lib::TypedNumberChoice;
    const QList<int64_t> durations = Numbers(Durations());
    const QList<int64_t> hours = Numbers(Hours());
    const QList<int64_t> minutes = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    struct Case {
        const QList<int64_t>* numbers;
        const char* digits;
        Choice::Kind kind;
        int index;
        bool final;
    };
    const Case cases[] = {
        // 45 is no duration: more digits could make 450, so it waits, and is never 450 itself.
        {&durations, "4", Choice::Wait, -1, false},
        {&durations, "45", Choice::Wait, -1, false},
        {&durations, "450", Choice::Select, 45, true},
        {&durations, "451", Choice::Refuse, -1, false},
        {&durations, "5", Choice::Wait, -1, false},
        {&durations, "50", Choice::Select, 5, true},
        {&durations, "0", Choice::Select, 0, false},
        {&durations, "060", Choice::Select, 6, true},
        {&durations, "1", Choice::Wait, -1, false},
        {&durations, "10", Choice::Select, 1, false},
        {&durations, "100", Choice::Select, 10, true},
        {&durations, "9", Choice::Wait, -1, false},
        {&durations, "95", Choice::Refuse, -1, false},
        {&durations, "4800", Choice::Refuse, -1, false},
        {&durations, "1234567890", Choice::Refuse, -1, false},
        {&durations, "", Choice::Refuse, -1, false},
        {&durations, "4a", Choice::Refuse, -1, false},
        // "9" is the hour 09; "1" is 01 until a second digit makes 10 to 19.
        {&hours, "9", Choice::Select, 9, true},
        {&hours, "1", Choice::Select, 1, false},
        {&hours, "13", Choice::Select, 13, true},
        {&hours, "09", Choice::Select, 9, true},
        {&hours, "24", Choice::Refuse, -1, false},
        {&hours, "3", Choice::Select, 3, true},
        {&minutes, "5", Choice::Select, 1, false},
        {&minutes, "55", Choice::Select, 11, true},
        {&minutes, "3", Choice::Wait, -1, false},
        {&minutes, "7", Choice::Refuse, -1, false},
        {&minutes, "07", Choice::Refuse, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        const Choice choice = Lib::ChooseTypedNumber(*c.numbers, QString::fromLatin1(c.digits));
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.index, c.index);
        EXPECT_EQ(choice.final, c.final);
    }
    EXPECT_EQ(Lib::ItemNumber(QStringLiteral("  0")), 0);
    EXPECT_EQ(Lib::ItemNumber(QStringLiteral("09")), 9);
    EXPECT_EQ(Lib::ItemNumber(QStringLiteral("DIN A4")), -1);
}

class NumberComboTest : public TestSupport::ProgramTest {
protected:
    QWidget window;
    QComboBox* box = nullptr;
    QLineEdit* next = nullptr;

    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        box = new QComboBox(&window);
        box->setGeometry(10, 10, 105, 25);
        next = new QLineEdit(&window);
        next->setGeometry(10, 50, 105, 25);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Fill(const QStringList& items, const QString& chosen)
    {
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(box->findText(chosen));
        Lib::ReadTypedNumbers(box);
        box->setFocus(Qt::TabFocusReason);
    }

    std::vector<QString> Boxes() const
    {
        std::vector<QString> texts;
        for (const auto& shown : desktop->boxes)
            texts.push_back(shown.text);
        return texts;
    }
};

TEST_F(NumberComboTest, AClosedBoxTakesTheNumberTypedAndRefusesOneItDoesNotHold)
{
    Fill(Durations(), QStringLiteral(" 60"));
    // "50" is 50 minutes, though each item leads with a blank; Tab then moves on.
    QTest::keyClicks(box, QStringLiteral("50"));
    EXPECT_EQ(box->currentText(), QStringLiteral(" 50"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);

    // "45" is no duration of the list, and not 450: at Tab it is refused, the box keeps 50 and
    // the keyboard stays in it.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("45"));
    EXPECT_EQ(box->currentText(), QStringLiteral(" 50"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->currentText(), QStringLiteral(" 50"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(Boxes(), std::vector<QString>{"45 is not in this list, which offers 0 to 480 in "
                                            "steps of 10. The choice stays as it was."});
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, QStringLiteral("Invalid entry/selection"));

    // 450 is typed whole; a digit that no item can follow is refused at once.
    QTest::keyClicks(box, QStringLiteral("450"));
    EXPECT_EQ(box->currentText(), QStringLiteral("450"));
    desktop->boxes.clear();
    QTest::keyClicks(box, QStringLiteral("95"));
    EXPECT_EQ(box->currentText(), QStringLiteral("450"));
    EXPECT_EQ(Boxes().size(), 1u);
    // Return ends a number as Tab does.
    desktop->boxes.clear();
    QTest::keyClicks(box, QStringLiteral("3"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->currentText(), QStringLiteral("450"));
    EXPECT_EQ(Boxes().size(), 1u);

    // The hours: "9" is 09, and a number begun on 2 that cannot be an hour takes the box back to
    // the hour it had, not to the 02 of its first digit.
    Fill(Hours(), QStringLiteral("11"));
    desktop->boxes.clear();
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->currentText(), QStringLiteral("09"));
    QTest::keyClick(box, Qt::Key_Tab);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("25"));
    EXPECT_EQ(box->currentText(), QStringLiteral("09"));
    EXPECT_EQ(Boxes(), std::vector<QString>{"25 is not in this list, which offers 0 to 23. The "
                                            "choice stays as it was."});
}

// A number still being typed when the program shows another item (a record shown anew) goes
// with the entries it was typed into: the item shown stays, and nothing is said.
TEST_F(NumberComboTest, ANumberBegunBeforeTheProgramShowsAnotherItemIsDropped)
{
    Fill(Durations(), QStringLiteral(" 60"));
    QTest::keyClicks(box, QStringLiteral("4"));
    box->setCurrentIndex(box->findText(QStringLiteral(" 90")));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->currentText(), QStringLiteral(" 90"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(NumberComboTest, AnOpenListTakesTheNumberTypedAtReturn)
{
    Fill(Durations(), QStringLiteral(" 60"));
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClicks(list, QStringLiteral("45"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText(), QStringLiteral(" 60"));
    EXPECT_EQ(Boxes().size(), 1u);

    box->showPopup();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClicks(list, QStringLiteral("50"));
    EXPECT_EQ(list->currentIndex().row(), 5);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText(), QStringLiteral(" 50"));
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(NumberComboTest, TheRefusalSpeaksTheInterfaceLanguage)
{
    UseLanguage("DE", 1);
    Fill(Durations(), QStringLiteral(" 60"));
    QTest::keyClicks(box, QStringLiteral("45"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(Boxes(),
              std::vector<QString>{"45 gibt es in dieser Liste nicht, sie bietet 0 bis 480 in "
                                   "Schritten von 10. Die Auswahl bleibt, wie sie war."});
    EXPECT_EQ(desktop->boxes.at(0).title, QStringLiteral("Eingabe/Auswahl ungültig"));
}

} // namespace
