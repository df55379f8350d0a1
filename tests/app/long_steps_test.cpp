// The steps that can take longer than a moment (reports, invoices, the database's copies and
// checks, mails, the update check), each looked at from inside while it works: what it set
// before its work began is on screen, its own button is greyed out without taking the keyboard
// from the field being written, the cursor says the program is busy, and a click or key made
// meanwhile neither starts it again nor answers a box it shows. The box a step shows as it
// asks or ends takes no key or click until it has stood on the screen long enough to be seen,
// and the keyboard is not left on the step's button.
#include "main/mainwin_fixture.h"

#include "forms/client_mail.h"
#include "foundation/languages.h"
#include "main/event_routes.h"
#include "main/form_main_controls.h"
#include "main/window_table.h"
#include "maintenance/backup_copy.h"
#include "support/boxes_on_sight.h"
#include "support/home.h"
#include "support/inside_the_step.h"
#include "support/smtp_server.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;
namespace Seed = TestSupport::Seed;

// What a control showed each time it was painted, from the moment it is watched.
class PaintLog final : public QObject {
public:
    struct Painted {
        QString text;
        bool enabled;
    };
    void Watch(QWidget* control) { control->installEventFilter(this); }
    const std::vector<Painted>& Of(QWidget* control) { return painted_[control]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* control = static_cast<QWidget*>(watched);
            painted_[watched].push_back({Shown(control), control->isEnabled()});
        }
        return false;
    }

private:
    static QString Shown(QWidget* control)
    {
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        return {};
    }
    std::map<QObject*, std::vector<Painted>> painted_;
};

// A click and a press of the space bar on the button, queued as the window system queues what
// the user does while the program is busy.
void QueueClickAndKey(QWidget* button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
}

// Keys typed while the program is busy, queued as the window system queues them: each goes, when
// its turn comes, to whatever takes the keyboard then (the box that is open, else the control
// that has the keyboard), as the window system hands them on.
class KeysTypedMeanwhile final : public QObject {
public:
    void Type(Qt::Key key, const QString& text = {})
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(this, new QKeyEvent(type, key, Qt::NoModifier, text));
    }
    // Where the keys went.
    QStringList reached;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::event(event);
        QWidget* box = QApplication::activeModalWidget();
        QWidget* target =
            box ? (box->focusWidget() ? box->focusWidget() : box) : QApplication::focusWidget();
        if (!target)
            return true;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress)
            reached << (key->text().trimmed().isEmpty() ? QString::number(key->key())
                                                        : key->text()) +
                           QStringLiteral(" to ") + target->objectName();
        QKeyEvent handed(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(target, &handed);
        return true;
    }
};

