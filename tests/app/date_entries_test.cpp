// Every date entry of every window takes a whole date typed after Tab, after Shift+Tab, as its
// window opens and over a part selected or chosen, and a pasted one; a day that does not exist
// is refused with the entry's message and the date held stays; a part chosen with the mouse
// still takes its own digits. Tab leaves it from any part, Alt+Down and F4 open its calendar.
// Where a save follows, the file holds the date typed.
#include "app/every_window.h"

#include "foundation/languages.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"
#include "support/date_typing.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

using Driver = TestSupport::WindowDriver;
using TestSupport::QueryTestValue;
namespace Seed = TestSupport::Seed;

const QDate Held(2024, 6, 15);

QString Shown(QDateEdit* entry)
{
    return entry->findChild<QLineEdit*>()->text();
}
QString Iso(const QDate& date)
{
    return date.toString(Qt::ISODate);
}
void Type(const QString& typed)
{
    QTest::keyClicks(QApplication::focusWidget(), typed);
}

class DateEntries : public EveryWindow::Test {
protected:
    Driver window{desktop};
    Driver invoicing{desktop};
    int64_t session = 0;
    int64_t client = 0;
    bool prepared = false;

    void Open(const char* language)
    {
        desktop->clock = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        OpenMainWindowOnRecords(language);
        session = LastID("Sessions");
        // A client whose record passes the clients window's checks, first in its list.
        const int64_t canada =
            QueryTestValue("select ID from Lookups where Description = 'Canada'").toLongLong();
        client = Seed::Client("Aaron", "Able")
                     .Address("Main Street 1", "Ottawa", "ON", "K1A 0A1")
                     .Country(canada)
                     .Gender(Seed::Lookup("GEN", "male").Language(language).Add())
                     .Salutation(Seed::Lookup("SAL", "Mr.").Language(language).Add())
                     .Add();
    }

