// Every Help button and help menu item of the program opens the help window on its topic.
#include "mainwin_fixture.h"

#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/form_select.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"
#include "main/window_table.h"
#include "maintenance/form_help.h"
#include "maintenance/help_pages.h"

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
    QString ShownPage()
    {
        QCoreApplication::processEvents();
        picker.Attach(Windows::Find(Windows::Help));
        if (!picker.Has("HelpBrowser"))
            return QString();
        auto* browser = picker.Find<QTextBrowser>("HelpBrowser");
        return browser->source().toLocalFile().remove(Help::Folder());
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
    Find<QAction>("MenuItem221")->trigger(); // the Help item carries the help window's number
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
    OpenMainWindow();
    // Every window that the table of windows opens and that has a help topic.
    for (const Windows::Row& row : WindowTable::All()) {
        if (!row.open || row.HelpTopic().isEmpty())
            continue;
        SCOPED_TRACE(row.number);
        row.open();
        ClickHelpIn(row.number);
        EXPECT_EQ(ShownPage(), QStringLiteral("EN/%1.html").arg(row.HelpTopic()));
    }
    // The prepared-invoices window's button calls this.
    PrepareInvoices::ShowHelp();
    EXPECT_EQ(ShownPage(), "EN/PrepareInvoices.html");
    // Only the help window of the last topic is open.
    EXPECT_EQ(QApplication::topLevelWidgets().count(Windows::Find(Windows::Help)), 1);
}

} // namespace
} // namespace MainWindowTesting
