// The Tab key goes through every window's controls in the order a person reads them: blocks
// side by side from left to right, the rows of a block from top to bottom, a row from left to
// right; columns above a row as wide as both are read down one after the other; and it reaches
// every control that takes the focus.
#include "every_window.h"

#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"
#include "support/database.h"
#include "support/seed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace {

using Driver = TestSupport::WindowDriver;

// The control a focus lies in: the date or number box, not the edit inside it.
QWidget* ControlOf(QWidget* focus)
{
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
            return w;
    return focus;
}

bool InsideAControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

// The controls a person enters something in or presses, as the window shows them now.
std::vector<QWidget*> Controls(QWidget* window)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : Driver::Inside(window)) {
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<QTextEdit*>(w) ||
                             qobject_cast<QAbstractItemView*>(w);
        if (control && w->window() == window && !InsideAControl(w, window) &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(window))
            controls.push_back(w);
    }
    return controls;
}

// The Tab key pressed where no control keeps it for itself.
void PressTab(QWidget* window)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(window, &tab);
}

// The controls the Tab key visits, once round.
std::vector<QWidget*> TabWalk(QWidget* window)
{
    std::vector<QWidget*> walk;
    // From no control the Tab key goes to the first one.
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    PressTab(window);
    QWidget* first = ControlOf(window->focusWidget());
    for (QWidget* at = first; at && walk.size() < 500;) {
        walk.push_back(at);
        PressTab(window);
        at = ControlOf(window->focusWidget());
        if (at == first || at == walk.back())
            break;
    }
    return walk;
}