class LongSteps : public MainWindowTesting::MainWindowTest,
                  public ::testing::WithParamInterface<size_t> {
public:
    WindowDriver window{desktop};

    // The window of that number, opened as its menu item opens it.
    QWidget* Open(int number)
    {
        for (const Windows::Row& row : WindowTable::All())
            if (row.number == number && row.open)
                row.open();
        QApplication::processEvents();
        return window.AttachWindow(number);
    }
    QWidget* OpenMain()
    {
        window.Attach(Main::Ui().window);
        return window.Window();
    }
    QWidget* OpenIntake()
    {
        QWidget* shown = Open(Windows::IntakeReport);
        window.Type("IDField", QString::number(anna));
        return shown;
    }
    QWidget* OpenBackup()
    {
        QWidget* shown = Open(Windows::Backup);
        desktop->fileAnswers.push_back(folder);
        window.Click("FolderButton");
        window.Type("FileField", "copy.DB3");
        return shown;
    }
    // A backup of the database chosen, and the question before the restore answered Yes.
    QWidget* OpenRestore()
    {
        const QString backup = folder + "/good.DB3";
        if (Backup::CopyDatabase(databaseFile, backup) != Backup::CopyOutcome::Done)
            return nullptr;
        QWidget* shown = Open(Windows::Restore);
        desktop->fileAnswers.push_back(backup);
        window.Click("FileButton");
        desktop->answers.push_back(Platform::Answer::Yes);
        return shown;
    }
    QWidget* OpenArchiving()
    {
        QWidget* shown = Open(Windows::Archiving);
        desktop->fileAnswers.push_back(folder + "/");
        window.Click("FolderButton");
        window.Type("FileField", "Old.PDF");
        return shown;
    }
    // The invoicing window with the session prepared.
    QWidget* OpenPrepared()
    {
        if (!Open(Windows::Invoicing))
            return nullptr;
        window.Click("PrepareButton");
        return window.AttachWindow(Windows::Invoicing);
    }
    // The invoicing window with the invoice of the session printed, its number typed to reprint.
    QWidget* OpenPrinted()
    {
        QWidget* shown = OpenPrepared();
        window.Click("PrintButton");
        desktop->boxes.clear(); // the closing box of the print
        window.Type("ReprintNumber",
                    QueryTestValue("select max(InvoiceNumber) from InvoiceHeaders"));
        return shown;
    }
    QWidget* OpenTestMail()
    {
        Open(Windows::Settings);
        window.Click("TestMailButton");
        const auto shared = Windows::FindShared(Windows::MailToClient);
        window.Attach(shared.empty() ? nullptr : shared.back());
        window.Type("RecipientField", "klient@example.net");
        return window.Window();
    }
    QWidget* OpenClientMail()
    {
        Open(Windows::Clients);
        window.Click("EditButton");
        window.Click("EmailButton");
        window.Attach(Clients::FindSendMail());
        window.Type("SubjectField", "Termin");
        window.Find<QTextEdit>("MessageEditor")->setPlainText("Bis morgen");
        return window.Window();
    }

protected:
    QString folder;
    int64_t anna = 0;

    // Starts the step as a person does: a click on its button, or its menu item.
    static void Start(WindowDriver& window, const char* button)
    {
        if (*button)
            window.Click(QLatin1String(button));
        else
            Main::Ui().menuItems.at(Main::MenuUpdateCheck)->trigger();
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        // A folder of each test's own: a copy a test before left there is asked about.
        static int tests = 0;
        folder = MakeFolder(QStringLiteral("long-steps-%1").arg(++tests));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        settings.Language = QStringLiteral("EN");
        settings.DefaultEmail = QStringLiteral("Praxis Sonne <praxis@example.org>");
        settings.SMTPServer = QStringLiteral("127.0.0.1");
        settings.SMTPPort = ClosedPort();
        settings.SMTPUser = QStringLiteral("praxis");
        settings.SMTPPassword = QStringLiteral("geheim");
        Languages::LoadLanguage();
        const int64_t type = Seed::SessionType("Individual").Order(1).Language("EN").Add();
        Seed::Lookup("CUR", "EUR").Language("EN").Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Language("EN").Add();
        anna = Seed::Client("Anna", "Zeller")
                   .Fee1(12345)
                   .Country(canada)
                   .Email("anna@example.net")
                   .Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        // Old enough to be archived, not yet invoiced.
        Seed::Session("2022-03-01", 9 * 60, 10 * 60, type).Client(anna, 12345).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // A mail that was not sent is given up with its window.
        for (int i = 0; i < 4; ++i)
            desktop->answers.push_back(Platform::Answer::Yes);
        MainWindowTest::TearDown();
    }
};

using Opener = QWidget* (LongSteps::*)();

// One step: the window it is started from, opened with what the step needs; the button that
// starts it (none: the update check, from its menu item); what its controls show while it works
// (a control's name and its text), which of them are greyed out meanwhile, and the notification
// it posts for the other windows (0: none).
struct Step {
    const char* name;
    std::function<QWidget*(LongSteps&)> open;
    const char* button;
    std::vector<std::pair<const char*, const char*>> shown;
    std::vector<const char*> disabled;
    int posts = 0;
};

