// Escape closes every sub window as its close box does, and never the main window; Enter
// presses the push button that has the keyboard in every window, and no window opens with the
// keyboard in a read-only field; Tab moves on from the record windows' multi-line fields, where
// Ctrl+Tab types a tab character.
#include "app/every_window.h"

#include "app/wiring.h"
#include "foundation/ui/master.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/window_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <set>
#include <string>

namespace {

using Driver = TestSupport::WindowDriver;

class WindowKeys : public EveryWindow::Test {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        Master::SetWiring(App::MakeWiring());
        OpenMainWindowOnRecords("EN");
    }

    // Escape where the window has its focus (the window itself when nothing in it has).
    static bool Escape(QWidget* window)
    {
        QPointer<QWidget> guard(window);
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull() || !guard->isVisible();
    }
};

TEST_F(WindowKeys, EscapeClosesEverySubWindowButNotTheMainWindow)
{
    EveryWindow::ForEachTableWindow([](const Windows::Row& row, QWidget* window) {
        ASSERT_NE(window, nullptr) << row.module;
        EXPECT_TRUE(Escape(window)) << EveryWindow::Name(row);
        EXPECT_FALSE(Windows::IsOpen(row.number)) << EveryWindow::Name(row);
    });
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    EXPECT_FALSE(Escape(Main::Ui().window));
}

TEST_F(WindowKeys, EscapeClosesTheReviewOfPreparedInvoicesAndItsEditors)
{
    Driver invoicing(desktop);
    ASSERT_NE(EveryWindow::PrepareInvoices(invoicing, QDate(2024, 3, 15)), nullptr);
    Driver review(desktop);
    ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    for (const EveryWindow::Editor& e : EveryWindow::Editors) {
        QWidget* window = EveryWindow::OpenEditor(review, e);
        ASSERT_NE(window, nullptr) << e.window;
        EXPECT_TRUE(Escape(window)) << e.window;
    }
    EXPECT_TRUE(Escape(review.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::PrepareInvoices));
    EXPECT_TRUE(Escape(invoicing.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::Invoicing));
}

// The two Enter keys as a keyboard sends them.
struct EnterKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const EnterKey EnterKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                              {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier}};

// The button reached by Tab, as a keyboard user reaches it; Enter pressed on it. Whether its
// clicked signal came.
bool EnterOn(QAbstractButton* button, const EnterKey& key)
{
    QApplication::setActiveWindow(button->window());
    EXPECT_TRUE(QTest::qWaitForWindowActive(button->window()));
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(button->hasFocus()) << button->objectName().toStdString();
    bool clicked = false;
    const QMetaObject::Connection spy =
        QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    QTest::keyClick(button, key.key, key.modifiers);
    QObject::disconnect(spy);
    return clicked;
}

// The buttons a keyboard user presses most, each with what its press does.
TEST_F(WindowKeys, EnterPressesTheButtonThatHasTheKeyboard)
{
    // What a press did: the window's mode, or what it told (a box, its status line).
    using Done = std::function<bool(Driver & window, const QString& statusBefore)>;
    const Done told = [this](Driver& window, const QString& statusBefore) {
        return !desktop->boxes.empty() || window.Status(0) != statusBefore;
    };
    const auto mode = [](const char* key) -> Done {
        return [key](Driver& window, const QString&) {
            return window.Status(1) == QLatin1Char(' ') + Languages::Shared(key);
        };
    };
    const auto sessionMode = [](int wanted) -> Done {
        return [wanted](Driver&, const QString&) { return Main::CurrentMode() == wanted; };
    };
    struct Case {
        int window;
        const char* button;
        Done done;
    };
    const Case cases[] = {
        {Windows::Main, "NewButton", sessionMode(Main::InsertMode)},
        {Windows::Main, "EditButton", sessionMode(Main::EditMode)},
        {Windows::Clients, "NewButton", mode("InsertMode")},
        {Windows::Clients, "EditButton", mode("EditMode")},
        {Windows::Therapists, "EditButton", mode("EditMode")},
        {Windows::Invoicing, "PrintButton", told},
        {Windows::SessionReport, "PrintButton", told},
        {Windows::Backup, "StartButton", told},
    };
    for (const Case& c : cases) {
        for (const EnterKey& key : EnterKeys) {
            SCOPED_TRACE(std::to_string(c.window) + " " + c.button + ", " + key.name);
            if (c.window != Windows::Main) {
                ASSERT_TRUE(WindowTable::Open(c.window));
            }
            QApplication::processEvents();
            Driver window(desktop);
            ASSERT_NE(window.AttachWindow(c.window), nullptr);
            desktop->boxes.clear();
            const QString statusBefore = window.Status(0);
            auto* button = window.Find<QPushButton>(QLatin1String(c.button));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            EXPECT_TRUE(EnterOn(button, key));
            QApplication::processEvents();
            EXPECT_TRUE(c.done(window, statusBefore));
            // Back as it was: the edit given up, the window closed.
            if (c.window == Windows::Main) {
                Main::CancelEdit();
            } else {
                auto* cancel = window.Window()->findChild<QPushButton*>("CancelButton");
                if (cancel && cancel->isEnabled())
                    cancel->click();
                window.Close();
            }
            QApplication::processEvents();
        }
    }
}

