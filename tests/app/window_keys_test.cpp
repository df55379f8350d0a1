// Escape closes every sub window as its close box does, and never the main window.
#include "main/mainwin_fixture.h"

#include "app/wiring.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "main/window_table.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <string>

namespace {

namespace Seed = TestSupport::Seed;
using Driver = TestSupport::WindowDriver;

class WindowKeys : public MainWindowTesting::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Master::SetWiring(App::MakeWiring());
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        Seed::Lookup("CUR", "EUR").Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        const int64_t anna = Seed::Client("Anna", "Zeller").Fee1(12345).Country(canada).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        Seed::Session("2024-03-01", 9 * 60, 10 * 60, type).Client(anna, 12345).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        QApplication::processEvents();
    }

    // Escape where the window has its focus (the window itself when nothing in it has).
    static bool Escape(QWidget* window)
    {
        QPointer<QWidget> guard(window);
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull() || !guard->isVisible();
    }
};

TEST_F(WindowKeys, EscapeClosesEverySubWindowButNotTheMainWindow)
{
    for (const Windows::Row& row : WindowTable::All()) {
        if (!row.open)
            continue;
        row.open();
        QApplication::processEvents();
        QWidget* window = Windows::Find(row.number);
        ASSERT_NE(window, nullptr) << row.module;
        EXPECT_TRUE(Escape(window)) << row.number << " " << row.module;
        EXPECT_FALSE(Windows::IsOpen(row.number)) << row.number << " " << row.module;
    }
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    EXPECT_FALSE(Escape(Main::Ui().window));
}

TEST_F(WindowKeys, EscapeClosesTheReviewOfPreparedInvoicesAndItsEditors)
{
    Invoicing::OpenForm_Invoicing();
    Driver invoicing(desktop);
    ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
    invoicing.SetDate(QStringLiteral("PrepareDate"), QDate(2024, 3, 15));
    invoicing.Click(QStringLiteral("PrepareButton"));
    Driver review(desktop);
    ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    const struct {
        const char* list;
        const char* button;
        const char* editor;
    } editors[] = {{"HeaderList", "ModifyHeaderButton", "HeaderEditorWindow"},
                   {"DetailList", "ModifyDetailButton", "DetailEditorWindow"}};
    for (const auto& e : editors) {
        review.SetCurrentRow(0, QLatin1String(e.list));
        review.Press(QLatin1String(e.button));
        QWidget* window = Driver::TopLevel(QLatin1String(e.editor));
        ASSERT_NE(window, nullptr) << e.editor;
        EXPECT_TRUE(Escape(window)) << e.editor;
    }
    EXPECT_TRUE(Escape(review.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::PrepareInvoices));
    EXPECT_TRUE(Escape(invoicing.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::Invoicing));
}

} // namespace
