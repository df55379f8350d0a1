// Windows on smaller screens keep their bars in reach, drop-downs open as lists of bounded
// height, and the keys people press do what the window's obvious action is.
#include "main/mainwin_fixture.h"

#include "app/wiring.h"
#include "documents/list_report.h"
#include "foundation/languages.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_select.h"
#include "main/window_entry_points.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <vector>

namespace {

namespace Seed = TestSupport::Seed;

// One window under test: a name for failure messages, the number the driver attaches by, and the
// call that opens it, which is empty for the main window because it is already open.
struct WindowCase {
    const char* name;
    int number;
    std::function<void()> open;
};

// 1366 by 768, and the same screen at 1.5 times scaling as the program sees it.
const QRect Laptop(0, 0, 1366, 768);
// The 1366 by 768 screen divided by 1.5: 1366 / 1.5 = 910.67, cut to 910, and 768 / 1.5 = 512.
const QRect LaptopScaled(0, 0, 910, 512);
// A screen assumed large enough for every window at its built size.
const QRect Desktop(0, 0, 1600, 1000);

class WindowFit : public MainWindowTesting::MainWindowTest {
protected:
    // The wiring is set before the main window opens. The seeded records give the windows rows to
    // show: two clients for the person picker, and a session from 540 to 600 minutes.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Master::SetWiring(App::MakeWiring());
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t anna = Seed::Client("Anna", "Zeller").Fee1(12345).Add();
        Seed::Client("Carl", "Dahl").Fee1(8000).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        Seed::Session("2024-03-01", 9 * 60, 10 * 60, type).Client(anna, 12345).Therapist(tom).Add();
        Seed::Template("Monday", type).Start(540).Duration(50).Client(anna).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        QApplication::processEvents();
    }

    // Opens the window and attaches the driver to it.
    QWidget* Open(const WindowCase& c)
    {
        // The main window's open function is empty and is never called; calling an empty
        // std::function would throw.
        if (c.number != Windows::Main)
            c.open();
        QApplication::processEvents();
        QWidget* window = opened.AttachWindow(c.number);
        EXPECT_NE(window, nullptr) << c.name;
        return window;
    }
    // Reattached to a different window by each Open call.
    TestSupport::WindowDriver opened{desktop};

    // The control lies wholly inside the window, where the window shows it.
    static bool OnScreen(QWidget* window, const QWidget* control)
    {
        // Maps the control's corner into window coordinates; contains needs the whole rectangle
        // inside, so a control cut off at the edge fails.
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        return control->isVisible() && window->rect().contains(at);
    }

    static std::vector<WindowCase> Cases()
    {
        return {
            {"main", Windows::Main, {}},
            {"clients", Windows::Clients, Clients::OpenForm_Clients},
            {"providers", Windows::Providers, Providers::OpenForm_Providers},
            {"templates", Windows::Templates, Templates::OpenForm_Templates},
            {"settings", Windows::Settings, Settings::OpenForm_Settings},
            {"client report", Reports::ListReportNumber("ClientReport"),
             [] { ReportWindows::OpenListReport(Reports::ListReportNumber("ClientReport")); }},
            {"backup", Windows::Backup, Backup::OpenForm_Backup},
        };
    }
};

