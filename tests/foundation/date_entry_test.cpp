// A whole date typed or pasted into a date entry is the date typed, whatever part is selected
// or wherever the caret stands; what is not a date is refused with a message, and the entry's
// own stepping and the part a person chose keep working.
#include "foundation/languages.h"
#include "foundation/ui/date_entry.h"
#include "support/date_typing.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QDate Held(2026, 12, 15);

class DateEntryTest : public TestSupport::ProgramTest {
protected:
    QWidget window;
    Lib::DateEntry* entry = nullptr;
    QLineEdit* next = nullptr;
    std::unique_ptr<QSignalSpy> changes;

    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        entry = new Lib::DateEntry(Held, &window);
        entry->setGeometry(10, 10, 105, 25);
        next = new QLineEdit(&window);
        next->setGeometry(10, 50, 105, 25);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        entry->setFocus(Qt::TabFocusReason);
        changes = std::make_unique<QSignalSpy>(entry, &QDateEdit::dateChanged);
    }

    QString Date() const { return entry->date().toString(Qt::ISODate); }
    QLineEdit* Edit() const { return entry->findChild<QLineEdit*>(); }
    QString Shown() const { return Edit()->text(); }
    QString Selected() const { return Edit()->selectedText(); }
    // The states a person meets the entry in, with the part each selects.
    struct State {
        const char* name;
        std::function<bool(QDateEdit*)> reach;
        const char* selected;
        bool chosen = false; // a part chosen, whose digits change the date as they come
    };
    static std::vector<State> States()
    {
        std::vector<State> states;
        const char* selected[] = {"2026", "15", "12", "12"};
        int i = 0;
        for (const TestSupport::DateState& shared : TestSupport::DateStates()) {
            states.push_back({shared.name, shared.reach, selected[i], i >= 2});
            ++i;
        }
        states.push_back({"as its window opens",
                          [](QDateEdit* entry) {
                              entry->setFocus();
                              return entry->hasFocus();
                          },
                          "2026"});
        states.push_back({"the whole text selected",
                          [](QDateEdit* entry) {
                              entry->setFocus(Qt::TabFocusReason);
                              QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
                              return entry->hasFocus();
                          },
                          "2026-12-15"});
        return states;
    }
    void Reach(const State& state)
    {
        next->setFocus(Qt::TabFocusReason);
        entry->setDate(Held);
        ASSERT_TRUE(state.reach(entry));
        ASSERT_EQ(Selected(), QLatin1String(state.selected));
        changes->clear();
        desktop->boxes.clear();
    }
    void TypeOverAll(const QString& typed)
    {
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(entry, typed);
    }
};

TEST_F(DateEntryTest, AWholeDateTypedOverTheSelectionIsThatDate)
{
    struct Case {
        const char* typed;
        QDate date;
    };
    const Case cases[] = {
        {"2025-11-14", QDate(2025, 11, 14)}, {"20251114", QDate(2025, 11, 14)},
        {"2024-02-29", QDate(2024, 2, 29)},  {"2025-0101", QDate(2025, 1, 1)},
        {"1999-12-31", QDate(1999, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        entry->setDate(Held);
        changes->clear();
        TypeOverAll(QLatin1String(c.typed));
        EXPECT_EQ(Date(), c.date.toString(Qt::ISODate));
        EXPECT_EQ(Shown(), c.date.toString(Qt::ISODate));
        EXPECT_EQ(changes->count(), 1);
        // Leaving keeps it.
        next->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Date(), c.date.toString(Qt::ISODate));
        entry->setFocus(Qt::TabFocusReason);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DateEntryTest, AWholeDateTypedIsThatDateInEveryState)
{
    struct Case {
        const char* typed;
        const char* date;
    };
    const Case cases[] = {
        {"2025-11-30", "2025-11-30"},
        {"20251130", "2025-11-30"},
        {"2023-09-15", "2023-09-15"},
        {"2024-10-01", "2024-10-01"},
        // A hyphen before the first digit parts nothing.
        {"-20250214", "2025-02-14"},
    };
    for (const State& state : States()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(state.name) + ": " + c.typed);
            Reach(state);
            QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
            EXPECT_EQ(Date(), c.date);
            EXPECT_EQ(Shown(), c.date);
            if (!state.chosen) {
                EXPECT_EQ(changes->count(), 1);
            }
            EXPECT_TRUE(desktop->boxes.empty());
        }
    }
}

