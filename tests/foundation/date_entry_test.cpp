// A whole date typed or pasted into a date entry is the date typed, whatever part is selected
// or wherever the caret stands; what is not a date is refused with a message, and the entry's
// own stepping and the part a person chose keep working.
#include "foundation/languages.h"
#include "foundation/ui/date_entry.h"
#include "support/date_typing.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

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
    };
    static std::vector<State> States()
    {
        std::vector<State> states;
        const char* selected[] = {"2026", "15", "12", ""};
        int i = 0;
        for (const TestSupport::DateState& shared : TestSupport::DateStates())
            states.push_back({shared.name, shared.reach, selected[i++]});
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
            EXPECT_EQ(changes->count(), 1);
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

} // namespace