    // The boxes shown since the last look, as failures.
    void NoBoxes()
    {
        for (const auto& box : desktop->boxes)
            ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        desktop->boxes.clear();
    }
    void ExpectRefused(QDateEdit* entry, const QString& text)
    {
        EXPECT_EQ(Iso(entry->date()), Iso(Held));
        EXPECT_EQ(Shown(entry), Iso(Held));
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "InvalidEntry"));
        EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "InvalidDate") + text +
                                              "\n" +
                                              Languages::Language("Shared", "HintDateFormat"));
        desktop->boxes.clear();
    }

    // Every date entry of a window, each of the kit; a window with a New button enters a
    // record first, so that its entries take dates.
    static std::vector<QDateEdit*> EntriesOf(QWidget* shown)
    {
        auto* newButton = shown->findChild<QPushButton*>(QStringLiteral("NewButton"));
        if (newButton && newButton->isEnabled()) {
            newButton->click();
            QApplication::processEvents();
        }
        std::vector<QDateEdit*> entries;
        for (QDateEdit* entry : Driver::Inside<QDateEdit>(shown)) {
            EXPECT_NE(dynamic_cast<Lib::DateEntry*>(entry), nullptr)
                << entry->objectName().toStdString() << " is no date entry of the kit";
            entries.push_back(entry);
        }
        return entries;
    }
    // Turns the tab panels the entry stands on to its page.
    static void Reveal(QDateEdit* entry)
    {
        for (QWidget* page = entry; page; page = page->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
            auto* panel = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (panel)
                panel->setCurrentWidget(page);
        }
        QApplication::processEvents();
    }
    // Runs the check on every date entry of every window, with the entry that had the focus
    // as its window opened.
    void OnEveryEntry(const std::function<void(QDateEdit*, bool, const std::string&)>& check)
    {
        int met = 0;
        EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* shown, const std::string&) {
            QApplication::setActiveWindow(shown);
            QWidget* opened = QApplication::focusWidget();
            for (QDateEdit* entry : EntriesOf(shown)) {
                ++met;
                const std::string name =
                    shown->objectName().toStdString() + "/" + entry->objectName().toStdString();
                EXPECT_TRUE(entry->isEnabled()) << name;
                Reveal(entry);
                const QDate original = entry->date();
                check(entry, opened == entry, name);
                // Unchanged, the window closes without a question.
                entry->setDate(original);
            }
            // The record entered is given up (a window without a New button closes by its
            // Cancel button, which the walk does).
            auto* cancel = shown->findChild<QPushButton*>(QStringLiteral("CancelButton"));
            if (shown->findChild<QPushButton*>(QStringLiteral("NewButton")) && cancel &&
                cancel->isEnabled())
                cancel->click();
            desktop->boxes.clear();
        });
        // The main window's session date, invoicing's, the editors', the reports' and more.
        EXPECT_GE(met, 10);
    }
    void ExpectRefusals();
    void ExpectCalendars(const char* june);

    // A date entry where a save follows: its window opened, the entry as it opens, and the
    // save with the date it stored.
    struct Saved {
        const char* name;
        std::function<QWidget*()> open;
        std::function<QString()> saveAndRead;
    };

    // The entry's window opened and active, the entry on its tab page; null where either is
    // missing. The window, where asked for, in `opened`.
    QDateEdit* OpenEntry(const Saved& e, QWidget** opened = nullptr)
    {
        QWidget* shown = e.open();
        if (opened)
            *opened = shown;
        if (!shown)
            return nullptr;
        QApplication::setActiveWindow(shown);
        auto* entry = window.Find<QDateEdit>(QLatin1String(e.name));
        if (entry)
            Reveal(entry);
        return entry;
    }

    QWidget* OpenRow(const char* module)
    {
        for (const Windows::Row& row : WindowTable::All())
            if (row.open && QLatin1String(row.module) == QLatin1String(module)) {
                row.open();
                QApplication::processEvents();
                return window.AttachWindow(row.number);
            }
        ADD_FAILURE() << "no window " << module;
        return nullptr;
    }
    // The review's editor; the invoices are prepared once, up to today.
    QWidget* OpenEditor(int editor)
    {
        if (!prepared) {
            if (!EveryWindow::PrepareInvoices(invoicing, QDate(2026, 12, 15)))
                return nullptr;
            prepared = true;
        } else {
            Invoicing::OpenForm_Invoicing();
            PrepareInvoices::OpenForm_PrepareInvoices();
        }
        Driver review(desktop);
        if (!review.AttachWindow(Windows::PrepareInvoices))
            return nullptr;
        QWidget* opened = EveryWindow::OpenEditor(review, EveryWindow::Editors[editor]);
        window.Attach(opened);
        return opened;
    }
    QString SaveAndRead(const QString& query)
    {
        window.Click(QStringLiteral("SaveButton"));
        QApplication::processEvents();
        return QueryTestValue(query);
    }

    std::vector<Saved> SavedEntries()
    {
        return {
            {"SessionDatePicker",
             [this] {
                 window.Attach(Main::Ui().window);
                 window.Click(QStringLiteral("EditButton"));
                 return Main::Ui().window;
             },
             [this] {
                 return SaveAndRead(
                     QStringLiteral("select Date from Sessions where ID = %1").arg(session));
             }},
            {"InvoiceDate", [this] { return OpenEditor(0); },
             [this] { return SaveAndRead(QStringLiteral("select Date from TempInvoiceHeaders")); }},
            {"SessionDate", [this] { return OpenEditor(1); },
             [this] {
                 return SaveAndRead(QStringLiteral("select SessionDate from TempInvoiceDetails"));
             }},
            {"IntakeDatePicker",
             [this] {
                 QWidget* clients = OpenRow("Clients");
                 if (clients)
                     window.Click(QStringLiteral("EditButton"));
                 return clients;
             },
             [this] {
                 return SaveAndRead(
                     QStringLiteral("select Intakedate from Clients where ID = %1").arg(client));
             }},
        };
    }
    void CloseAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main::Ui().window && w->isVisible())
                w->close();
        QApplication::processEvents();
        if (Main::CurrentMode() != Main::BrowseMode)
            Main::CancelEdit();
        desktop->boxes.clear();
    }
};

} // namespace

