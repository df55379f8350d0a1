// Keys typed on a real X server while a step works and as its box comes up, made with xdotool as
// a person types them, under openbox (run_on_xvfb.sh --window-manager): they reach nothing. The
// step's button, pressed with the keyboard, is drawn greyed out while it works; the question or
// box the step shows stands on the screen, its buttons inactive, for half a second from its first
// paint, by the program's own clock, and the keys typed before it took input answer nothing, also
// those the program reads only after its half second because it was busy; a Return typed once it
// has been seen answers it; and what the keys would have done is not done: the archived
// sessions stay, the database and the older backup are not replaced, the print is not run again,
// neither by a key typed on after its box. How soon the window manager gives the box the
// keyboard is the machine's business: on a busy one it may come after the half second, and then
// no key is typed as the box comes up.
#include "main/mainwin_fixture.h"

#include "display/box_record.h"
#include "display/busy_machine.h"
#include "display/on_screen.h"
#include "display/window_manager_view.h"

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "main/window_table.h"
#include "maintenance/backup_copy.h"
#include "support/boxes_on_sight.h"
#include "support/file_bytes.h"
#include "support/home.h"
#include "support/inside_the_step.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace TestSupport;
using DisplayTesting::BoxRecord;
using DisplayTesting::Busy;

// Keys typed through the X server into the window that has the keyboard.
void Type(const QStringList& keys)
{
    QProcess::execute(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

// A person who goes on typing the keys, again and again, from the moment the step starts until
// stopped; stopping lets go of any key it held.
class Typist {
public:
    explicit Typist(QStringList keys) : keys_(std::move(keys)) {}
    ~Typist() { Stop(); }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    void Start()
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"),
                              QStringLiteral("60")};
        for (int i = 0; i < 200; ++i)
            arguments += keys_;
        process_.start(QStringLiteral("xdotool"), arguments);
        process_.waitForStarted();
    }
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished();
        QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("keyup")} + keys_);
    }

private:
    QStringList keys_;
    QProcess process_;
};

// The repeats of a key held down that reach a box, counted before the box sees them.
class Repeats final : public QObject {
public:
    explicit Repeats(QWidget* box) : box_(box)
    {
        QApplication::instance()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == box_ &&
            static_cast<QKeyEvent*>(event)->isAutoRepeat())
            ++count;
        return false;
    }

private:
    QWidget* box_;
};