std::function<QWidget*(LongSteps&)> Opened(int number)
{
    return [number](LongSteps& t) { return t.Open(number); };
}

std::function<QWidget*(LongSteps&)> By(Opener opener)
{
    return [opener](LongSteps& t) { return (t.*opener)(); };
}

const std::vector<Step>& Steps()
{
    const std::pair<const char*, const char*> waiting{"StatusField0", " ..."};
    const std::pair<const char*, const char*> sending{"SendButton", "Sending..."};
    static const std::vector<Step> steps = {
        {"ClientList", Opened(215), "PrintButton", {}, {"PrintButton"}},
        {"ProviderList", Opened(216), "PrintButton", {}, {"PrintButton"}},
        {"InvoiceList", Opened(218), "PrintButton", {}, {"PrintButton"}},
        {"IntakeForm", By(&LongSteps::OpenIntake), "PrintButton", {}, {"PrintButton"}},
        {"SessionList", Opened(Windows::SessionReport), "PrintButton", {}, {"PrintButton"}},
        {"SettingsSheet", Opened(Windows::Settings), "PrintButton", {}, {"PrintButton"}},
        {"SessionSheet", By(&LongSteps::OpenMain), "PrintButton", {}, {"PrintButton"}},
        {"DatabaseReport", Opened(Windows::Database), "DBReportButton", {}, {"DBReportButton"}},
        {"CheckDB", Opened(Windows::Database), "CheckDBButton", {waiting}, {"CheckDBButton"}},
        {"RepairDB", Opened(Windows::Database), "RepairDBButton", {waiting}, {"RepairDBButton"}},
        {"Backup", By(&LongSteps::OpenBackup), "StartButton", {waiting}, {"StartButton"}},
        {"Restore",
         By(&LongSteps::OpenRestore),
         "StartButton",
         {waiting},
         {"StartButton"},
         EventLoop::EventSessionsChanged},
        {"Archiving", By(&LongSteps::OpenArchiving), "StartButton", {}, {"StartButton"}},
        {"PrepareInvoices", Opened(Windows::Invoicing), "PrepareButton", {}, {"PrepareButton"}},
        {"PrintInvoices",
         By(&LongSteps::OpenPrepared),
         "PrintButton",
         {},
         {"PrintButton"},
         EventLoop::EventSessionsChanged},
        {"ReprintInvoice", By(&LongSteps::OpenPrinted), "ReprintButton", {}, {"ReprintButton"}},
        {"TestMail", By(&LongSteps::OpenTestMail), "SendButton", {sending}, {"SendButton"}},
        {"ClientMail", By(&LongSteps::OpenClientMail), "SendButton", {sending}, {"SendButton"}},
        // From the menu; the click is made on the button beside it.
        {"UpdateCheck", By(&LongSteps::OpenMain), "", {}, {}},
    };
    return steps;
}