// What the form shows of its record: a line's text, a date.
QString Shown(const QWidget* control)
{
    if (const auto* date = qobject_cast<const QDateTimeEdit*>(control))
        return date->date().toString(Qt::ISODate);
    const auto* line = qobject_cast<const QLineEdit*>(control);
    return line ? line->text() : QString();
}

// The picture buttons that move through the records, of the main window and of a record
// window, two records each: Enter on one moves as its click does.
TEST_F(WindowKeys, EnterPressesTheNavigationButtons)
{
    namespace Seed = TestSupport::Seed;
    const int64_t type = Seed::SessionType("Group").Order(2).Language("EN").Add();
    const int64_t ben = Seed::Client("Ben", "Cole").Add();
    const int64_t uma = Seed::Therapist("Uma", "Lind").Add();
    Main::ReloadSessionsAt(
        Seed::Session("2024-03-08", 9 * 60, 10 * 60, type).Client(ben, 0).Therapist(uma).Add());
    struct Case {
        int window;
        const char* field; // that tells the two records apart
    };
    struct Move {
        const char* button;
        const char* from; // the button clicked first, to stand at the other end
        bool toFirst;
    };
    const Case windows[] = {{Windows::Main, "SessionDatePicker"},
                            {Windows::Clients, "LastNameField"}};
    const Move moves[] = {{"FirstButton", "LastButton", true},
                          {"PriorButton", "LastButton", true},
                          {"NextButton", "FirstButton", false},
                          {"LastButton", "FirstButton", false}};
    for (const Case& c : windows) {
        if (c.window != Windows::Main) {
            ASSERT_TRUE(WindowTable::Open(c.window));
        }
        QApplication::processEvents();
        Driver window(desktop);
        ASSERT_NE(window.AttachWindow(c.window), nullptr);
        const auto shownAfter = [&](const char* button) {
            window.Find<QAbstractButton>(QLatin1String(button))->click();
            QApplication::processEvents();
            return Shown(window.Find(QLatin1String(c.field)));
        };
        const QString first = shownAfter("FirstButton");
        const QString last = shownAfter("LastButton");
        ASSERT_NE(first, last);
        for (const Move& move : moves) {
            for (const EnterKey& key : EnterKeys) {
                SCOPED_TRACE(std::to_string(c.window) + " " + move.button + ", " + key.name);
                const QString before = shownAfter(move.from);
                ASSERT_EQ(before, move.toFirst ? last : first);
                auto* button = window.Find<QAbstractButton>(QLatin1String(move.button));
                ASSERT_TRUE(button->isEnabled());
                EXPECT_TRUE(EnterOn(button, key));
                QApplication::processEvents();
                EXPECT_EQ(Shown(window.Find(QLatin1String(c.field))), move.toFirst ? first : last);
            }
        }
        if (c.window != Windows::Main)
            window.Close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
}

// A push button beside each of every window's own: Enter on it presses it, whatever the window.
TEST_F(WindowKeys, EnterPressesAFocusedButtonInEveryWindow)
{
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [](QWidget* window, const std::string& name) {
        std::set<QWidget*> places;
        // Where a person can press one: not in a form locked in browse mode.
        for (QPushButton* button : Driver::Inside<QPushButton>(window))
            if (button->isVisible() && button->isEnabled())
                places.insert(button->parentWidget());
        for (QWidget* place : places) {
            for (const EnterKey& key : EnterKeys) {
                SCOPED_TRACE(name + " " + place->objectName().toStdString() + ", " + key.name);
                QPushButton probe(QStringLiteral("Probe"), place);
                probe.show();
                EXPECT_TRUE(EnterOn(&probe, key));
            }
        }
    });
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
}