bool TakesInput(const QDialog* box)
{
    const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
    return !buttons.isEmpty() &&
           std::all_of(buttons.begin(), buttons.end(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

class TypedDuringAStepOnX : public MainWindowTesting::MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Qt's X platform: run through its ctest test, which starts Xvfb";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it): no "
                            "key can be typed through the X server";
        const std::string why = DisplayView::WhyNoWindowManager(view);
        if (!why.empty())
            GTEST_SKIP() << why;
        MainWindowTest::SetUp();
        folder = MakeFolder(QStringLiteral("typed-during-a-step"));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        settings.Language = QStringLiteral("EN");
        Languages::LoadLanguage();
        const int64_t type = Seed::SessionType("Individual").Order(1).Language("EN").Add();
        Seed::Lookup("CUR", "EUR").Language("EN").Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Language("EN").Add();
        const int64_t anna = Seed::Client("Anna", "Zeller").Fee1(12345).Country(canada).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        // Long enough ago to be archived, and not yet invoiced.
        Seed::Session("2015-03-01", 9 * 60, 10 * 60, type).Client(anna, 12345).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main::Ui().window, Busy));
    }

    // The window of the number, opened as its menu item opens it.
    QWidget* Open(int number)
    {
        for (const Windows::Row& row : WindowTable::All())
            if (row.number == number && row.open)
                row.open();
        return window.AttachWindow(number);
    }
    // Brings the window forward so the keys typed go to it.
    static bool Active(QWidget* shown)
    {
        shown->activateWindow();
        return QTest::qWaitForWindowActive(shown, Busy);
    }
    // Whether the window manager has given the window the keyboard, as a person sees it.
    bool HasKeyboard(const QWidget* shown) const { return view.Active() == DisplayView::Id(shown); }

    enum class Started { ByKeyboard, ByClick };

    // The step's button pressed, by Space once Tab reached it or by a click of the mouse, and
    // the keys typed from then on through its end, until the box it shows comes up; the keys
    // typed as it comes up then. The box, once it has been seen, is answered by Return (its
    // default button: No to a question), and a Space is typed after the step. What the boxes
    // said, how long the box stood before it took input, whether the button was pressed again
    // and drawn greyed out are kept.
    void Run(const char* name, const QStringList& keys, Started started)
    {
        auto* button = window.Find<QAbstractButton>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QImage enabled = DisplayTesting::Settled(area);
        Typist typist(keys);
        // The person stops as the box shows, before it is painted: whatever was typed until
        // then reached the X server before the box could take a key.
        const BoxRecord record([&typist] { typist.Stop(); });
        QImage during;
        InsideTheStep inside([&] {
            during = DisplayTesting::OnScreen(area);
            if (started == Started::ByKeyboard)
                typist.Start();
        });
        bool answered = false;
        BoxesOnSight boxes(desktop, [&](QDialog* box) {
            if (!answered)
                QObject::connect(button, &QAbstractButton::clicked, [this] { ++clickedAgain; });
            typist.Stop();
            typedAsItCameUp = TypeAsItComesUp(box, keys, record);
            stood = stood && box->isVisible();
            AnswerOnceSeen(box);
            answered = true;
        });
        if (started == Started::ByKeyboard) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                               QString::number(centre.x()), QString::number(centre.y()),
                               QStringLiteral("click"), QStringLiteral("1")});
            typist.Start();
            EXPECT_TRUE(QTest::qWaitFor([&] { return answered && button->isEnabled(); }, Busy))
                << "the step showed no box";
        }
        typist.Stop();
        greyed = !during.isNull() && during != enabled;
        // Typed once the step is over, into its window once that has the keyboard again: the
        // keyboard is not on the step's button.
        if (!QTest::qWaitFor([&] { return HasKeyboard(button->window()); }, Busy))
            ADD_FAILURE() << "the step's window did not get the keyboard back";
        Type({QStringLiteral("space")});
        QGuiApplication::sync();
        QApplication::processEvents();
        keyboardOnTheButton = QApplication::focusWidget() == button;
        seen = boxes.seen;
        shown = boxes.shown;
        held = record.Held();
        keysBeforeActive = record.keysBeforeActive;
    }

    // The keys typed as the box comes up, once the window manager has given it the keyboard and
    // before the box takes input: first read by the program at once, then once more with the
    // program kept busy until the box's half second has passed, so that it reads them only
    // after. On a busy machine the box may take input before it has the keyboard: then nothing
    // is typed, as the keys would rightly answer it. Whether they were typed is returned.
    bool TypeAsItComesUp(QDialog* box, const QStringList& keys, const BoxRecord& record)
    {
        const auto stands = [box] { return box->isVisible() && !TakesInput(box); };
        if (!QTest::qWaitFor([&] { return !stands() || (record.painted && HasKeyboard(box)); },
                             Busy)) {
            ADD_FAILURE() << "the box never had the keyboard";
            return false;
        }
        if (!stands())
            return false;
        // The program takes no event while the keys are typed: they are typed before the box
        // takes input.
        Type(keys);
        QGuiApplication::sync();
        if (!stands())
            return true;
        Type(keys);
        std::this_thread::sleep_until(*record.painted + DisplayTesting::HalfASecond +
                                      std::chrono::milliseconds(100));
        QGuiApplication::sync();
        return true;
    }

    // Return typed once the box takes input, as its buttons show, and has the keyboard.
    void AnswerOnceSeen(QDialog* box) const
    {
        if (!box->isVisible())
            return;
        if (!QTest::qWaitFor([box] { return TakesInput(box); }, Busy))
            ADD_FAILURE() << "the box's buttons stayed inactive";
        if (!QTest::qWaitFor([&] { return HasKeyboard(box); }, Busy))
            ADD_FAILURE() << "the box never had the keyboard";
        Type({QStringLiteral("Return")});
        // A box the key did not reach is closed all the same, and the test told.
        if (!QTest::qWaitFor([box] { return !box->isVisible(); }, Busy)) {
            ADD_FAILURE() << "a box took no Return typed once it had been seen";
            BoxesOnSight::AnswerNo(box);
        }
    }

    // The box stood on the screen, its buttons inactive, for half a second from its first
    // paint, by the program's clock.
    static void ExpectHeldHalfASecond(const std::optional<std::chrono::milliseconds>& held)
    {
        ASSERT_TRUE(held.has_value()) << "the box was not painted, or its buttons never active";
        EXPECT_GE(*held, DisplayTesting::HalfASecond)
            << "the box's buttons were active " << held->count() << " ms after its first paint";
    }

    // What every run shows: one box, the one expected, standing through the keys typed before it
    // took input, its buttons inactive for its first half second; the step not started again.
    void ExpectOneBoxStood(const QString& text)
    {
        ASSERT_EQ(seen.size(), 1) << "boxes seen: "
                                  << seen.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(seen.front().startsWith(text)) << seen.front().toStdString();
        EXPECT_EQ(shown, 1) << "a box was answered before it stood on the screen";
        EXPECT_TRUE(stood) << "the box was answered by keys typed before it took input";
        ExpectHeldHalfASecond(held);
        if (typedAsItCameUp) {
            EXPECT_GT(keysBeforeActive, 0) << "the keys typed as the box came up missed it";
        }
        EXPECT_EQ(clickedAgain, 0) << "the step was started again";
        EXPECT_FALSE(keyboardOnTheButton) << "after the step the keyboard was on its button";
    }

    DisplayView::WindowManagerView view;
    TestSupport::WindowDriver window{desktop};
    QString folder;
    QStringList seen;
    int shown = 0;
    int clickedAgain = 0;
    bool greyed = false;
    bool stood = true;
    bool typedAsItCameUp = false;
    std::optional<std::chrono::milliseconds> held;
    int keysBeforeActive = 0;
    bool keyboardOnTheButton = false;
};

