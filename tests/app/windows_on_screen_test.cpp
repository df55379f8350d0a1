// Every window on the screen it opens on, with the frame the desktop gives it inside the
// screen's free area and every button shown whole, without scrolling, its text whole. Run on
// the usual test screen, on a laptop's 1366 by 768 screen, plain, at 1.5 times and with no
// frame known when the window is placed, and on a full-HD screen at 1.5 times
// (tests/CMakeLists.txt).
#include "app/every_window.h"

#include "app/wiring.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_prepare_invoices_state.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>

namespace {

using Driver = TestSupport::WindowDriver;

QString Where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Shown(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The part of the control that its parents let show, in the window's coordinates: a control
// scrolled out of sight or lying beyond an edge is cut here.
QRect ShownPart(const QWidget* control, const QWidget* window)
{
    QRect part = control->rect();
    for (const QWidget* w = control; w != window; w = w->parentWidget()) {
        part.translate(w->pos());
        part &= w->parentWidget()->rect();
    }
    return part;
}

// The window with its frame; where the desktop has not framed it yet, with room above it for
// the title bar that it will add.
QRect Outer(const QWidget* window)
{
    const bool framed = window->frameGeometry() != window->geometry();
    return framed ? window->frameGeometry() : window->geometry().adjusted(0, -24, 0, 0);
}

// What a person cannot reach or read, one line each.
QStringList Unreachable(QWidget* window)
{
    QStringList found;
    const QRect free = window->screen()->availableGeometry();
    if (!free.contains(Outer(window)))
        found << QStringLiteral("its frame %1 lies beyond the screen %2")
                     .arg(Where(Outer(window)), Where(free));
    for (QPushButton* button : Driver::Inside<QPushButton>(window)) {
        // A button the window hid is not checked; the pages of a tab panel are, in turn.
        if (button->window() != window || !button->isVisible())
            continue;
        const QRect whole(button->mapTo(window, QPoint(0, 0)), button->size());
        if (ShownPart(button, window) != whole)
            found << QStringLiteral("%1 %2 is not shown whole: %3")
                         .arg(button->objectName(), Where(whole), Where(ShownPart(button, window)));
        const auto room = Lib::TextRoomOf(button, button->font());
        if (room && room->needed > room->available)
            found << QStringLiteral("%1: '%2' needs %3 of %4 pixels")
                         .arg(button->objectName(), Shown(button->text()))
                         .arg(room->needed)
                         .arg(room->available);
    }
    return found;
}

class WindowsOnScreen : public EveryWindow::Test,
                        public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        Master::SetWiring(App::MakeWiring());
        OpenMainWindowOnRecords(GetParam());
    }
};

TEST_P(WindowsOnScreen, EveryButtonIsOnTheScreenWithItsTextWhole)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        QStringList found = Unreachable(window);
        EveryWindow::TurnTabPages(window, [&] { found << Unreachable(window); });
        found.removeDuplicates();
        EXPECT_TRUE(found.isEmpty())
            << name << " (" << GetParam() << ") on " << screen.width() << "x" << screen.height()
            << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    });
}

// The lists of prepared invoices end within their width: the fee column shows its heading
// and the largest fee a user may enter whole, as does every other column of the two lists.
TEST_P(WindowsOnScreen, ThePreparedInvoicesShowEveryColumnAndTheLargestFeeWhole)
{
    namespace Seed = TestSupport::Seed;
    const int64_t type = Seed::SessionType("Group").Order(2).Language(GetParam()).Add();
    const int64_t country =
        TestSupport::QueryTestValue(QStringLiteral("select max(ID) from Lookups where "
                                                   "Description = 'Canada'"))
            .toLongLong();
    const int64_t ben = Seed::Client("Ben", "Cole").Country(country).Add();
    const int64_t uma = Seed::Therapist("Uma", "Lind").Add();
    Seed::Session("2024-03-02", 9 * 60, 10 * 60, type)
        .Client(ben, Lib::MaxFeeCents)
        .Therapist(uma)
        .Add();
    // German with its own decimal comma, English with the point.
    const bool german = GetParam() == std::string("DE");
    settings.DecimalSeparator = german ? 1 : 0;
    Driver invoicing(desktop);
    ASSERT_NE(EveryWindow::PrepareInvoices(invoicing, QDate(2024, 3, 15)), nullptr);
    Driver prepared(desktop);
    QWidget* window = prepared.AttachWindow(Windows::PrepareInvoices);
    ASSERT_NE(window, nullptr);
    window->show();
    const QStringList names = prepared.Column(1, QStringLiteral("HeaderList"));
    ASSERT_TRUE(names.contains(QStringLiteral("Ben Cole"))) << names.join(", ").toStdString();
    prepared.SetCurrentRow(static_cast<int>(names.indexOf(QStringLiteral("Ben Cole"))),
                           QStringLiteral("HeaderList"));
    QApplication::processEvents();
    auto* lines = prepared.Find<QTreeView>("DetailList");
    ASSERT_EQ(lines->model()->rowCount(), 1);
    const QModelIndex fee = lines->model()->index(0, PrepareInvoices::FeeColumn);
    EXPECT_EQ(fee.data().toString(), german ? "999.999,99" : "999,999.99");
    for (const char* name : {"HeaderList", "DetailList"}) {
        SCOPED_TRACE(name);
        auto* list = prepared.Find<QTreeView>(QLatin1String(name));
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            if (list->isColumnHidden(column))
                continue;
            const QString heading = list->model()->headerData(column, Qt::Horizontal).toString();
            SCOPED_TRACE(heading.toStdString());
            const int width = header->sectionSize(column);
            EXPECT_GE(header->sectionViewportPosition(column), 0);
            EXPECT_LE(header->sectionViewportPosition(column) + width, list->viewport()->width());
            EXPECT_LE(header->sectionSizeHint(column), width);
        }
    }
    auto* view = static_cast<QAbstractItemView*>(lines);
    EXPECT_LE(view->sizeHintForColumn(PrepareInvoices::FeeColumn),
              lines->columnWidth(PrepareInvoices::FeeColumn));
}