TEST_F(WindowFit, AWindowLargerThanTheScreenKeepsSaveAndItsStatusOnScreenAndItsFormScrolls)
{
    // Each window is opened, fitted and closed for each screen in turn, so each pass starts from
    // the window's built size.
    for (const QRect& screen : {Laptop, LaptopScaled}) {
        for (const WindowCase& c : Cases()) {
            QWidget* window = Open(c);
            ASSERT_NE(window, nullptr);
            // Captured before fitting, so the size the window was designed at can be compared with
            // the screen.
            const QSize built = window->size();
            Windows::FitToScreen(window, screen);
            QApplication::processEvents();
            const QString where = QStringLiteral("%1 on %2x%3")
                                      .arg(QLatin1String(c.name))
                                      .arg(screen.width())
                                      .arg(screen.height());
            SCOPED_TRACE(where.toStdString());
            // The frame geometry includes the title bar and borders, so the whole window must fit,
            // not only its contents.
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height()
                << " built " << built.width() << "x" << built.height();
            auto* bar = opened.Find("ButtonBar");
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(OnScreen(window, bar));
            for (QPushButton* button : opened.All<QPushButton>({}, "ButtonBar"))
                EXPECT_TRUE(OnScreen(window, button)) << button->objectName().toStdString();
            // No control of the bar lies over another (the clients' sort box under Help, the
            // main window's Signature over the record count, say).
            const auto controls = opened.All({}, "ButtonBar", true);
            // The pointer order checks each pair once and never compares a control with itself.
            for (const QWidget* one : controls)
                for (const QWidget* other : controls)
                    if (one < other && one->isVisible() && other->isVisible()) {
                        EXPECT_FALSE(one->geometry().intersects(other->geometry()))
                            << one->objectName().toStdString() << " and "
                            << other->objectName().toStdString();
                    }
            const auto bars = opened.All<QStatusBar>();
            ASSERT_FALSE(bars.isEmpty());
            EXPECT_TRUE(OnScreen(window, bars.first()));
            // The area is null when the window has no scroll area.
            auto* area =
                opened.Has("ScreenFitArea") ? opened.Find<QScrollArea>("ScreenFitArea") : nullptr;
            // A scroll area is required only when the built size exceeded the screen in height or
            // width.
            if (built.height() > screen.height() || built.width() > screen.width()) {
                ASSERT_NE(area, nullptr);
                // The whole form is reached by scrolling: its panel keeps its built size.
                const auto panels = TestSupport::WindowDriver::Inside<QTabWidget>(area->widget());
                auto* panel = panels.isEmpty() ? nullptr : panels.first();
                ASSERT_NE(panel, nullptr);
                // The scrolled content reaches at least to the panel's bottom, so the panel was
                // not squeezed to fit.
                EXPECT_GE(area->widget()->height(), panel->geometry().bottom());
                if (built.height() > screen.height()) {
                    // A maximum above zero means the content is taller than the visible part of
                    // the area.
                    EXPECT_GT(area->verticalScrollBar()->maximum(), 0)
                        << area->height() << " " << area->widget()->height();
                }
                // The scroll area ends at or above the top of the button bar, so the bar is never
                // scrolled out of view.
                EXPECT_LE(area->geometry().bottom(), bar->mapTo(window, QPoint(0, 0)).y());
            }
            // The main window stays open because every later case and pass uses it.
            if (c.number != Windows::Main)
                window->close();
            QApplication::processEvents();
        }
        // Opened anew below: the main window stays cut to the last screen.
        if (screen == Laptop) {
            // After the laptop pass the main window's frame has been cut to the 768 height of that
            // screen.
            EXPECT_EQ(Main::Ui().window->frameGeometry().height(), 768);
        }
    }
}

TEST_F(WindowFit, OnALargeScreenEveryWindowKeepsItsGeometryAndNeverStartsAboveTheTop)
{
    for (const WindowCase& c : Cases()) {
        QWidget* window = Open(c);
        ASSERT_NE(window, nullptr);
        const QSize built = window->size();
        // The position 74 pixels above the top is expected to become y 0, with x and size left
        // unchanged.
        window->move(100, -74);
        Windows::FitToScreen(window, Desktop);
        EXPECT_EQ(window->size(), built) << c.name;
        EXPECT_EQ(window->pos(), QPoint(100, 0)) << c.name;
        EXPECT_FALSE(opened.Has("ScreenFitArea")) << c.name;
    }
}

