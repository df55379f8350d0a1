/*
 * Gives every record window test a fresh database and a driver on the window it opens. SetUp
 * builds the base database before setting the user, language and audit columns. TearDown closes
 * the driver, deletes the window of the stored number if OpenWindow ran, and tears the database
 * down last; ExpectOrderKeptBySave needs OpenWindow to have attached the driver.
 */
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
    // Any deletion already posted with deleteLater runs here, while the database beneath the
    // window still exists.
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

void RecordWindowTest::ExpectOrderKeptBySave(const QStringList& order, const char* field,
                                             const QString& text)
{
    driver.ShowTab(1);
    EXPECT_EQ(driver.Column(1), order);
    driver.ShowTab(0);
    driver.Click("EditButton");
    driver.Type(QLatin1String(field), text);
    driver.Click("SaveButton");
    driver.ShowTab(1);
    EXPECT_EQ(driver.Column(1), order) << "after the save";
}

} // namespace TestSupport