TEST_F(DateEntryTest, APastedDateIsThatDateAndAnyOtherTextIsRefused)
{
    struct Case {
        const char* pasted;
        const char* date; // "" when refused
    };
    const Case cases[] = {
        {"2025-03-01", "2025-03-01"},
        {"20250301", "2025-03-01"},
        {" 2025-03-01\n", "2025-03-01"},
        // Not the last day of February, and nothing made of the parts that fit.
        {"2025-02-29", ""},
        {"2025-03", ""},
        {"14", ""},
        {"15.03.2025", ""},
        // Quoted as pasted.
        {"<b>x</b>", ""},
    };
    struct Before {
        const char* name;
        std::function<void(QDateEdit*)> reach;
    };
    const Before befores[] = {
        {"after Tab", [](QDateEdit*) {}},
        {"the day chosen",
         [](QDateEdit* entry) { ASSERT_EQ(TestSupport::ChoosePart(entry), "15"); }},
        {"a date begun", [](QDateEdit* entry) { QTest::keyClicks(entry, QStringLiteral("20")); }},
    };
    for (const TestSupport::PasteWay way : TestSupport::PasteWays) {
        for (const Before& before : befores) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(TestSupport::PasteWayName(way)) + ", " + before.name +
                             ": " + c.pasted);
                Reach(States()[0]);
                before.reach(entry);
                TestSupport::PasteDate(entry, QString::fromUtf8(c.pasted), way);
                const bool taken = *c.date != 0;
                EXPECT_EQ(Date(), taken ? QLatin1String(c.date) : QLatin1String("2026-12-15"));
                EXPECT_EQ(Shown(), Date());
                EXPECT_EQ(changes->count(), taken ? 1 : 0);
                ASSERT_EQ(desktop->boxes.size(), taken ? 0u : 1u);
                if (!taken) {
                    EXPECT_EQ(desktop->boxes[0].title, "Invalid entry/selection");
                    EXPECT_EQ(desktop->boxes[0].text,
                              "There is no such date: " + QString::fromUtf8(c.pasted).trimmed() +
                                  "\nFormat: yyyy-mm-dd");
                }
            }
        }
    }
}

TEST_F(DateEntryTest, WhatIsShownWhileTypingIsWhatWasTyped)
{
    TypeOverAll(QStringLiteral("2025-1"));
    EXPECT_EQ(Shown(), "2025-1");
    EXPECT_EQ(Date(), "2026-12-15");
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, QStringLiteral("12-3"));
    EXPECT_EQ(Shown(), "2025-12-3");
    // A letter or a hyphen out of place is not taken.
    QTest::keyClicks(entry, QStringLiteral("x-"));
    EXPECT_EQ(Shown(), "2025-12-3");
    QTest::keyClick(entry, Qt::Key_1);
    EXPECT_EQ(Date(), "2025-12-31");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DateEntryTest, ADayThatDoesNotExistIsRefusedInEitherLanguage)
{
    struct Case {
        const char* language;
        const char* typed;
        const char* title;
        const char* text;
        bool pasted = false;
    };
    const Case cases[] = {
        {"EN", "2025-02-30", "Invalid entry/selection",
         "There is no such date: 2025-02-30\nFormat: yyyy-mm-dd"},
        {"EN", "20251332", "Invalid entry/selection",
         "There is no such date: 20251332\nFormat: yyyy-mm-dd"},
        {"DE", "2023-02-29", "Eingabe/Auswahl ungültig",
         "Dieses Datum gibt es nicht: 2023-02-29\nFormat: jjjj-mm-tt"},
        {"DE", "2025-02-29", "Eingabe/Auswahl ungültig",
         "Dieses Datum gibt es nicht: 2025-02-29\nFormat: jjjj-mm-tt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        desktop->boxes.clear();
        changes->clear();
        if (c.pasted)
            TestSupport::PasteDate(entry, QLatin1String(c.typed));
        else
            TypeOverAll(QLatin1String(c.typed));
        EXPECT_EQ(Date(), "2026-12-15");
        EXPECT_EQ(Shown(), "2026-12-15");
        EXPECT_EQ(changes->count(), 0);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.text));
    }
}