TEST_F(DateEntries, EveryEntryTakesAWholeDateTypedInEveryState)
{
    Open("EN");
    const char* typed[] = {"2025-11-30", "20231015", "-20250214", "2024-10-01"};
    const QDate dates[] = {{2025, 11, 30}, {2023, 10, 15}, {2025, 2, 14}, {2024, 10, 1}};
    OnEveryEntry([&](QDateEdit* entry, bool focusedAsOpened, const std::string& name) {
        if (focusedAsOpened) {
            SCOPED_TRACE(name + " as its window opens");
            Type(QStringLiteral("2025-11-30"));
            EXPECT_EQ(Iso(entry->date()), "2025-11-30");
            NoBoxes();
        }
        int i = 0;
        for (const TestSupport::DateState& state : TestSupport::DateStates()) {
            for (const char* text : typed) {
                SCOPED_TRACE(name + " " + state.name + ": " + text);
                entry->setDate(Held);
                ASSERT_TRUE(state.reach(entry));
                Type(QLatin1String(text));
                EXPECT_EQ(Iso(entry->date()), Iso(dates[i++ % 4]));
                EXPECT_EQ(Shown(entry), Iso(entry->date()));
                NoBoxes();
            }
        }
        // A part chosen with the mouse, by one click, takes its own digits, and Left keeps
        // what was typed into it. (First: a press soon after a double-click is a triple click.)
        {
            SCOPED_TRACE(name + " the day clicked");
            entry->setDate(Held);
            TestSupport::ClickInto(entry, 9);
            Type(QStringLiteral("9"));
            QTest::keyClick(entry, Qt::Key_Left);
            EXPECT_EQ(Iso(entry->date()), "2024-06-09");
            Type(QStringLiteral("10"));
            QTest::keyClick(entry, Qt::Key_Tab);
            EXPECT_EQ(Iso(entry->date()), "2024-10-09");
            NoBoxes();
        }
        // By a double-click.
        SCOPED_TRACE(name + " the day chosen");
        entry->setDate(Held);
        ASSERT_EQ(TestSupport::ChoosePart(entry), "15");
        Type(QStringLiteral("20"));
        EXPECT_EQ(Iso(entry->date()), "2024-06-20");
        NoBoxes();
    });
}

TEST_F(DateEntries, EveryEntryTakesAPastedDateAndRefusesADayThatDoesNotExist)
{
    Open("EN");
    OnEveryEntry([&](QDateEdit* entry, bool, const std::string& name) {
        for (const TestSupport::PasteWay way : TestSupport::PasteWays) {
            SCOPED_TRACE(name + " " + TestSupport::PasteWayName(way));
            entry->setDate(Held);
            ASSERT_TRUE(TestSupport::TabInto(entry));
            TestSupport::PasteDate(entry, QStringLiteral("2025-03-01"), way);
            EXPECT_EQ(Iso(entry->date()), "2025-03-01");
            EXPECT_EQ(Shown(entry), "2025-03-01");
            NoBoxes();

            entry->setDate(Held);
            ASSERT_TRUE(TestSupport::TabInto(entry));
            TestSupport::PasteDate(entry, QStringLiteral("2025-02-29"), way);
            ExpectRefused(entry, QStringLiteral("2025-02-29"));

            // Nothing pasted does nothing.
            TestSupport::PasteDate(entry, QString(), way);
            EXPECT_EQ(Iso(entry->date()), Iso(Held));
            NoBoxes();
        }
    });
}

// In the entry's language; the same form of date in both.
void DateEntries::ExpectRefusals()
{
    OnEveryEntry([&](QDateEdit* entry, bool, const std::string& name) {
        SCOPED_TRACE(name);
        entry->setDate(Held);
        ASSERT_TRUE(TestSupport::TabInto(entry, true));
        Type(QStringLiteral("2025-02-30"));
        ExpectRefused(entry, QStringLiteral("2025-02-30"));
        entry->setDate(Held);
        ASSERT_TRUE(TestSupport::TabInto(entry));
        TestSupport::PasteDate(entry, QStringLiteral("2025-02-29"));
        ExpectRefused(entry, QStringLiteral("2025-02-29"));
        // Over a part chosen, what was typed is quoted, and the date held stays.
        entry->setDate(Held);
        ASSERT_EQ(TestSupport::ChoosePart(entry), "15");
        Type(QStringLiteral("2025-02-30"));
        ExpectRefused(entry, QStringLiteral("2025-02-30"));
    });
}

TEST_F(DateEntries, ADayThatDoesNotExistIsRefusedAndChangesNothing)
{
    Open("EN");
    ExpectRefusals();
}

TEST_F(DateEntries, ADayThatDoesNotExistIsRefusedAndChangesNothingInGerman)
{
    Open("DE");
    ExpectRefusals();
}

TEST_F(DateEntries, TheUpArrowStillStepsTheTypedDate)
{
    Open("EN");
    OnEveryEntry([&](QDateEdit* entry, bool, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(TestSupport::TabInto(entry));
        Type(QStringLiteral("2025-11-14"));
        QTest::keyClick(entry, Qt::Key_Up);
        EXPECT_EQ(Iso(entry->date()), "2025-11-15");
        EXPECT_TRUE(entry->calendarPopup());
        NoBoxes();
    });
}