TEST_F(TypedDuringAStepOnX, AYesTypedWhileTheArchiveIsWrittenDeletesNothing)
{
    QWidget* archiving = Open(Windows::Archiving);
    ASSERT_NE(archiving, nullptr);
    desktop->fileAnswers.push_back(folder + QLatin1Char('/'));
    window.Click(QStringLiteral("FolderButton"));
    window.Type(QStringLiteral("FileField"), QStringLiteral("Old.PDF"));
    ASSERT_TRUE(Active(archiving));

    Run("StartButton", {QStringLiteral("y"), QStringLiteral("Return")}, Started::ByKeyboard);
    EXPECT_TRUE(greyed) << "Start was drawn as enabled while the step worked";
    ExpectOneBoxStood(Languages::Language("Archiving", "DeleteWarning"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Sessions")), QStringLiteral("1"))
        << "the sessions were deleted";
}

TEST_F(TypedDuringAStepOnX, AYesTypedWhileTheBackupIsCheckedReplacesNothing)
{
    const QString backup = folder + QStringLiteral("/good.DB3");
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    // Written after the backup: a restore would take it away.
    Seed::Client("Bertha", "Later").Add();
    QWidget* restore = Open(Windows::Restore);
    ASSERT_NE(restore, nullptr);
    desktop->fileAnswers.push_back(backup);
    window.Click(QStringLiteral("FileButton"));
    ASSERT_TRUE(Active(restore));

    Run("StartButton", {QStringLiteral("y"), QStringLiteral("Return")}, Started::ByKeyboard);
    EXPECT_TRUE(greyed) << "Start was drawn as enabled while the step worked";
    ExpectOneBoxStood(Languages::Language("Restore", "ConfirmRestore"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Clients")), QStringLiteral("2"))
        << "the database was replaced";
}

TEST_F(TypedDuringAStepOnX, KeysTypedDuringAPrintLeaveItsClosingBoxAndPrintNothingAgain)
{
    QWidget* invoicing = Open(Windows::Invoicing);
    ASSERT_NE(invoicing, nullptr);
    window.Click(QStringLiteral("PrepareButton"));
    window.AttachWindow(Windows::Invoicing);
    ASSERT_TRUE(Active(invoicing));

    Run("PrintButton", {QStringLiteral("Return"), QStringLiteral("space")}, Started::ByKeyboard);
    EXPECT_TRUE(greyed) << "Print was drawn as enabled while the print worked";
    ExpectOneBoxStood(Languages::Language("Invoicing", "InvoicingFinished"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from InvoiceHeaders")),
              QStringLiteral("1"));
}

// Through the mouse alone: the print started by a click, the keys typed after it.
TEST_F(TypedDuringAStepOnX, KeysTypedAfterAClickOnPrintLeaveItsClosingBoxAndPrintNothingAgain)
{
    QWidget* invoicing = Open(Windows::Invoicing);
    ASSERT_NE(invoicing, nullptr);
    window.Click(QStringLiteral("PrepareButton"));
    window.AttachWindow(Windows::Invoicing);
    ASSERT_TRUE(Active(invoicing));

    Run("PrintButton", {QStringLiteral("Return"), QStringLiteral("space")}, Started::ByClick);
    EXPECT_TRUE(greyed) << "Print was drawn as enabled while the print worked";
    ExpectOneBoxStood(Languages::Language("Invoicing", "InvoicingFinished"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from InvoiceHeaders")),
              QStringLiteral("1"));
}

// The question whether to overwrite the copy comes the moment Start is clicked: Return pressed
// then and held down, its repeats going on past the moment the question is seen, answers
// nothing; the older backup stays as it was.
TEST_F(TypedDuringAStepOnX, AKeyHeldDownFromTheClickOnStartAnswersNotTheOverwriteQuestion)
{
    QWidget* backup = Open(Windows::Backup);
    ASSERT_NE(backup, nullptr);
    const QString copy = folder + QStringLiteral("/copy.DB3");
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, copy), Backup::CopyOutcome::Done);
    const QByteArray older = ReadBytes(copy);
    // Written after the copy: an overwritten copy would hold it.
    Seed::Client("Bertha", "Later").Add();
    desktop->fileAnswers.push_back(folder);
    window.Click(QStringLiteral("FolderButton"));
    window.Type(QStringLiteral("FileField"), QStringLiteral("copy.DB3"));
    ASSERT_TRUE(Active(backup));
    auto* start = window.Find<QAbstractButton>(QStringLiteral("StartButton"));
    ASSERT_NE(start, nullptr);

    int repeatsOnceSeen = 0;
    bool answered = false;
    const BoxRecord record;
    BoxesOnSight boxes(desktop, [&](QDialog* box) {
        if (!QTest::qWaitFor([&] { return HasKeyboard(box); }, Busy))
            ADD_FAILURE() << "the box never had the keyboard";
        if (QTest::qWaitFor([box] { return TakesInput(box); }, Busy)) {
            // Held down on past the moment the box is seen.
            const Repeats repeats(box);
            static_cast<void>(QTest::qWaitFor([&repeats] { return repeats.count >= 3; }, Busy));
            repeatsOnceSeen = repeats.count;
        }
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("keyup"), QStringLiteral("Return")});
        QGuiApplication::sync();
        QApplication::processEvents();
        stood = box->isVisible();
        AnswerOnceSeen(box);
        answered = true;
    });
    const QPoint centre = start->mapToGlobal(start->rect().center());
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QString::number(centre.x()), QString::number(centre.y()),
                       QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("keydown"),
                       QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered && start->isEnabled(); }, Busy))
        << "the step showed no box";
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("keyup"), QStringLiteral("Return")});
    QGuiApplication::sync();
    QApplication::processEvents();

    ASSERT_EQ(boxes.seen.size(), 1)
        << "boxes seen: " << boxes.seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(boxes.seen.front(), Languages::Language("Shared", "DestOverwrite"));
    EXPECT_EQ(boxes.shown, 1) << "a box was answered before it stood on the screen";
    EXPECT_GE(repeatsOnceSeen, 3) << "the key held down did not repeat once the box was seen";
    EXPECT_TRUE(stood) << "the box was answered by the key held down since before it came up";
    ExpectHeldHalfASecond(record.Held());
    EXPECT_EQ(ReadBytes(copy), older) << "the older backup was overwritten";
}

} // namespace