// A window opens with the keyboard in a control that takes it, never in a read-only field that
// would swallow what is typed.
TEST_F(WindowKeys, NoWindowOpensWithTheKeyboardInAReadOnlyField)
{
    EveryWindow::ForEachTableWindow([](const Windows::Row& row, QWidget* window) {
        ASSERT_NE(window, nullptr) << row.module;
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            EXPECT_FALSE(field->isReadOnly())
                << EveryWindow::Name(row) << ": " << field->objectName().toStdString();
        }
    });
}

class MultiLineKeys : public EveryWindow::Test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        OpenMainWindowOnRecords(GetParam());
    }

    // In the field, typed into after a click: Tab and Shift+Tab go to the stops after and
    // before it, leaving its text as typed; Ctrl+Tab types a tab character and stays.
    static void Expect(QWidget* window, QTextEdit* field, const std::string& name)
    {
        SCOPED_TRACE(name + " " + field->objectName().toStdString());
        const QList<QWidget*> stops = Lib::TabStops(window);
        const qsizetype at = stops.indexOf(field);
        ASSERT_GE(at, 0);
        const auto clickIn = [field] {
            QTest::mouseClick(field->viewport(), Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), field);
            QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        };
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            qsizetype to;
        } moves[] = {{Qt::Key_Tab, Qt::NoModifier, (at + 1) % stops.size()},
                     {Qt::Key_Backtab, Qt::ShiftModifier, (at + stops.size() - 1) % stops.size()}};
        clickIn();
        QTest::keyClicks(field, QStringLiteral("ab"));
        const QString typed = field->toPlainText();
        ASSERT_TRUE(typed.endsWith(QStringLiteral("ab")));
        for (const auto& move : moves) {
            clickIn();
            QTest::keyClick(field, move.key, move.modifiers);
            // The focus may lie in a part of the control (the edit of a date box).
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == stops[move.to] || stops[move.to]->isAncestorOf(focus))
                << (focus ? focus->objectName().toStdString() : "no focus");
            EXPECT_EQ(field->toPlainText(), typed);
        }
        clickIn();
        QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("c"));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->toPlainText(), typed + "\tc");
    }
};

// Every record window (a window with a New button), while a record is entered, on every page
// of its tab panels.
TEST_P(MultiLineKeys, TabMovesOnFromEveryMultiLineFieldAndCtrlTabTypesATab)
{
    std::set<std::string> fields;
    EveryWindow::ForEachTableWindow([&fields](const Windows::Row& row, QWidget* window) {
        ASSERT_NE(window, nullptr) << row.module;
        auto* newButton = window->findChild<QPushButton*>(QStringLiteral("NewButton"));
        if (newButton && newButton->isEnabled()) {
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            newButton->click();
            QApplication::processEvents();
            const std::string name = EveryWindow::Name(row);
            EveryWindow::TurnTabPages(
                window,
                [&] {
                    for (QTextEdit* field : Driver::Inside<QTextEdit>(window)) {
                        if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
                            fields.insert(field->objectName().toStdString());
                            Expect(window, field, name);
                        }
                    }
                },
                EveryWindow::Pages::Reachable);
            if (auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton")))
                cancel->click();
        }
    });
    // The providers' notes, the clients' physician and note pages, the templates' description
    // and the phrases' text.
    for (const char* field :
         {"NotesEditor", "PhysicianEditor", "ContactsEditor", "DescriptionEditor", "PhraseEditor"})
        EXPECT_TRUE(fields.count(field)) << field;
}

INSTANTIATE_TEST_SUITE_P(Languages, MultiLineKeys, ::testing::Values("EN", "DE"));

} // namespace
