// A whole date typed over the selected text of a date entry is the date typed; what is not a
// date is refused with a message, and the entry's own stepping and parts keep working.
#include "foundation/languages.h"
#include "foundation/ui/date_entry.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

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
    QString Shown() const { return entry->findChild<QLineEdit*>()->text(); }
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
    };
    const Case cases[] = {
        {"EN", "2025-02-30", "Invalid entry/selection",
         "There is no such date: 2025-02-30\nFormat: yyyy-mm-dd"},
        {"EN", "20251332", "Invalid entry/selection",
         "There is no such date: 20251332\nFormat: yyyy-mm-dd"},
        {"DE", "2023-02-29", "Eingabe/Auswahl ungültig",
         "Dieses Datum gibt es nicht: 2023-02-29\nFormat: jjjj-mm-tt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        desktop->boxes.clear();
        changes->clear();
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

    // Typing into a part that is selected alone edits that part.
    entry->setDate(Held);
    next->setFocus(Qt::TabFocusReason);
    entry->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(entry, QStringLiteral("2024"));
    EXPECT_EQ(Date(), "2024-12-15");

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