QRect Place(const QWidget* control)
{
    return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

QString Named(const QWidget* control)
{
    const QRect r = Place(control);
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(control->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

bool Overlap(int a0, int a1, int b0, int b1)
{
    return a0 < b1 && b0 < a1;
}

// A field a person types in or chooses from; buttons and ticks are none.
bool IsField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The control stands in a grid of fields: its container holds two rows or more of three fields
// or more side by side, each row's fields at one top (label, field, label, field ...). A bar of
// buttons alone is no grid.
bool InGrid(const QWidget* control)
{
    const QWidget* container = control->parentWidget();
    if (!container || !IsField(control))
        return false;
    std::map<int, int> fieldsAtTop;
    for (const QWidget* w : Driver::Inside(container, {}, true))
        if (IsField(w) && !w->isHidden())
            ++fieldsAtTop[w->y()];
    return std::count_if(fieldsAtTop.begin(), fieldsAtTop.end(),
                         [](const auto& row) { return row.second >= 3; }) >= 2;
}

// Steps that go back: to a control wholly above in the same column, or wholly to the left in
// the same row; and controls the walk does not reach.
QStringList TabFaults(QWidget* window)
{
    QStringList faults;
    const std::vector<QWidget*> walk = TabWalk(window);
    for (size_t i = 1; i < walk.size(); ++i) {
        const QRect a = Place(walk[i - 1]);
        const QRect b = Place(walk[i]);
        const bool column = Overlap(a.left(), a.left() + a.width(), b.left(), b.left() + b.width());
        // One row: they overlap in height. In a grid of fields, a field as high as two rows
        // stands in the row it begins in: their tops nearer than the smaller height.
        const bool grid = walk[i - 1]->parentWidget() == walk[i]->parentWidget() &&
                          InGrid(walk[i - 1]) && InGrid(walk[i]);
        const bool row =
            grid ? std::abs(a.top() - b.top()) < std::min(a.height(), b.height())
                 : Overlap(a.top(), a.top() + a.height(), b.top(), b.top() + b.height());
        if ((column && b.top() + b.height() <= a.top()) ||
            (row && b.left() + b.width() <= a.left()))
            faults << QStringLiteral("back from %1 to %2").arg(Named(walk[i - 1]), Named(walk[i]));
    }
    const std::set<QWidget*> visited(walk.begin(), walk.end());
    for (QWidget* control : Controls(window))
        if (!visited.count(control))
            faults << QStringLiteral("not reached: %1").arg(Named(control));
    return faults;
}

// The rules' own reach, on made-up windows whose Tab order is the order the controls were made
// in: beside a tall list, a step back left to a button lower down is named, a bar of buttons
// below or not; in a grid of fields, a field as high as two rows stands in the row it begins in.
TEST(TabRules, AStepBackBesideATallControlIsNamedOutsideAGridOfFields)
{
    struct Place {
        enum { Button, Field, Editor, List } kind;
        QRect at;
    };
    struct Case {
        const char* name;
        std::vector<Place> controls; // in Tab order
        bool stepBack;
    };
    const std::vector<Place> listThenButton = {{Place::List, {250, 20, 120, 300}},
                                               {Place::Button, {20, 100, 80, 25}}};
    std::vector<Place> withBar = listThenButton;
    for (int y : {340, 370})
        for (int x : {20, 120, 220})
            withBar.push_back({Place::Button, {x, y, 80, 25}});
    std::vector<Place> grid;
    for (int x : {20, 150, 280})
        grid.push_back({Place::Field, {x, 20, 100, 25}});
    for (int x : {20, 150})
        grid.push_back({Place::Field, {x, 60, 100, 25}});
    grid.push_back({Place::Editor, {280, 60, 100, 70}});
    for (int x : {20, 150})
        grid.push_back({Place::Field, {x, 100, 100, 25}});
    const Case cases[] = {{"a list, then a button on its left", listThenButton, true},
                          {"the same above a bar of buttons", withBar, true},
                          {"a grid of fields with a tall one", grid, false}};
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 420);
        int n = 0;
        for (const Place& place : c.controls) {
            QWidget* control = nullptr;
            switch (place.kind) {
            case Place::Button:
                control = new QPushButton(QStringLiteral("B"), &window);
                break;
            case Place::Field:
                control = new QLineEdit(&window);
                break;
            case Place::Editor:
                control = new QTextEdit(&window);
                break;
            case Place::List:
                control = new QTreeView(&window);
                break;
            }
            control->setObjectName(QStringLiteral("Control%1").arg(++n));
            control->setFocusPolicy(Qt::StrongFocus);
            control->setGeometry(place.at);
        }
        window.show();
        const QStringList faults = TabFaults(&window);
        EXPECT_EQ(faults.size(), c.stepBack ? 1 : 0)
            << c.name << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        if (c.stepBack && !faults.isEmpty()) {
            EXPECT_TRUE(faults.front().startsWith(QStringLiteral("back from Control1 ")))
                << faults.front().toStdString();
        }
    }
}

// The control the Tab key goes to from the one named.
QString AfterTab(QWidget* window, const char* from)
{
    auto* control = window->findChild<QWidget*>(QLatin1String(from));
    if (!control)
        return QStringLiteral("no ") + QLatin1String(from);
    control->setFocus();
    PressTab(window);
    return ControlOf(window->focusWidget())->objectName();
}

// A stretch of a window's Tab order as a person reads the window: from its first control on,
// each Tab goes to the next. `page`: the page of the window's tab panel, -1 for the page shown
// (a record window's form view, entering a record).
struct ReadingOrder {
    const char* window;
    int page;
    std::vector<const char*> controls;
};

// The windows whose order a fault once broke, by their object name. Every other window is held
// to the rules above alone (EveryWindowIsWalkedAsItIsRead), so a new window needs no row here.
const std::vector<ReadingOrder> ReadingOrders = {
    // Names and address, then the column beside them; the phones, then the column beside them;
    // the grid of the other fields row by row, the fees along their row.
    {"ClientsWindow",
     -1,
     {"FirstNameField",   "LastNameField",  "Address1Field",   "Address2Field",   "ActiveCheck",
      "IntakeDatePicker", "CityField",      "CountryButton",   "CountryCombo",    "ProvinceField",
      "PostalCodeField",  "HomePhoneField", "HomeSafeCheck",   "WorkPhoneField",  "WorkSafeCheck",
      "OtherPhoneField",  "OtherSafeCheck", "OptedInCheck",    "EmailButton",     "EmailField",
      "BirthDateField",   "ProviderButton", "BillToCombo",     "ReferredByField", "GenderButton",
      "GenderCombo",      "TitleButton",    "SalutationCombo", "BillToRefField",  "PhysicianEditor",
      "Fee1Field",        "Fee2Field",      "Fee3Field"}},
    {"ClientsWindow", -1, {"Custom1Field", "Custom2Field", "Custom3Field", "Custom4Field"}},
    {"ProvidersWindow", -1, {"Name1Field",    "Name2Field",      "Address1Field", "Address2Field",
                             "CareOfField",   "CityField",       "CountryButton", "CountryCombo",
                             "ProvinceField", "PostalCodeField", "Phone1Field",   "Phone2Field",
                             "WebsiteButton", "WebsiteField",    "UserNameField", "PasswordField",
                             "FaxField",      "EmailButton",     "EmailField",    "NotesEditor"}},
    {"TherapistsWindow",
     -1,
     {"FirstNameField", "LastNameField", "TitleButton", "SalutationCombo", "UserNameField",
      "PasswordField", "SignatureLine1Field", "SignatureLine2Field", "SignatureLine3Field",
      "SignatureFileButton"}},
    {"HeaderEditorWindow",
     -1,
     {"InvoiceDate", "Name1", "Name2", "Address1", "Address2", "City", "Province", "Postal",
      "Country", "Taxable", "Reference", "ClientFirstName", "ClientLastName", "Comment"}},
    {"DetailEditorWindow",
     -1,
     {"SessionDate", "Duration", "SessionType", "SessionFee", "CancelButton", "SaveButton"}},
};

// Tab pressed where the keyboard is, as a person presses it.
void TypeTab(QWidget* window)
{
    QWidget* at = window->focusWidget();
    QTest::keyClick(at ? at : window, Qt::Key_Tab);
}

// The controls Tab goes to from the first control of the stretch, as many as it holds. In a
// date box Tab first steps through its day, month and year.
QStringList Walked(QWidget* window, const ReadingOrder& order)
{
    QStringList walked;
    auto* first = window->findChild<QWidget*>(QLatin1String(order.controls.front()));
    if (!first)
        return {QStringLiteral("no ") + QLatin1String(order.controls.front())};
    first->setFocus(Qt::MouseFocusReason);
    walked << ControlOf(window->focusWidget())->objectName();
    for (int presses = 0;
         walked.size() < static_cast<qsizetype>(order.controls.size()) && presses < 100;
         ++presses) {
        TypeTab(window);
        const QString at = ControlOf(window->focusWidget())->objectName();
        if (at != walked.back())
            walked << at;
    }
    return walked;
}

class TabOrder : public EveryWindow::Test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        OpenMainWindowOnRecords(GetParam());
    }

    // A window with a New button is walked while a record is entered; a window with tab
    // panels on each of their pages.
    void Expect(QWidget* window, const std::string& name)
    {
        auto* newButton = window->findChild<QPushButton*>(QStringLiteral("NewButton"));
        if (newButton && newButton->isEnabled()) {
            newButton->click();
            QApplication::processEvents();
        }
        QStringList faults = TabFaults(window);
        EveryWindow::TurnTabPages(
            window, [&] { faults << TabFaults(window); }, EveryWindow::Pages::Reachable);
        faults.removeDuplicates();
        EXPECT_TRUE(faults.isEmpty()) << name << " (" << GetParam() << "):\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
        if (cancel && cancel->isEnabled())
            cancel->click();
    }
};

