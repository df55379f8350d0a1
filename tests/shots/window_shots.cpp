// Pictures of every window in English and German, to look at them as a user sees them. Not a
// test: built with -DTANDREVO_TOOLS=ON and run by hand on a real X display, e.g.
//     SHOTS_DIR=/tmp/shots xvfb-run -s '-screen 0 1600x1000x24' build/window_shots
// Each window is shown on a seeded test database and taken with ImageMagick's import, the
// whole screen where a drop-down list is open.
#include "app/every_window.h"

#include "app/wiring.h"
#include "foundation/languages.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/master.h"
#include "foundation/ui/qt_services.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "main/form_login.h"
#include "main/form_main.h"
#include "main/form_select.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"
#include "main/window_table.h"
#include "support/home.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

namespace Seed = TestSupport::Seed;

QString Folder()
{
    const QString folder = qEnvironmentVariable("SHOTS_DIR", QStringLiteral("shots"));
    QDir().mkpath(folder);
    return folder;
}

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(60);
    }
}

// The window alone, or the whole screen (root) where a pop-up belongs to the picture.
void Take(QWidget* window, const QString& name, bool wholeScreen = false)
{
    if (!wholeScreen) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    Settle();
    const QString path = Folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // SHOTS_ROOT=1 takes the whole screen for every window, to see where it lies on it.
    const bool root = wholeScreen || qEnvironmentVariableIsSet("SHOTS_ROOT");
    const QString target = root ? QStringLiteral("root") : QString::number(window->winId());
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), target, path});
}

QSet<QWidget*> Visible()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

class WindowShots : public EveryWindow::Test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        Master::SetWiring(App::MakeWiring());
        // What the start-up does: boxes and dialogs in the program's normal font.
        QApplication::setFont(Lib::FontNormal());
        settings.Language = QLatin1String(GetParam());
        Languages::LoadLanguage();
        const char* lang = GetParam();
        const int64_t single = Seed::SessionType("Individual").Order(1).Language(lang).Add();
        const int64_t family =
            Seed::SessionType("Family counselling session").Order(2).Language(lang).Add();
        for (const char* type :
             {"Couple", "Group", "Assessment", "Supervision", "Crisis", "Follow-up", "Intake",
              "Telephone", "Video", "Home visit", "School visit", "Report writing"})
            Seed::SessionType(QString::fromLatin1(type)).Order(3).Language(lang).Add();
        Seed::Lookup("CUR", "EUR").Language(lang).Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Language(lang).Add();
        Seed::Lookup("GEN", "Female").Language(lang).Add();
        Seed::Lookup("SAL", "Ms.").Language(lang).Add();
        const int64_t category = Seed::Lookup("PHC", "Greetings").Language(lang).Add();
        Seed::Phrase(category, "Hello", "Hello, how have you been since our last session?")
            .Order(1)
            .Add();
        const int64_t payer = Seed::Provider("Northern Health Insurance").Add();
        const int64_t anna = Seed::Client("Anna", "Zeller-Oberhofer")
                                 .Fee1(12345)
                                 .Country(canada)
                                 .BillTo(payer, "A-1234")
                                 .Add();
        const int64_t carl = Seed::Client("Carl", "Dahl").Fee1(8000).Country(canada).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        Seed::Therapist("Maximiliane", "Schwarzenberger-Lindqvist").Login("maxi", "secret").Add();
        for (int day = 1; day <= 12; ++day)
            Seed::Session(QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0')), 9 * 60,
                          10 * 60, day % 3 ? single : family)
                .Client(day % 2 ? anna : carl, 12345)
                .Therapist(tom)
                .Notes(day % 2 ? QStringLiteral("First meeting; goals agreed.\nSecond line")
                               : QStringLiteral("Short"))
                .Add();
        Seed::Invoice(1001, anna).Provider(payer).Add();
        Seed::Template("Monday", single).Start(540).Duration(50).Client(anna).Therapist(tom).Add();
        Seed::Template("Tuesday afternoon group session for the whole family", family)
            .Start(600)
            .Duration(90)
            .Client(carl)
            .Add();
        OpenMainWindow();
        Main::LoadPhrases();
        SelectListRow(1);
    }
    QString Name(const QString& window) const
    {
        return window + QLatin1Char('_') + QString::fromLatin1(GetParam()).toLower();
    }

    // Every page of the window's tab panels, the first as the window opened.
    void TakeWithTabs(QWidget* window, const QString& name)
    {
        Take(window, Name(name));
        int panel = 0;
        for (QTabWidget* tabs : TestSupport::WindowDriver::Inside<QTabWidget>(window)) {
            ++panel;
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown)
                    continue;
                tabs->setCurrentIndex(page);
                Take(window, Name(name + QStringLiteral("_tab%1-%2").arg(panel).arg(page)));
            }
            tabs->setCurrentIndex(shown);
        }
    }

    // Opens a window and takes every window that it brought up, then closes them.
    void TakeOpened(const QString& name, const std::function<void()>& open)
    {
        const QSet<QWidget*> before = Visible();
        open();
        Settle();
        int n = 0;
        for (QWidget* w : Visible() - before) {
            TakeWithTabs(w, n++ ? name + QString::number(n) : name);
            w->close();
        }
        Settle();
    }
};