TEST_F(DateEntryTest, ADateLeftUnfinishedIsRefusedOrDropped)
{
    struct Case {
        const char* name;
        Qt::Key key; // Qt::Key_unknown: the focus moves on
        bool refused;
    };
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, true},
        {"Return", Qt::Key_Return, true},
        {"leaving", Qt::Key_unknown, true},
        {"Escape", Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry->setFocus(Qt::TabFocusReason);
        desktop->boxes.clear();
        changes->clear();
        TypeOverAll(QStringLiteral("2025-11"));
        if (c.key == Qt::Key_unknown)
            next->setFocus(Qt::TabFocusReason);
        else
            QTest::keyClick(entry, c.key);
        EXPECT_EQ(Date(), "2026-12-15");
        EXPECT_EQ(Shown(), "2026-12-15");
        EXPECT_EQ(changes->count(), 0);
        ASSERT_EQ(desktop->boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(desktop->boxes[0].text, "There is no such date: 2025-11\nFormat: yyyy-mm-dd");
        }
    }
}

TEST_F(DateEntryTest, TheArrowKeysAndThePartsStillWork)
{
    // After a typed date the caret stands in the day: Up steps the day.
    TypeOverAll(QStringLiteral("2025-11-14"));
    QTest::keyClick(entry, Qt::Key_Up);
    EXPECT_EQ(Date(), "2025-11-15");
    QTest::keyClick(entry, Qt::Key_Down);
    QTest::keyClick(entry, Qt::Key_Down);
    EXPECT_EQ(Date(), "2025-11-13");

    // The focus by Tab stands in the year, which the arrows step.
    next->setFocus(Qt::TabFocusReason);
    entry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(entry, Qt::Key_Up);
    EXPECT_EQ(Date(), "2026-11-13");

    // A part chosen with the mouse takes digits of its own, and its arrows step it.
    entry->setDate(Held);
    ASSERT_EQ(TestSupport::ChoosePart(entry), "15");
    QTest::keyClicks(entry, QStringLiteral("20"));
    EXPECT_EQ(Date(), "2026-12-20");
    ASSERT_EQ(TestSupport::ChoosePart(entry, 1), "2026");
    QTest::keyClicks(entry, QStringLiteral("2024"));
    EXPECT_EQ(Date(), "2024-12-20");
    ASSERT_EQ(TestSupport::ChoosePart(entry, 6), "12");
    QTest::keyClick(entry, Qt::Key_Down);
    QTest::keyClicks(entry, QStringLiteral("3"));
    EXPECT_EQ(Date(), "2024-03-20");

    // A part that Tab selected is no choice: its digits begin a whole date, and a year alone
    // is refused.
    entry->setDate(Held);
    next->setFocus(Qt::TabFocusReason);
    QTest::keyClick(next, Qt::Key_Tab);
    QTest::keyClicks(entry, QStringLiteral("2024"));
    QTest::keyClick(entry, Qt::Key_Tab);
    EXPECT_EQ(Date(), "2026-12-15");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    desktop->boxes.clear();

    // An arrow key while a date is typed drops it and steps the date held.
    entry->setDate(Held);
    TypeOverAll(QStringLiteral("2025"));
    QTest::keyClick(entry, Qt::Key_Up);
    EXPECT_EQ(Shown().size(), 10);
    EXPECT_NE(entry->date(), QDate(2025, 12, 15));
    EXPECT_TRUE(entry->calendarPopup());
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DateEntryTest, AnEntryWithoutADateTakesATypedOne)
{
    // The record windows show their lowest date as no date at all.
    entry->setMinimumDate(QDate(1900, 1, 1));
    entry->setSpecialValueText(QStringLiteral(" "));
    entry->setDate(entry->minimumDate());
    EXPECT_EQ(Shown(), " ");
    TypeOverAll(QStringLiteral("20251114"));
    EXPECT_EQ(Date(), "2025-11-14") << Shown().toStdString();

    // A date before the lowest one is refused, not moved to it.
    TypeOverAll(QStringLiteral("1899-12-31"));
    EXPECT_EQ(Date(), "2025-11-14");
    ASSERT_EQ(desktop->boxes.size(), 1u);
}

