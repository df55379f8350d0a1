// A step that works a while, on a real X server, which the offscreen platform cannot stand in
// for: a box closed just before the step no longer shows on the screen while the step works,
// and a click the X server delivers meanwhile (made with xdotool, as a person clicks) is not
// handled after it. run_on_xvfb.sh starts the program on a display of its own.
#include "main/mainwin_fixture.h"

#include "display/on_screen.h"

#include "foundation/ui/windows.h"
#include "maintenance/form_database.h"
#include "support/inside_the_step.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

namespace {

using DisplayTesting::OnScreen;
using DisplayTesting::Settled;

class LongStepOnX : public MainWindowTesting::MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Qt's X platform: run through its ctest test, which starts Xvfb";
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (QWidget* window = Windows::Find(Windows::Database))
            delete window;
        MainWindowTest::TearDown();
    }
};

TEST_F(LongStepOnX, ABoxClosedBeforeIsGoneAndAClickMadeMeanwhileIsDropped)
{
    DatabaseInfo::OpenForm_Database();
    QWidget* window = Windows::Find(Windows::Database);
    ASSERT_NE(window, nullptr);
    window->move(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, DisplayTesting::Busy));
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("TableList"));
    auto* check = window->findChild<QAbstractButton*>(QStringLiteral("CheckDBButton"));
    ASSERT_TRUE(list && check);
    const QRect area(list->mapToGlobal(QPoint(0, 0)), list->size());
    const QImage before = Settled(area);

    // A box over the list, closed as its OK button closes it, and the step started at once.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"),
                    QStringLiteral("Integrity check: please wait for the result."),
                    QMessageBox::Ok);
    box.show();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, DisplayTesting::Busy));
    ASSERT_NE(Settled(area, before), before) << "the box did not show";
    box.hide();

    // xdotool is what makes a click through the X server; without it the click is left out.
    const bool clicks = !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    const QPoint button = check->mapToGlobal(check->rect().center());
    QImage during;
    int clickedAgain = 0;
    TestSupport::InsideTheStep inside([&] {
        during = OnScreen(area);
        QObject::connect(check, &QAbstractButton::clicked, [&clickedAgain] { ++clickedAgain; });
        if (clicks)
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(button.x()),
                               QString::number(button.y()), QStringLiteral("click"),
                               QStringLiteral("1")});
    });
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(inside.Looked());
    EXPECT_TRUE(during == before) << "the closed box still showed while the step worked";
    Settled(area);
    EXPECT_EQ(clickedAgain, 0) << "a click made during the step was handled after it";
    if (!clicks)
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it): the click "
                        "through the X server was not made";
}

} // namespace