TEST_P(WindowShots, EveryWindow)
{
    QWidget* main = Main::Ui().window;
    TakeWithTabs(main, QStringLiteral("main"));
    driver.Attach(main);
    if (driver.Has(QStringLiteral("SessionTypeCombo"))) {
        auto* types = driver.Find<QComboBox>(QStringLiteral("SessionTypeCombo"));
        Main::SetMode(Main::EditMode);
        Settle();
        types->showPopup();
        Take(main, Name(QStringLiteral("main_dropdown")), true);
        types->hidePopup();
        Main::SetMode(Main::BrowseMode);
    }

    // Every window that the table of windows opens, named by its number and module.
    for (const Windows::Row& row : WindowTable::All())
        if (row.open)
            TakeOpened(QStringLiteral("%1_%2").arg(row.number).arg(QLatin1String(row.module)),
                       row.open);

    // The prepared invoices and their two editors, from the invoicing window.
    Invoicing::OpenForm_Invoicing();
    Settle();
    TestSupport::WindowDriver invoicing(desktop);
    ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
    invoicing.SetDate(QStringLiteral("PrepareDate"), QDate(2024, 3, 31));
    TakeOpened(QStringLiteral("prepared_invoices"),
               [&invoicing] { invoicing.Press(QStringLiteral("PrepareButton")); });
    PrepareInvoices::OpenForm_PrepareInvoices();
    Settle();
    TakeOpened(QStringLiteral("invoice_header_editor"), PrepareInvoices::ModifyHeader);
    if (Windows::Find(Windows::PrepareInvoices)) {
        TestSupport::WindowDriver prepared(desktop);
        prepared.AttachWindow(Windows::PrepareInvoices);
        if (prepared.Has(QStringLiteral("DetailList")) &&
            !prepared.Column(0, QStringLiteral("DetailList")).isEmpty())
            prepared.SetCurrentRow(0, QStringLiteral("DetailList"));
    }
    TakeOpened(QStringLiteral("invoice_line_editor"), PrepareInvoices::ModifyDetail);

    // A question as the desktop asks it, with the desktop's own buttons in the language.
    const auto box = Platform::MakeMessageBox(
        Languages::Language("Main", "LoginCaption"),
        QStringLiteral("Delete the selected session?\nThis cannot be undone."),
        Platform::Icon::Warning, Platform::Buttons::YesNo, main);
    Take(box.get(), Name(QStringLiteral("message_box")));
    box->close();
    QFileDialog files(main, Languages::Language("Main", "LoginCaption"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    Take(&files, Name(QStringLiteral("file_dialog")));
    files.close();

    // The login window runs a loop of its own: taken from inside it, then cancelled.
    QTimer::singleShot(300, [this] {
        if (QWidget* login = Windows::Find(Windows::Login)) {
            Take(login, Name(QStringLiteral("login")));
            TestSupport::WindowDriver loginDriver(desktop);
            loginDriver.Attach(login);
            loginDriver.Press(QStringLiteral("CancelButton"));
        }
    });
    Main::OpenForm_Login();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowShots, ::testing::Values("EN", "DE"));

} // namespace

int main(int argc, char** argv)
{
    // A real display when there is one; the pictures need it.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSupport::UseTemporaryHome();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