// A part chosen by a double-click, a drag or the arrow keys takes its own digits; a digit
// more, or a hyphen, goes on as a whole date typed from the part's first digit. Never a date
// made of leftover parts, never a box quoting digits nobody typed.
TEST_F(DateEntryTest, APartChosenTakesItsDigitsAndMoreGoOnAsAWholeDate)
{
    struct Case {
        const char* how; // "click", "double-click", "drag", "drag-" (a hyphen too) or "Right"
        int position; // where the mouse chooses: 0 to 4 the year, 5 to 7 the month, 8 to 10 the day
        const char* typed;
        const char* date;    // after Tab
        const char* refused; // the text the box quotes, "" for none
    };
    // The drags come first: a press soon after a double-click near it is a triple click,
    // which selects the whole text.
    const Case cases[] = {
        {"drag", 6, "3", "2026-03-15", ""},
        {"drag", 9, "20251130", "2025-11-30", ""},
        {"drag", 1, "2025-11-14", "2025-11-14", ""},
        {"drag", 6, "2025-02-30", "2026-12-15", "2025-02-30"},
        {"drag-", 6, "3", "2026-03-15", ""},
        {"drag-", 9, "2", "2026-12-02", ""},
        {"drag-", 1, "2025-11-14", "2025-11-14", ""},
        {"Right", 6, "11", "2026-11-15", ""},
        {"Right", 9, "2023-09-15", "2023-09-15", ""},
        {"Right", 6, "0", "2026-12-15", "2026-0-15"},
        // A click chooses the part it lands in, before, between or after its digits.
        {"click", 9, "9", "2026-12-09", ""},
        {"click", 10, "9", "2026-12-09", ""},
        {"click", 8, "28", "2026-12-28", ""},
        {"click", 6, "10", "2026-10-15", ""},
        {"click", 5, "3", "2026-03-15", ""},
        {"click", 4, "2024", "2024-12-15", ""},
        {"click", 0, "2025", "2025-12-15", ""},
        {"click", 9, "2025-11-30", "2025-11-30", ""},
        {"click", 6, "20251114", "2025-11-14", ""},
        {"click", 6, "13", "2026-12-15", "2026-13-15"},
        {"click", 9, "123", "2026-12-15", "123"},
        {"double-click", 9, "20", "2026-12-20", ""},
        {"double-click", 1, "2024", "2024-12-15", ""},
        {"double-click", 9, "2025-11-30", "2025-11-30", ""},
        {"double-click", 6, "2025-11-14", "2025-11-14", ""},
        {"double-click", 9, "123", "2026-12-15", "123"},
        {"double-click", 6, "13", "2026-12-15", "2026-13-15"},
    };
    for (const Case& c : cases) {
        const char* part = c.position <= 4 ? "2026" : c.position <= 7 ? "12" : "15";
        SCOPED_TRACE(std::string(c.how) + " " + part + ": " + c.typed);
        next->setFocus(Qt::TabFocusReason);
        entry->setDate(Held);
        desktop->boxes.clear();
        QString chosen;
        if (QLatin1String(c.how) == QLatin1String("click")) {
            TestSupport::ClickInto(entry, c.position);
            chosen = Selected();
        } else if (QLatin1String(c.how) == QLatin1String("Right")) {
            QTest::keyClick(next, Qt::Key_Tab);
            for (int i = 0; i < c.position / 4; ++i)
                QTest::keyClick(entry, Qt::Key_Right);
            chosen = Selected();
        } else if (QLatin1String(c.how).startsWith(QLatin1String("drag"))) {
            const bool hyphen = QLatin1String(c.how) == QLatin1String("drag-");
            chosen = TestSupport::DragOverPart(entry, c.position, hyphen);
            chosen.remove(QLatin1Char('-'));
        } else {
            chosen = TestSupport::ChoosePart(entry, c.position);
        }
        ASSERT_EQ(chosen, QLatin1String(part));
        QTest::keyClicks(entry, QLatin1String(c.typed));
        QTest::keyClick(entry, Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_EQ(Date(), c.date);
        EXPECT_EQ(Shown(), c.date);
        if (*c.refused == 0) {
            EXPECT_TRUE(desktop->boxes.empty());
        } else {
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].text, "There is no such date: " + QLatin1String(c.refused) +
                                                  "\nFormat: yyyy-mm-dd");
        }
    }
}

