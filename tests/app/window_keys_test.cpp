// Escape closes every sub window as its close box does, and never the main window.
#include "app/every_window.h"

#include "app/wiring.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "main/window_table.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <string>

namespace {

using Driver = TestSupport::WindowDriver;

class WindowKeys : public EveryWindow::Test {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        Master::SetWiring(App::MakeWiring());
        OpenMainWindowOnRecords("EN");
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
    Driver invoicing(desktop);
    ASSERT_NE(EveryWindow::PrepareInvoices(invoicing, QDate(2024, 3, 15)), nullptr);
    Driver review(desktop);
    ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    for (const EveryWindow::Editor& e : EveryWindow::Editors) {
        QWidget* window = EveryWindow::OpenEditor(review, e);
        ASSERT_NE(window, nullptr) << e.window;
        EXPECT_TRUE(Escape(window)) << e.window;
    }
    EXPECT_TRUE(Escape(review.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::PrepareInvoices));
    EXPECT_TRUE(Escape(invoicing.Window()));
    EXPECT_FALSE(Windows::IsOpen(Windows::Invoicing));
}

} // namespace
