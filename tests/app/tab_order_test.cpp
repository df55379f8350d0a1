// The Tab key goes through every window's controls in the order a person reads them: blocks
// side by side from left to right, the rows of a block from top to bottom, a row from left to
// right; and it reaches every control that takes the focus.
#include "every_window.h"

#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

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
        const bool row = Overlap(a.top(), a.top() + a.height(), b.top(), b.top() + b.height());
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