// Left and Right enter what was typed into a part, as Tab does, and choose the part beside it,
// which takes its own digits in turn; a day that does not exist is refused there too.
TEST_F(DateEntryTest, LeftAndRightKeepTheDigitsTypedIntoAPart)
{
    struct Case {
        const char* how; // "click", "double-click" or "Right" (from the year after Tab)
        int position;
        const char* typed;
        Qt::Key key;
        const char* date;
        const char* refused; // the text the box quotes, "" for none
        const char* chosen;  // the part chosen afterwards (the day stays the last)
        const char* language = "EN";
    };
    const Case cases[] = {
        {"click", 9, "9", Qt::Key_Left, "2026-12-09", "", "12"},
        {"click", 6, "3", Qt::Key_Right, "2026-03-15", "", "15"},
        {"click", 6, "10", Qt::Key_Left, "2026-10-15", "", "2026"},
        {"click", 1, "2024", Qt::Key_Right, "2024-12-15", "", "12"},
        {"click", 9, "0", Qt::Key_Left, "2026-12-15", "2026-12-0", "12"},
        {"click", 1, "202", Qt::Key_Right, "2026-12-15", "202-12-15", "12"},
        {"click", 9, "0", Qt::Key_Left, "2026-12-15", "2026-12-0", "12", "DE"},
        {"click", 6, "4", Qt::Key_Left, "2026-04-15", "", "2026", "DE"},
        // After the clicks: a press soon after a double-click near it is a triple click.
        {"double-click", 9, "9", Qt::Key_Left, "2026-12-09", "", "12"},
        {"double-click", 6, "0", Qt::Key_Right, "2026-12-15", "2026-0-15", "15"},
        {"Right", 6, "1", Qt::Key_Left, "2026-01-15", "", "2026"},
        {"Right", 9, "7", Qt::Key_Right, "2026-12-07", "", "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.position) + ": " + c.typed +
                     (c.key == Qt::Key_Left ? ", Left " : ", Right ") + c.language);
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        next->setFocus(Qt::TabFocusReason);
        entry->setDate(Held);
        desktop->boxes.clear();
        if (QLatin1String(c.how) == QLatin1String("click")) {
            TestSupport::ClickInto(entry, c.position);
        } else if (QLatin1String(c.how) == QLatin1String("double-click")) {
            TestSupport::ChoosePart(entry, c.position);
        } else {
            QTest::keyClick(next, Qt::Key_Tab);
            for (int i = 0; i < c.position / 4; ++i)
                QTest::keyClick(entry, Qt::Key_Right);
        }
        QTest::keyClicks(entry, QLatin1String(c.typed));
        QTest::keyClick(entry, c.key);
        EXPECT_EQ(Date(), c.date);
        EXPECT_EQ(Shown(), c.date);
        EXPECT_EQ(Selected(), QLatin1String(c.chosen));
        if (*c.refused == 0) {
            EXPECT_TRUE(desktop->boxes.empty());
        } else {
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "InvalidDate") +
                                                  QLatin1String(c.refused) + "\n" +
                                                  Languages::Language("Shared", "HintDateFormat"));
        }
        // The part beside takes its own digits; Tab leaves without a word.
        desktop->boxes.clear();
        const QDate before = entry->date();
        QTest::keyClicks(entry, QLatin1String(c.chosen).size() == 4 ? "2023" : "11");
        QTest::keyClick(entry, Qt::Key_Tab);
        EXPECT_TRUE(next->hasFocus());
        EXPECT_NE(entry->date(), before);
        EXPECT_TRUE(desktop->boxes.empty());
    }
}

