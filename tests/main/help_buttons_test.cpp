// Every Help button and help menu item of the program opens the help window on its topic.
#include "mainwin_fixture.h"

#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/form_select.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"
#include "maintenance/form_help.h"

#include <QAction>
#include <QPointer>
#include <QTextBrowser>

#include <functional>

namespace MainWindowTesting {
namespace {

class HelpButtons : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Upward::Install(Help::ShowHelp, Main::LoadPhrases);
        AppState.HelpFolder = QStringLiteral(TANDREVO_SOURCE_DIR "/help/");
        Seed::SessionType("Individual").Add();
    }
    void TearDown() override
    {
        // Closed first, so each window lets go of its own state (the picker's open list).
        for (int number = Windows::FirstRun; number <= Windows::UpdateInformation; ++number)
            if (QPointer<QWidget> window = Windows::Find(number)) {
                window->close();
                delete window.data();
            }
        Upward::Install({}, {});
        MainWindowTest::TearDown();
    }
    // The page the help window shows, relative to the help folder ("" when none is open).
    static QString ShownPage()
    {
        QCoreApplication::processEvents();
        QWidget* help = Windows::Find(Windows::Help);
        auto* browser = help ? help->findChild<QTextBrowser*>("HelpBrowser") : nullptr;
        if (!browser)
            return QString();
        return browser->source().toLocalFile().remove(AppState.HelpFolder);
    }
    void ClickHelpIn(int window)
    {
        driver.Attach(Windows::Find(window));
        ASSERT_NE(driver.Window(), nullptr) << window;
        driver.Click("HelpButton");
    }
};

TEST_F(HelpButtons, TheMainWindowsMenuAndButton)
{
    OpenMainWindow();
    Find<QAction>("MenuItem16")->trigger();
    EXPECT_EQ(ShownPage(), "EN/Index.html");
    Find<QWidget>("HelpButton");
    driver.Click("HelpButton");
    EXPECT_EQ(ShownPage(), "EN/Session.html");
    Main::OpenTemplatePicker(false);
    ClickHelpIn(Windows::TemplatePicker);
    EXPECT_EQ(ShownPage(), "EN/SelectPerson.html");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(HelpButtons, EveryOtherWindowsHelpButton)
{
    struct Case {
        const char* topic;
        int window;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"SelectPerson", Windows::PersonPicker,
         [] {
             SelectPerson::OpenForm_Select(SelectPerson::Clients, {}, QString(), nullptr, nullptr,
                                           nullptr);
         }},
        {"Providers", Windows::Providers, Providers::OpenForm_Providers},
        {"Lookups", Windows::Lookups, Lookups::OpenForm_Lookups},
        {"Phrases", Windows::Phrases, Phrases::OpenForm_Phrases},
        {"Backup", Windows::Backup, Backup::OpenForm_Backup},
        {"Restore", Windows::Restore, Restore::OpenForm_Restore},
        {"Database", Windows::Database, DatabaseInfo::OpenForm_Database},
        {"Archiving", Windows::Archiving, Archiving::OpenForm_Archiving},
        {"Database", Windows::Database, DatabaseInfo::OpenForm_Database},
        {"Invoicing", Windows::Invoicing, Invoicing::OpenForm_Invoicing},
        {"ClientReport", Windows::ClientReport, ClientReport::OpenForm_ClientReport},
        {"ProviderReport", Windows::ProviderReport, ProviderReport::OpenForm_ProviderReport},
        {"InvoiceReport", Windows::InvoiceReport, InvoiceReport::OpenForm_InvoiceReport},
        {"SessionReport", Windows::SessionReport, SessionReport::OpenForm_SessionReport},
        {"IntakeReport", Windows::IntakeReport, IntakeReport::OpenForm_IntakeReport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        c.open();
        ClickHelpIn(c.window);
        EXPECT_EQ(ShownPage(), QStringLiteral("EN/%1.html").arg(QLatin1String(c.topic)));
    }
    // The prepared-invoices window's button calls this.
    PrepareInvoices::ShowHelp();
    EXPECT_EQ(ShownPage(), "EN/PrepareInvoices.html");
    // Only the help window of the last topic is open.
    EXPECT_EQ(QApplication::topLevelWidgets().count(Windows::Find(Windows::Help)), 1);
}

} // namespace
} // namespace MainWindowTesting
