// Every date entry of the program takes a whole date typed over its selected text, with or
// without the hyphens, and keeps it where a save follows; a day that does not exist is refused
// with the entry's message; the arrow keys still step.
#include "app/every_window.h"

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Driver = TestSupport::WindowDriver;
using TestSupport::QueryTestValue;
namespace Seed = TestSupport::Seed;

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

    // A date entry: the window it stands in, opened and ready for typing, and where a save
    // follows, the save and the date it stored.
    struct Entry {
        const char* name;
        std::function<QWidget*()> open;
        std::function<QString()> saveAndRead = {};
    };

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

    std::vector<Entry> Entries()
    {
        return {
            {"SessionDatePicker",
             [this] {
                 window.Attach(Main::Ui().window);
                 window.Click(QStringLiteral("EditButton"));
                 return Main::Ui().window;
             },
             [this] {
                 window.Click(QStringLiteral("SaveButton"));
                 return QueryTestValue(
                     QStringLiteral("select Date from Sessions where ID = %1").arg(session));
             }},
            {"PrepareDate", [this] { return OpenRow("Invoicing"); }},
            {"PrintDate", [this] { return OpenRow("Invoicing"); }},
            {"InvoiceDate", [this] { return OpenEditor(0); },
             [this] { return SaveAndRead(QStringLiteral("select Date from TempInvoiceHeaders")); }},
            {"SessionDate", [this] { return OpenEditor(1); },
             [this] {
                 return SaveAndRead(QStringLiteral("select SessionDate from TempInvoiceDetails"));
             }},
            {"FromDatePicker", [this] { return OpenRow("SessionReport"); }},
            {"ToDatePicker", [this] { return OpenRow("SessionReport"); }},
            {"CutoffDatePicker", [this] { return OpenRow("InvoiceReport"); }},
            {"CutOffDate", [this] { return OpenRow("Archiving"); }},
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

    // The entry of the window, focused as a click leaves it.
    QDateEdit* Focus(QWidget* opened, const char* name)
    {
        if (!opened)
            return nullptr;
        opened->show();
        QApplication::setActiveWindow(opened);
        auto* entry = window.Find<QDateEdit>(QLatin1String(name));
        if (!entry)
            return nullptr;
        EXPECT_TRUE(entry->isEnabled()) << name;
        entry->setFocus(Qt::MouseFocusReason);
        return entry;
    }
    static QString Shown(QDateEdit* entry) { return entry->findChild<QLineEdit*>()->text(); }
    static void TypeOverAll(QDateEdit* entry, const QString& typed)
    {
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(entry, typed);
    }
    void ExpectRefusal(const char* language);
    void CloseAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main::Ui().window && w->isVisible())
                w->close();
        QApplication::processEvents();
        if (Main::CurrentMode() != Main::BrowseMode)
            Main::CancelEdit();
    }
};

} // namespace

TEST_F(DateEntries, AWholeDateTypedOverTheSelectionIsTheDateTypedAndStored)
{
    Open("EN");
    for (const char* typed : {"2025-11-14", "20251114"}) {
        for (const Entry& e : Entries()) {
            SCOPED_TRACE(std::string(e.name) + " " + typed);
            QDateEdit* entry = Focus(e.open(), e.name);
            ASSERT_NE(entry, nullptr);
            entry->setDate(QDate(2026, 12, 15)); // not the date typed before
            TypeOverAll(entry, QLatin1String(typed));
            EXPECT_EQ(entry->date().toString(Qt::ISODate), "2025-11-14");
            EXPECT_EQ(Shown(entry), "2025-11-14");
            if (e.saveAndRead) {
                EXPECT_EQ(e.saveAndRead(), "2025-11-14");
            }
            for (const auto& box : desktop->boxes)
                ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
            desktop->boxes.clear();
            CloseAll();
        }
    }
}

// In the entry's language; the same form of date in both.
void DateEntries::ExpectRefusal(const char* language)
{
    Open(language);
    const QString message = Languages::Language("Shared", "InvalidDate") + "2025-02-30\n" +
                            Languages::Language("Shared", "HintDateFormat");
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        QDateEdit* entry = Focus(e.open(), e.name);
        ASSERT_NE(entry, nullptr);
        const QDate before = entry->date();
        const QString shown = Shown(entry);
        desktop->boxes.clear();
        TypeOverAll(entry, QStringLiteral("2025-02-30"));
        EXPECT_EQ(entry->date().toString(Qt::ISODate), before.toString(Qt::ISODate));
        EXPECT_EQ(Shown(entry), shown);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "InvalidEntry"));
        EXPECT_EQ(desktop->boxes[0].text, message);
        desktop->boxes.clear();
        CloseAll();
        desktop->boxes.clear();
    }
}

TEST_F(DateEntries, ADayThatDoesNotExistIsRefusedAndChangesNothing)
{
    ExpectRefusal("EN");
}

TEST_F(DateEntries, ADayThatDoesNotExistIsRefusedAndChangesNothingInGerman)
{
    ExpectRefusal("DE");
}

TEST_F(DateEntries, TheUpArrowStillStepsTheTypedDate)
{
    Open("EN");
    for (const Entry& e : Entries()) {
        SCOPED_TRACE(e.name);
        QDateEdit* entry = Focus(e.open(), e.name);
        ASSERT_NE(entry, nullptr);
        TypeOverAll(entry, QStringLiteral("2025-11-14"));
        QTest::keyClick(entry, Qt::Key_Up);
        EXPECT_EQ(entry->date().toString(Qt::ISODate), "2025-11-15");
        EXPECT_TRUE(entry->calendarPopup());
        desktop->boxes.clear();
        CloseAll();
        desktop->boxes.clear();
    }
}

// The table above holds every date entry that any window of the program shows.
TEST_F(DateEntries, TheTableHoldsEveryDateEntry)
{
    Open("EN");
    std::set<std::string> listed;
    for (const Entry& e : Entries())
        listed.insert(e.name);
    std::set<std::string> found;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* w, const std::string&) {
        for (QDateEdit* entry : Driver::Inside<QDateEdit>(w))
            found.insert(entry->objectName().toStdString());
    });
    EXPECT_EQ(found, listed);
}