// Where a save follows, the date typed in each state is the date the file holds.
TEST_F(DateEntries, AWholeDateTypedIsTheDateStored)
{
    Open("EN");
    std::vector<TestSupport::DateState> states = TestSupport::DateStates();
    states.insert(states.begin(),
                  {"as its window opens", [](QDateEdit* entry) { return entry->hasFocus(); }});
    const QDate dates[] = {
        {2025, 11, 30}, {2025, 10, 1}, {2023, 9, 15}, {2024, 10, 1}, {2025, 1, 31}};
    for (const Saved& e : SavedEntries()) {
        int i = 0;
        for (const TestSupport::DateState& state : states) {
            const QDate typed = dates[i++];
            SCOPED_TRACE(std::string(e.name) + " " + state.name);
            QDateEdit* entry = OpenEntry(e);
            ASSERT_NE(entry, nullptr);
            // Only the editors and the session form put the keyboard in their date as they open.
            if (!state.reach(entry)) {
                EXPECT_EQ(QLatin1String(e.name), QLatin1String("IntakeDatePicker"));
                CloseAll();
                continue;
            }
            Type(i % 2 ? Iso(typed) : typed.toString(QStringLiteral("yyyyMMdd")));
            EXPECT_EQ(Shown(entry), Iso(typed));
            EXPECT_EQ(e.saveAndRead(), Iso(typed));
            NoBoxes();
            CloseAll();
        }
    }
}

// Where a save follows, the digits of a part chosen with the mouse, or a whole date typed over
// it, are the date the file holds: the intake date with its day chosen, the session date with
// its month.
TEST_F(DateEntries, ADateTypedOverAChosenPartIsTheDateStored)
{
    Open("EN");
    struct Case {
        const char* how; // "click", "double-click" or "drag"
        int position;    // 6: the month, 9: the day
        const char* typed;
        const char* stored;
    };
    // The drags first: a press soon after a double-click near it is a triple click.
    const Case cases[] = {
        {"drag", 9, "20251130", "2025-11-30"},
        {"drag", 6, "2025-11-14", "2025-11-14"},
        {"click", 9, "9", "2024-06-09"},
        {"click", 6, "10", "2024-10-15"},
        {"click", 9, "2025-11-30", "2025-11-30"},
        {"double-click", 9, "2025-11-30", "2025-11-30"},
        {"double-click", 6, "2025-11-14", "2025-11-14"},
    };
    for (const Saved& e : SavedEntries()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + " " + c.how + " " +
                         (c.position < 8 ? "month" : "day") + ": " + c.typed);
            QDateEdit* entry = OpenEntry(e);
            ASSERT_NE(entry, nullptr);
            entry->setDate(Held);
            const QLatin1String how(c.how);
            QString chosen;
            if (how == QLatin1String("drag")) {
                chosen = TestSupport::DragOverPart(entry, c.position);
            } else if (how == QLatin1String("click")) {
                TestSupport::ClickInto(entry, c.position);
                chosen = entry->findChild<QLineEdit*>()->selectedText();
            } else {
                chosen = TestSupport::ChoosePart(entry, c.position);
            }
            ASSERT_EQ(chosen, c.position < 8 ? "06" : "15");
            Type(QLatin1String(c.typed));
            // A part's digits are entered as the entry is left.
            if (how == QLatin1String("click"))
                QTest::keyClick(entry, Qt::Key_Tab);
            EXPECT_EQ(Shown(entry), QLatin1String(c.stored));
            EXPECT_EQ(e.saveAndRead(), QLatin1String(c.stored));
            NoBoxes();
            CloseAll();
        }
    }
}

namespace {

// The tab stop a focus control stands for (a combo's edit stands for its combo).
QWidget* StopOf(QWidget* focused, const QList<QWidget*>& stops)
{
    while (focused && !stops.contains(focused))
        focused = focused->parentWidget();
    return focused;
}

} // namespace