TEST_P(TabOrder, EveryWindowIsWalkedAsItIsRead)
{
    EveryWindow::Visit(desktop, QDate(2024, 3, 15),
                       [this](QWidget* window, const std::string& name) { Expect(window, name); });
}

// Tab pressed in the windows of the table goes from field to field as a person reads them.
TEST_P(TabOrder, TabGoesAsAPersonReadsTheWindowsOnceWalkedWrong)
{
    std::set<std::string> walked;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        const std::string object = window->objectName().toStdString();
        auto* newButton = window->findChild<QPushButton*>(QStringLiteral("NewButton"));
        if (newButton && newButton->isEnabled()) {
            newButton->click();
            QApplication::processEvents();
        }
        for (const ReadingOrder& order : ReadingOrders) {
            if (object != order.window)
                continue;
            if (order.page >= 0) {
                auto* panel = window->findChild<QTabWidget*>(QStringLiteral("Panel"));
                ASSERT_NE(panel, nullptr) << name;
                panel->setCurrentIndex(order.page);
                QApplication::processEvents();
            }
            QStringList expected;
            for (const char* control : order.controls)
                expected << QLatin1String(control);
            EXPECT_EQ(Walked(window, order), expected) << name << ", page " << order.page;
        }
        walked.insert(object);
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CancelButton"));
        if (cancel && cancel->isEnabled())
            cancel->click();
    });
    for (const ReadingOrder& order : ReadingOrders)
        EXPECT_TRUE(walked.count(order.window)) << order.window << " was not opened";
}