TEST_F(DateEntryTest, EscapeAndBackspaceUndoWhatWasTypedIntoAPart)
{
    ASSERT_EQ(TestSupport::ChoosePart(entry), "15");
    QTest::keyClicks(entry, QStringLiteral("2"));
    EXPECT_EQ(Date(), "2026-12-02");
    QTest::keyClick(entry, Qt::Key_Escape);
    EXPECT_EQ(Date(), "2026-12-15");
    EXPECT_EQ(Shown(), "2026-12-15");
    // The part stays chosen.
    EXPECT_EQ(Selected(), "15");
    QTest::keyClicks(entry, QStringLiteral("28"));
    QTest::keyClick(entry, Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "2026-12-2");
    QTest::keyClicks(entry, QStringLiteral("7"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(Date(), "2026-12-27");
    EXPECT_TRUE(desktop->boxes.empty());
}

// Tab and Shift+Tab leave the entry from any part, and what is typed next lands in the next
// control; Left and Right move between the parts.
TEST_F(DateEntryTest, TabLeavesTheEntryFromAnyPart)
{
    struct Start {
        const char* name;
        std::function<void()> reach;
        const char* date; // after leaving
    };
    const Start starts[] = {
        {"a click into the year", [this] { TestSupport::ClickInto(entry, 1); }, "2026-12-15"},
        {"a click into the day", [this] { TestSupport::ClickInto(entry, 9); }, "2026-12-15"},
        {"the month chosen", [this] { TestSupport::ChoosePart(entry, 6); }, "2026-12-15"},
        {"the year after Tab", [this] { QTest::keyClick(next, Qt::Key_Tab); }, "2026-12-15"},
        {"the month after Right",
         [this] {
             QTest::keyClick(next, Qt::Key_Tab);
             QTest::keyClick(entry, Qt::Key_Right);
         },
         "2026-12-15"},
        {"a digit typed into the day chosen",
         [this] {
             TestSupport::ChoosePart(entry, 9);
             QTest::keyClick(entry, Qt::Key_1);
         },
         "2026-12-01"},
    };
    for (const Start& start : starts) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(start.name) + (backwards ? ", Shift+Tab" : ", Tab"));
            next->setFocus(Qt::TabFocusReason);
            next->clear();
            entry->setDate(Held);
            desktop->boxes.clear();
            start.reach();
            ASSERT_TRUE(entry->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            EXPECT_TRUE(next->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("09"));
            EXPECT_EQ(next->text(), "09");
            EXPECT_EQ(Date(), start.date);
            EXPECT_TRUE(desktop->boxes.empty());
        }
    }
}

TEST_F(DateEntryTest, LeftAndRightMoveBetweenTheParts)
{
    next->setFocus(Qt::TabFocusReason);
    QTest::keyClick(next, Qt::Key_Tab);
    ASSERT_EQ(Selected(), "2026");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selected;
    };
    const Step steps[] = {
        {Qt::Key_Right, {}, "12"},
        {Qt::Key_Right, {}, "15"},
        {Qt::Key_Right, {}, "15"},
        {Qt::Key_Left, {}, "12"},
        {Qt::Key_Left, {}, "2026"},
        {Qt::Key_Left, {}, "2026"},
        {Qt::Key_Right, Qt::ControlModifier, "12"},
    };
    for (const Step& step : steps) {
        QTest::keyClick(entry, step.key, step.modifiers);
        EXPECT_TRUE(entry->hasFocus());
        EXPECT_EQ(Selected(), step.selected);
    }
    // From the month clicked, the day.
    TestSupport::ClickInto(entry, 6);
    QTest::keyClick(entry, Qt::Key_Right);
    EXPECT_EQ(Selected(), "15");
    EXPECT_EQ(Date(), "2026-12-15");
    EXPECT_EQ(changes->count(), 0);
}

// Alt+Down and F4 open the calendar, as in the desktop's other drop-down fields; the arrow
// keys and Return pick a day there, Escape closes it as it was.
TEST_F(DateEntryTest, AltDownAndF4OpenTheCalendar)
{
    for (const TestSupport::CalendarKey& key : TestSupport::CalendarKeys) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(std::string(key.name) + (pick ? ", a day picked" : ", Escape"));
            entry->setDate(Held);
            entry->setFocus(Qt::TabFocusReason);
            // A date begun is dropped, without a box.
            QTest::keyClicks(entry, QStringLiteral("2025"));
            QTest::keyClick(entry, key.key, key.modifiers);
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup, entry->calendarWidget()->window());
            EXPECT_EQ(Date(), "2026-12-15");
            QWidget* calendar = popup->focusWidget() ? popup->focusWidget() : popup;
            if (pick) {
                QTest::keyClick(calendar, Qt::Key_Right);
                QTest::keyClick(calendar, Qt::Key_Return);
            } else {
                QTest::keyClick(calendar, Qt::Key_Escape);
            }
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(Date(), pick ? "2026-12-16" : "2026-12-15");
            EXPECT_TRUE(desktop->boxes.empty());
        }
    }
}