TEST_P(LongSteps, ShowTheyWorkAndTakeNoClickMadeMeanwhile)
{
    const Step& step = Steps()[GetParam()];
    // The update check asks a server that is not there.
    const ScopedEnvironment maker("TANDREVO_MAKER_URL",
                                  QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort()));
    QWidget* shown = step.open(*this);
    ASSERT_NE(shown, nullptr) << step.name;
    ASSERT_TRUE(desktop->boxes.empty()) << desktop->boxes.back().text.toStdString();
    QApplication::processEvents();

    auto* button =
        window.Find<QAbstractButton>(QLatin1String(*step.button ? step.button : "PrintButton"));
    ASSERT_NE(button, nullptr);
    PaintLog painted;
    for (const auto& [name, text] : step.shown)
        painted.Watch(window.Find(QLatin1String(name)));
    for (const char* name : step.disabled)
        painted.Watch(window.Find(QLatin1String(name)));
    int clickedAgain = 0;
    bool busyCursor = false;
    InsideTheStep inside([&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
        for (const auto& [name, text] : step.shown) {
            const auto& paints = painted.Of(window.Find(QLatin1String(name)));
            EXPECT_TRUE(std::any_of(paints.begin(), paints.end(),
                                    [&](const PaintLog::Painted& p) { return p.text == text; }))
                << name << " was not painted with \"" << text << "\"";
        }
        for (const char* name : step.disabled) {
            QWidget* control = window.Find(QLatin1String(name));
            EXPECT_FALSE(control->isEnabled()) << name;
            const auto& paints = painted.Of(control);
            EXPECT_TRUE(std::any_of(paints.begin(), paints.end(),
                                    [](const PaintLog::Painted& p) { return !p.enabled; }))
                << name << " was not painted greyed out";
        }
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clickedAgain; });
        QueueClickAndKey(button);
    });
    // The notification the step posts, as the main window receives it.
    int received = 0;
    std::vector<EventLoop::Route> routes = Main::EventRoutes();
    routes.push_back({step.posts, Windows::Main, [&received] { ++received; }});
    EventLoop::SetRoutes(routes);
    Start(window, step.button);
    ASSERT_TRUE(inside.Looked()) << "the step did no work";
    EXPECT_TRUE(busyCursor) << "the cursor did not show the program busy";
    // What the step posted reaches the other windows after it, not inside it.
    EXPECT_EQ(received, 0);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(clickedAgain, 0) << "a click made during the step was handled after it";
    EXPECT_EQ(received, step.posts != 0 ? 1 : 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (const char* name : step.disabled)
        EXPECT_TRUE(window.Find(QLatin1String(name))->isEnabled()) << name;
}

// The steps whose boxes a key typed meanwhile once answered unseen: the questions before a
// deletion or a replacement, and the box that closes a print.
bool AsksOrTells(const Step& step)
{
    const std::string name = step.name;
    return name == "Restore" || name == "Archiving" || name == "PrintInvoices";
}

// On the desktop's real boxes: what is typed while the step works is gone before the step's
// first box shows, so each box stands until it is answered, and nothing typed meanwhile
// reaches a box or a control once the step is over.
TEST_P(LongSteps, AnswerNoBoxWithWhatWasTypedMeanwhile)
{
    const Step& step = Steps()[GetParam()];
    const ScopedEnvironment maker("TANDREVO_MAKER_URL",
                                  QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort()));
    QWidget* shown = step.open(*this);
    ASSERT_NE(shown, nullptr) << step.name;
    QApplication::processEvents();
    auto* button =
        window.Find<QAbstractButton>(QLatin1String(*step.button ? step.button : "PrintButton"));
    ASSERT_NE(button, nullptr);
    KeysTypedMeanwhile keys;
    int clickedAgain = 0;
    InsideTheStep inside([&] {
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clickedAgain; });
        QueueClickAndKey(button);
        keys.Type(Qt::Key_Y, QStringLiteral("y"));
        keys.Type(Qt::Key_Return, QStringLiteral("\r"));
        keys.Type(Qt::Key_Space, QStringLiteral(" "));
    });
    {
        const BoxesOnSight boxes(desktop, &BoxesOnSight::AnswerNo);
        Start(window, step.button);
        ASSERT_TRUE(inside.Looked()) << "the step did no work";
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(boxes.seen.size(), boxes.shown)
            << "a box was answered before it was seen; seen: "
            << boxes.seen.join(QStringLiteral(" | ")).toStdString();
        if (AsksOrTells(step)) {
            EXPECT_FALSE(boxes.seen.isEmpty()) << "the step showed no box";
        }
    }
    EXPECT_TRUE(keys.reached.isEmpty())
        << "typed during the step: " << keys.reached.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(clickedAgain, 0) << "a click made during the step was handled after it";
}