// A laptop's screen is shorter than the main window was built: its notes give up the height, so
// its body scrolls only on a screen narrower than the window.
TEST_P(WindowsOnScreen, TheMainWindowScrollsOnlyOnAScreenNarrowerThanIt)
{
    const QWidget* window = Windows::Find(Windows::Main);
    ASSERT_NE(window, nullptr);
    const bool scrolls =
        window->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea")) != nullptr;
    EXPECT_EQ(scrolls, Windows::RoomOnScreen().width() < 1200)
        << "main window " << window->width() << "x" << window->height();
}

// At any scale the session list shows each column's title whole (a title longer than its column
// widens it: the list scrolls sideways), and the session's clients grid its largest fee.
TEST_P(WindowsOnScreen, TheSessionListTitlesAndTheSessionsFeesAreWhole)
{
    namespace Seed = TestSupport::Seed;
    const bool german = GetParam() == std::string("DE");
    settings.DecimalSeparator = german ? 1 : 0;
    const int64_t type = Seed::SessionType("Group").Order(2).Language(GetParam()).Add();
    const int64_t ben = Seed::Client("Ben", "Cole").Add();
    const int64_t uma = Seed::Therapist("Uma", "Lind").Add();
    const int64_t ida = Seed::Therapist("Ida", "Kern").Add();
    const int64_t latest = Seed::Session("2024-03-02", 9 * 60, 10 * 60, type)
                               .Client(ben, Lib::MaxFeeCents)
                               .Therapist(uma)
                               .Therapist(ida)
                               .Add();
    Main::ReloadSessionsAt(latest);
    QApplication::processEvents();
    Driver main(desktop);
    main.AttachWindow(Windows::Main);

    auto* grid = main.Find<QTreeView>("ClientGrid");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), german ? "999.999,99" : "999,999.99");
    EXPECT_LE(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(3), grid->columnWidth(3));
    EXPECT_LE(grid->header()->sectionPosition(3) + grid->columnWidth(3), grid->viewport()->width());

    auto* list = main.Find<QTreeView>("SessionList");
    const QHeaderView* header = list->header();
    for (int column = 0; column < header->count(); ++column) {
        if (list->isColumnHidden(column))
            continue;
        SCOPED_TRACE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_LE(header->sectionSizeHint(column), header->sectionSize(column));
    }
}

// A window cut to a screen shorter than it, but wide enough, scrolls up and down only: its
// scroll bar stands beside the body, not over it, so no second bar scrolls it sideways.
TEST_P(WindowsOnScreen, AWindowCutInHeightOnlyScrollsOnlyUpAndDown)
{
    const QSize room = Windows::RoomOnScreen();
    int cut = 0;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        auto* area = window->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"));
        if (!area || !area->widget())
            return;
        const bool narrower =
            area->widget()->width() + area->verticalScrollBar()->sizeHint().width() > room.width();
        if (narrower)
            return;
        ++cut;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
            << name << " on " << room.width() << "x" << room.height();
    });
    // The clients window is taller than a laptop's screen.
    if (room.height() < 900) {
        EXPECT_GT(cut, 0);
    }
}

// On a screen 720 high (full HD at one and a half times) a window scrolls only where its
// rows closed up still do not fit: the clients window, whose notes need the room. The invoice
// header editor closes up its rows there.
TEST_P(WindowsOnScreen, OnAScreen720HighOnlyTheClientsWindowScrolls)
{
    const QSize room = Windows::RoomOnScreen();
    if (room.height() < 680)
        GTEST_SKIP() << "a screen of " << room.height() << " pixels' height";
    QStringList cut;
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [&](QWidget* window, const std::string& name) {
        if (window->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea")))
            cut << QString::fromStdString(name);
    });
    cut.removeOne(QStringLiteral("205 Clients"));
    EXPECT_EQ(cut, QStringList{}) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowsOnScreen, ::testing::Values("EN", "DE"));

} // namespace