// A last name typed after the first name and Tab lands in the last name; the login's user
// name beside the first name stays as it was, also once saved.
TEST_P(TabOrder, ALastNameTypedAfterTabIsTheLastName)
{
    const int64_t owner =
        TestSupport::Seed::Therapist("Ida", "Kern").Login("ida.kern", "Secret123").Add();
    const auto stored = [owner](const char* column) {
        return TestSupport::QueryTestValue(QStringLiteral("select %1 from Therapists where ID = %2")
                                               .arg(QLatin1String(column))
                                               .arg(owner));
    };
    const QString userName = stored("UserName");
    WindowTable::Find(Windows::Therapists)->open();
    Driver driver(desktop);
    ASSERT_NE(driver.AttachWindow(Windows::Therapists), nullptr);
    driver.ShowTab(1);
    const int row = static_cast<int>(driver.Column(0).indexOf(QString::number(owner)));
    ASSERT_GE(row, 0);
    driver.DoubleClickRow(row);
    driver.Click("EditButton");

    // The keyboard is in the window, which the person works in.
    QApplication::setActiveWindow(driver.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.Window()));
    auto* first = driver.Find<QLineEdit>("FirstNameField");
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(first, QStringLiteral("Ida"));
    TypeTab(driver.Window());
    QTest::keyClicks(driver.Window()->focusWidget(), QStringLiteral("Berg"));
    EXPECT_EQ(driver.Text("LastNameField"), "Berg");
    EXPECT_EQ(driver.Text("UserNameField"), "ida.kern");

    driver.Click("SaveButton");
    EXPECT_EQ(stored("LastName"), "Berg");
    EXPECT_EQ(stored("UserName"), userName);
    driver.Close();
}

// A name typed after Tab lands in the field below; the time of a session follows its date.
TEST_P(TabOrder, TheNextFieldIsTheOneAPersonReadsNext)
{
    Main::NewRecord();
    QApplication::processEvents();
    QWidget* main = Main::Ui().window;
    EXPECT_EQ(AfterTab(main, "SessionDatePicker"), "HourCombo");
    EXPECT_EQ(AfterTab(main, "HourCombo"), "MinuteCombo");
    EXPECT_EQ(AfterTab(main, "MinuteCombo"), "DurationCombo");
    Main::CancelEdit();

    const Windows::Row* clients = WindowTable::Find(Windows::Clients);
    ASSERT_NE(clients, nullptr);
    clients->open();
    Driver driver(desktop);
    ASSERT_NE(driver.AttachWindow(Windows::Clients), nullptr);
    driver.Click("NewButton");
    EXPECT_EQ(AfterTab(driver.Window(), "FirstNameField"), "LastNameField");
    EXPECT_EQ(AfterTab(driver.Window(), "LastNameField"), "Address1Field");
    driver.Click("CancelButton");
    driver.Close();

    // The company's address is read down before its mail and phone beside it.
    WindowTable::Find(Windows::Settings)->open();
    ASSERT_NE(driver.AttachWindow(Windows::Settings), nullptr);
    EXPECT_EQ(AfterTab(driver.Window(), "CompanyNameField"), "CompanyAddressField");
    EXPECT_EQ(AfterTab(driver.Window(), "CompanyPostalField"), "CompanyCountryButton");
    driver.Close();
}

INSTANTIATE_TEST_SUITE_P(Languages, TabOrder, ::testing::Values("EN", "DE"));

} // namespace
