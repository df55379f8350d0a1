#pragma once

// Every window a person can open, one after the other: the main window, each window of the
// table of windows, and the review of prepared invoices with its two editors, which open from
// the invoicing window. Each is shown, handed to the check and closed again (the main window
// stays open).

#include "main/mainwin_fixture.h"
#include "support/window_checks.h"
#include "support/window_driver.h"

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"

#include <QApplication>
#include <QDate>

#include <functional>
#include <string>

namespace EveryWindow {

// The main window with the windows a test opens from it, which are closed after the test.
class Test : public MainWindowTesting::MainWindowTest {
protected:
    // The main window in a language, on records that every window has something of to show:
    // a session type, a currency and a country in that language, a client with a fee, a
    // therapist, a session of the two and a template.
    void OpenMainWindowOnRecords(const char* language)
    {
        namespace Seed = TestSupport::Seed;
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
        const int64_t type = Seed::SessionType("Individual").Order(1).Language(language).Add();
        Seed::Lookup("CUR", "EUR").Language(language).Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Language(language).Add();
        const int64_t anna = Seed::Client("Anna", "Zeller").Fee1(12345).Country(canada).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        Seed::Session("2024-03-01", 9 * 60, 10 * 60, type)
            .Client(anna, 12345)
            .Therapist(tom)
            .Notes("Start")
            .Add();
        Seed::Template("Monday", type).Start(540).Duration(50).Client(anna).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main::Ui().window)
                w->close();
        QApplication::processEvents();
        MainWindowTest::TearDown();
    }
};

// Tab panels are turned to as the checks of every window turn them.
using TestSupport::Pages;
using TestSupport::TurnTabPages;

// Opens the invoicing window with `invoicing` attached to it and prepares the invoices up to
// `upTo`; the window, null where it did not open.
inline QWidget* PrepareInvoices(TestSupport::WindowDriver& invoicing, const QDate& upTo)
{
    Invoicing::OpenForm_Invoicing();
    QWidget* window = invoicing.AttachWindow(Windows::Invoicing);
    if (window) {
        invoicing.SetDate(QStringLiteral("PrepareDate"), upTo);
        invoicing.Click(QStringLiteral("PrepareButton"));
    }
    return window;
}

// The two editors of the review of prepared invoices, each opened on the first row of its list.
struct Editor {
    const char* list;
    const char* button;
    const char* window;
};
inline constexpr Editor Editors[] = {{"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow"},
                                     {"DetailList", "ModifyDetailButton", "DetailEditorWindow"}};

// The editor opened from the review; null where it did not open.
inline QWidget* OpenEditor(TestSupport::WindowDriver& review, const Editor& editor)
{
    review.SetCurrentRow(0, QLatin1String(editor.list));
    review.Press(QLatin1String(editor.button));
    return TestSupport::WindowDriver::TopLevel(QLatin1String(editor.window));
}

using Check = std::function<void(QWidget* window, const std::string& name)>;

inline void Show(QWidget* window, const std::string& name, const Check& check)
{
    if (!window) {
        ADD_FAILURE() << name << " did not open";
        return;
    }
    window->show();
    QApplication::processEvents();
    check(window, name);
}

inline std::string Name(const Windows::Row& row)
{
    return std::to_string(row.number) + " " + row.module;
}

// Opens each window of the table of windows in turn, hands it to `visit` (null where it did
// not open) and closes it again where it is still open.
inline void ForEachTableWindow(const std::function<void(const Windows::Row&, QWidget*)>& visit)
{
    for (const Windows::Row& row : WindowTable::All()) {
        if (!row.open)
            continue;
        row.open();
        QApplication::processEvents();
        visit(row, Windows::Find(row.number));
        if (QWidget* window = Windows::Find(row.number))
            window->close();
        QApplication::processEvents();
    }
}

// The invoicing window prepares the invoices of `upTo`, which the database must hold.
inline void Visit(Platform::ScriptedServices*& desktop, const QDate& upTo, const Check& check)
{
    using Driver = TestSupport::WindowDriver;
    Show(Main::Ui().window, "main window", check);
    ForEachTableWindow(
        [&check](const Windows::Row& row, QWidget* window) { Show(window, Name(row), check); });
    Driver invoicing(desktop);
    ASSERT_NE(PrepareInvoices(invoicing, upTo), nullptr);
    for (const auto& box : invoicing.Boxes())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    Driver prepared(desktop);
    Show(prepared.AttachWindow(Windows::PrepareInvoices), "prepared invoices", check);
    for (const Editor& e : Editors) {
        QWidget* editor = OpenEditor(prepared, e);
        Show(editor, e.window, check);
        if (editor)
            editor->close();
        QApplication::processEvents();
    }
}

} // namespace EveryWindow