// Tab and Shift+Tab leave every entry from any part for the window's next and previous stop.
TEST_F(DateEntries, TabLeavesEveryEntryFromAnyPart)
{
    Open("EN");
    struct Start {
        const char* name;
        std::function<void(QDateEdit*)> reach;
    };
    const Start starts[] = {
        {"a click into the year", [](QDateEdit* entry) { TestSupport::ClickInto(entry, 1); }},
        {"the month chosen", [](QDateEdit* entry) { TestSupport::ChoosePart(entry, 6); }},
        {"the month after Tab, Right",
         [](QDateEdit* entry) {
             TestSupport::TabInto(entry);
             QTest::keyClick(entry, Qt::Key_Right);
         }},
    };
    OnEveryEntry([&](QDateEdit* entry, bool, const std::string& name) {
        const QList<QWidget*> stops = Lib::TabStops(entry->window());
        const qsizetype at = stops.indexOf(entry);
        ASSERT_GE(at, 0) << name;
        const qsizetype count = stops.size();
        for (const Start& start : starts) {
            for (const bool backwards : {false, true}) {
                SCOPED_TRACE(name + " " + start.name + (backwards ? ", Shift+Tab" : ", Tab"));
                entry->setDate(Held);
                start.reach(entry);
                ASSERT_TRUE(entry->hasFocus());
                QTest::keyClick(entry, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
                EXPECT_EQ(StopOf(QApplication::focusWidget(), stops),
                          stops[(at + (backwards ? count - 1 : 1)) % count]);
                EXPECT_EQ(Iso(entry->date()), Iso(Held));
                NoBoxes();
            }
        }
    });
}

// The hour typed after the session date, left by Tab from its year, is no date.
TEST_F(DateEntries, AnHourTypedAfterTabFromTheYearLandsInTheHour)
{
    Open("EN");
    window.Attach(Main::Ui().window);
    window.Click(QStringLiteral("EditButton"));
    QApplication::setActiveWindow(Main::Ui().window);
    auto* entry = window.Find<QDateEdit>(QStringLiteral("SessionDatePicker"));
    ASSERT_NE(entry, nullptr);
    const QDate date = entry->date();
    TestSupport::ClickInto(entry, 1);
    QTest::keyClick(entry, Qt::Key_Tab);
    auto* hour = window.Find<QWidget>(QStringLiteral("HourCombo"));
    ASSERT_NE(hour, nullptr);
    EXPECT_TRUE(hour->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == hour);
    Type(QStringLiteral("10"));
    EXPECT_EQ(entry->date(), date);
    NoBoxes();
    Main::CancelEdit();
}

// Alt+Down and F4 open the calendar of every entry, in the interface language.
void DateEntries::ExpectCalendars(const char* june)
{
    OnEveryEntry([&](QDateEdit* entry, bool, const std::string& name) {
        for (const TestSupport::CalendarKey& key : TestSupport::CalendarKeys) {
            SCOPED_TRACE(name + " " + key.name);
            entry->setDate(Held);
            ASSERT_TRUE(TestSupport::TabInto(entry));
            QTest::keyClick(entry, key.key, key.modifiers);
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            QCalendarWidget* calendar = entry->calendarWidget();
            EXPECT_EQ(popup, calendar->window());
            auto* month =
                calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            ASSERT_NE(month, nullptr);
            EXPECT_EQ(month->text(), QLatin1String(june));
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(Iso(entry->date()), Iso(Held));
            NoBoxes();
        }
    });
}

TEST_F(DateEntries, AltDownAndF4OpenTheCalendar)
{
    Open("EN");
    ExpectCalendars("June");
}

TEST_F(DateEntries, AltDownAndF4OpenTheCalendarInGerman)
{
    Open("DE");
    ExpectCalendars("Juni");
}

// The calendar opened and closed again is no change: the window closes without a question.
TEST_F(DateEntries, OpeningTheCalendarIsNoChange)
{
    Open("EN");
    for (const Saved& e : SavedEntries()) {
        SCOPED_TRACE(e.name);
        QWidget* opened = nullptr;
        QDateEdit* entry = OpenEntry(e, &opened);
        ASSERT_NE(entry, nullptr);
        const QStringList before = RecordForm::EntriesOf({opened});
        ASSERT_TRUE(TestSupport::TabInto(entry));
        QTest::keyClick(entry, Qt::Key_Down, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        EXPECT_EQ(RecordForm::EntriesOf({opened}), before);
        if (opened != Main::Ui().window) {
            const QPointer<QWidget> closed = opened;
            opened->close();
            QApplication::processEvents();
            EXPECT_TRUE(!closed || !closed->isVisible());
        }
        NoBoxes();
        CloseAll();
    }
}