// The calendar names the months and weekdays in the interface language, whatever the
// desktop's own, switched while the program runs too.
TEST_F(DateEntryTest, TheCalendarSpeaksTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        QLocale::Language desktop;
        const char* month;
        const char* monday;
        const char* sunday;
    };
    const Case cases[] = {
        {"DE", QLocale::English, "Dezember", "Mo.", "So."},
        {"EN", QLocale::German, "December", "Mon", "Sun"},
        {"DE", QLocale::English, "Dezember", "Mo.", "So."},
    };
    const QLocale desktopLocale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QLocale::setDefault(QLocale(c.desktop));
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget* calendar = entry->calendarWidget();
        ASSERT_TRUE(calendar->isVisible());
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text(), QString::fromUtf8(c.month));
        // The row of weekdays, from Monday to Sunday.
        auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        const QAbstractItemModel* model = days->model();
        int first = 0;
        while (first < model->columnCount() && model->index(0, first).data().toString().isEmpty())
            ++first;
        EXPECT_EQ(model->index(0, first).data().toString(), QString::fromUtf8(c.monday));
        EXPECT_EQ(model->index(0, first + 6).data().toString(), QString::fromUtf8(c.sunday));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }
    QLocale::setDefault(desktopLocale);
}

// Every weekday's name fits its column, in the entry's font at any size.
TEST_F(DateEntryTest, TheCalendarShowsEveryWeekdayWhole)
{
    for (const char* language : {"DE", "EN"}) {
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
        for (int size = 8; size <= 20; ++size) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size) + " pt");
            QFont font = entry->font();
            font.setPointSize(size);
            font.setBold(true);
            entry->setFont(font);
            entry->setFocus(Qt::TabFocusReason);
            QTest::keyClick(entry, Qt::Key_F4);
            QCalendarWidget* calendar = entry->calendarWidget();
            ASSERT_TRUE(calendar->isVisible());
            auto* days =
                calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_NE(days, nullptr);
            // A cell keeps a margin on either side of its text.
            const int margins = 2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            const QFontMetrics metrics(font);
            for (int column = 0; column < days->model()->columnCount(); ++column) {
                const QString name = days->model()->index(0, column).data().toString();
                EXPECT_GE(days->columnWidth(column), metrics.horizontalAdvance(name) + margins)
                    << name.toStdString();
            }
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        }
    }
}

// An empty paste (nothing on the clipboard, or only blanks) does nothing: no box, and a date
// begun goes on.
TEST_F(DateEntryTest, AnEmptyPasteDoesNothing)
{
    for (const TestSupport::PasteWay way : TestSupport::PasteWays) {
        for (const char* pasted : {"", " \n"}) {
            for (const bool begun : {false, true}) {
                // Opening the menu drops a date begun, as the mouse does.
                if (begun && way == TestSupport::PasteWay::Menu)
                    continue;
                SCOPED_TRACE(std::string(TestSupport::PasteWayName(way)) + ": \"" + pasted +
                             (begun ? "\", a date begun" : "\""));
                Reach(States()[0]);
                if (begun)
                    QTest::keyClicks(entry, QStringLiteral("2025"));
                TestSupport::PasteDate(entry, QLatin1String(pasted), way);
                EXPECT_TRUE(desktop->boxes.empty());
                EXPECT_EQ(Date(), "2026-12-15");
                EXPECT_EQ(Shown(), begun ? "2025" : "2026-12-15");
                if (begun) {
                    QTest::keyClicks(entry, QStringLiteral("-11-14"));
                    EXPECT_EQ(Date(), "2025-11-14");
                }
                EXPECT_TRUE(desktop->boxes.empty());
            }
        }
    }
}

} // namespace