// The step's button greys out while it works without passing the keyboard on to the next
// button, where the next Space would press it: the field being written keeps it, during the
// step and after.
TEST_P(LongSteps, HandTheKeyboardBackToTheFieldBeingWritten)
{
    const Step& step = Steps()[GetParam()];
    if (!*step.button)
        GTEST_SKIP() << "started from its menu item";
    QWidget* shown = step.open(*this);
    ASSERT_NE(shown, nullptr) << step.name;
    QApplication::processEvents();
    auto* button = window.Find<QAbstractButton>(QLatin1String(step.button));
    ASSERT_NE(button, nullptr);
    // The first field of the step's window that takes the keyboard.
    QWidget* field = nullptr;
    for (QWidget* w = button->window()->nextInFocusChain(); w != button->window() && !field;
         w = w->nextInFocusChain())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QDateEdit*>(w) ||
             qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
             qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w)) &&
            w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
            field = w;
    ASSERT_NE(field, nullptr);
    // Written in its window, which is in front (as the click on its button brings it).
    button->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(button->window()));
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QPointer<QWidget> during;
    InsideTheStep inside([&] { during = QApplication::focusWidget(); });
    window.Click(QLatin1String(step.button));
    ASSERT_TRUE(inside.Looked()) << "the step did no work";
    const auto name = [](const QWidget* w) { return w ? w->objectName().toStdString() : "none"; };
    EXPECT_EQ(during, field) << "during the step the keyboard was with " << name(during)
                             << ", not with " << name(field);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(button->window()->focusWidget(), field)
        << "after the step the keyboard was with " << name(button->window()->focusWidget())
        << ", not with " << name(field);
}

// Started by a click on its button in a window where nothing was written yet, the step leaves
// the keyboard elsewhere than on its button, where a Space or Return typed on would start it
// again.
TEST_P(LongSteps, LeaveTheKeyboardOffTheirButtonWhenClicked)
{
    const Step& step = Steps()[GetParam()];
    if (!*step.button)
        GTEST_SKIP() << "started from its menu item";
    QWidget* shown = step.open(*this);
    ASSERT_NE(shown, nullptr) << step.name;
    auto* button = window.Find<QAbstractButton>(QLatin1String(step.button));
    ASSERT_NE(button, nullptr);
    button->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(button->window()));
    InsideTheStep inside([] {});
    window.Click(QLatin1String(step.button));
    ASSERT_TRUE(inside.Looked()) << "the step did no work";
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QWidget* focus = button->window()->focusWidget();
    EXPECT_NE(focus, button) << "after the step the keyboard was on its button";
    EXPECT_FALSE(focus && qobject_cast<const QAbstractButton*>(focus) &&
                 !qobject_cast<const QCheckBox*>(focus))
        << "after the step the keyboard was on the button " << focus->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Steps, LongSteps, ::testing::Range<size_t>(0, Steps().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(Steps()[info.param].name);
                         });

// The steps that show a box as they ask or end: Backup's question whether to overwrite a copy,
// Restore's and Archiving's questions, the box that ends a print, and the boxes shown as a mail
// or the update check fail.
class BoxesOfLongSteps : public LongSteps {};

const std::vector<std::string>& StepsWithABox()
{
    static const std::vector<std::string> names = {"Backup",        "Restore",    "Archiving",
                                                   "PrintInvoices", "ClientMail", "UpdateCheck"};
    return names;
}

size_t StepNamed(const std::string& name)
{
    const std::vector<Step>& steps = Steps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].name == name)
            return i;
    return steps.size();
}