TEST_F(WindowFit, TheOpenedDurationListIsTwentyRowsNotTheScreen)
{
    QComboBox* duration = Main::Ui().DurationCombo;
    ASSERT_NE(duration, nullptr);
    // More than 40 entries, so a list sized to show every row would pass the bound checked below.
    ASSERT_GT(duration->count(), 40);
    Main::SetMode(Main::EditMode);
    // The screen must be 1000 high, so a popup sized to the screen would fail the bound of 600.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 1000);
    duration->showPopup();
    QApplication::processEvents();
    QWidget* popup = duration->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_LT(popup->height(), 600);
    EXPECT_EQ(duration->view()->verticalScrollBar()->isVisible(), true);
    duration->hidePopup();
}

TEST_F(WindowFit, TheTemplatesDurationBoxTakesTheClickNotTheLabelBesideIt)
{
    Templates::OpenForm_Templates();
    ASSERT_NE(opened.AttachWindow(Windows::Templates), nullptr);
    auto* duration = opened.Find<QComboBox>("DurationCombo");
    ASSERT_NE(duration, nullptr);
    QWidget* frame = duration->parentWidget();
    // The center and a point 3 pixels inside the top-left corner, the edge next to the label.
    for (const QPoint at :
         {duration->geometry().center(), duration->geometry().topLeft() + QPoint(3, 3)}) {
        // childAt returns the deepest child at the point, which may be a part inside the combo
        // box; isAncestorOf accepts that case.
        QWidget* hit = frame->childAt(at);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == duration || duration->isAncestorOf(hit))
            << hit->objectName().toStdString();
    }
}

TEST_F(WindowFit, EscapeClosesTheAboutWindow)
{
    About::OpenForm_About();
    // The QPointer turns null if closing deletes the window, so either a deleted window or a
    // hidden one passes.
    QPointer<QWidget> about = Windows::Find(Windows::About);
    ASSERT_NE(about, nullptr);
    about->show();
    QTest::keyClick(about, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(about.isNull() || !about->isVisible());
}

TEST_F(WindowFit, EnterInThePersonPickerSelectsTheHighlightedPerson)
{
    std::vector<qint64> chosen;
    // The callback records each chosen person's ID and reports the person as added.
    SelectPerson::OpenForm_Select(1,
                                  {&chosen,
                                   [&chosen](const PersonEntry& person) {
                                       chosen.push_back(person.ID);
                                       return PersonTaken::Added;
                                   }},
                                  {}, nullptr, nullptr, nullptr);
    ASSERT_NE(picker.AttachWindow(Windows::PersonPicker), nullptr);
    auto* grid = picker.Find<QTreeView>("PickerGrid");
    ASSERT_NE(grid, nullptr);
    // The two seeded clients.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The second row is made current and its column-0 value is read as the ID expected back after
    // Return.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    const qint64 highlighted = grid->model()->index(1, 0).data().toLongLong();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<qint64>{highlighted});
}

TEST_F(WindowFit, TheMainStatusSpeaksOfWhatIsOnScreenNow)
{
    QLabel* message = Main::Ui().StatusField0;
    ASSERT_NE(message, nullptr);
    // A long message is cut at its field instead of pushing into the mode field.
    Main::SetStatusText(0, " PDF created: " + QString(300, QLatin1Char('x')) + ".PDF");
    QApplication::processEvents();
    // The message field's right edge must not pass the left edge of field 1.
    EXPECT_LE(message->geometry().right(), Main::Ui().StatusField1->geometry().left());
    // The sessions were replaced (a restore): the message about the former ones goes.
    Main::RefreshSessions();
    // A refresh of the sessions replaces any earlier message with the placeholder.
    EXPECT_EQ(message->text(), " ...");
    // A saved session's message does not stay beside a new, unsaved one.
    Main::SetStatusText(0, " Record has been saved");
    Main::NewRecord();
    // Starting a new record clears the saved message in the same way.
    EXPECT_EQ(message->text(), " ...");
}

} // namespace
