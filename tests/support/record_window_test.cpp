#include "support/record_window_test.h"

#include "foundation/ui/windows.h"

#include <QApplication>

namespace TestSupport {

void RecordWindowTest::SetUp()
{
    DatabaseTest::SetUp();
    testUser = QStringLiteral("tester");
    settings.Language = QStringLiteral("EN");
    LoadAuditColumnMap();
}

void RecordWindowTest::TearDown()
{
    driver.Close();
    // A window that keeps unsaved entries open goes without being asked.
    if (number_ != 0)
        delete Windows::Find(number_);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DatabaseTest::TearDown();
}

QWidget* RecordWindowTest::OpenWindow(const std::function<void()>& open, int number)
{
    number_ = number;
    open();
    QWidget* window = Windows::Find(number);
    EXPECT_NE(window, nullptr) << "the window did not open";
    driver.Attach(window);
    return window;
}

} // namespace TestSupport