// Keys and clicks made the moment the box shows, keys and a mouse button held down then, their
// repeats and their letting go once it is seen: none answers it; its buttons look inactive
// meanwhile. Return typed once its buttons are active answers it with its default.
TEST_P(BoxesOfLongSteps, TakeNoKeyOrClickUntilTheBoxIsSeen)
{
    const size_t index = StepNamed(StepsWithABox()[GetParam()]);
    ASSERT_LT(index, Steps().size());
    const Step& step = Steps()[index];
    const ScopedEnvironment maker("TANDREVO_MAKER_URL",
                                  QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort()));
    QWidget* shown = step.open(*this);
    ASSERT_NE(shown, nullptr) << step.name;
    // A copy of the same name asks before it is overwritten.
    if (std::string(step.name) == "Backup") {
        ASSERT_EQ(Backup::CopyDatabase(databaseFile, folder + "/copy.DB3"),
                  Backup::CopyOutcome::Done);
    }
    QApplication::processEvents();

    bool greyed = false, stoodHeld = false, stoodLetGo = false, answered = false;
    int expected = -1, result = -1;
    const BoxesOnSight boxes(desktop, [&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            ADD_FAILURE() << "not a message box: " << dialog->windowTitle().toStdString();
            BoxesOnSight::AnswerNo(dialog);
            return;
        }
        QObject::connect(box, &QDialog::finished, [&result](int code) { result = code; });
        QAbstractButton* fallback = box->buttons().isEmpty() ? nullptr : box->buttons().front();
        QAbstractButton* preselected =
            box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton()) : fallback;
        QAbstractButton* yes =
            box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : preselected;
        if (!preselected || !yes) {
            ADD_FAILURE() << "a box without buttons";
            BoxesOnSight::AnswerNo(box);
            return;
        }
        expected = box->standardButton(preselected);
        const auto keyboard = [box] { return box->focusWidget() ? box->focusWidget() : box; };
        greyed = !yes->isEnabled() && !preselected->isEnabled();
        // The moment it shows.
        for (const Qt::Key key : {Qt::Key_Y, Qt::Key_Escape})
            QTest::keyClick(keyboard(), key);
        QTest::mouseClick(yes, Qt::LeftButton);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
            QTest::keyPress(keyboard(), key);
        QTest::mousePress(yes, Qt::LeftButton);
        QApplication::processEvents();
        stoodHeld = box->isVisible();
        if (!stoodHeld)
            return;
        // Once it is seen: the keys held down repeat, as the window system repeats them with
        // or without letting go in between, and are let go with the mouse button.
        if (!QTest::qWaitFor([&] { return yes->isEnabled() && preselected->isEnabled(); }))
            ADD_FAILURE() << "the box's buttons stayed inactive";
        QTest::keyPress(keyboard(), Qt::Key_Return);
        for (const Qt::Key key : {Qt::Key_Y, Qt::Key_Return, Qt::Key_Space}) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(keyboard(), &repeat);
        }
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
            QTest::keyRelease(keyboard(), key);
        QTest::mouseRelease(yes, Qt::LeftButton);
        // A repeat as Qt tells it when it reads the letting go apart from the press again: both
        // at the same moment.
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent split(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            split.setTimestamp(4711);
            QApplication::sendEvent(keyboard(), &split);
        }
        QApplication::processEvents();
        stoodLetGo = box->isVisible();
        if (!stoodLetGo)
            return;
        QTest::keyClick(keyboard(), Qt::Key_Return);
        answered = QTest::qWaitFor([box] { return !box->isVisible(); });
        if (!answered)
            BoxesOnSight::AnswerNo(box);
    });
    Start(window, step.button);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_EQ(boxes.seen.size(), 1)
        << "boxes seen: " << boxes.seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_TRUE(greyed) << "the box's buttons looked active the moment it showed";
    EXPECT_TRUE(stoodHeld) << "the box was answered by a key or click made the moment it showed";
    EXPECT_TRUE(stoodLetGo) << "the box was answered by letting go of a key or button pressed "
                               "before it was seen, or by a key's repeats";
    if (stoodLetGo) {
        EXPECT_TRUE(answered) << "Return typed once the box was seen did not answer it";
    }
    EXPECT_EQ(result, expected) << "the box was not answered with its preselected button";
}

INSTANTIATE_TEST_SUITE_P(Steps, BoxesOfLongSteps,
                         ::testing::Range<size_t>(0, StepsWithABox().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return StepsWithABox()[info.param];
                         });

} // namespace
