// The test kit's driver: typing a letter beyond ASCII with Type fails the one test, naming the
// call that types it, and the test program goes on.
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowDriverTest : public TestSupport::ProgramTest {};

TEST_F(WindowDriverTest, TypeOfALetterBeyondAsciiFailsTheTestNamingTypeKeys)
{
    auto window = std::make_unique<QWidget>();
    auto* field = new QLineEdit(window.get());
    field->setObjectName(QStringLiteral("NameField"));
    field->setText(QStringLiteral("before"));
    TestSupport::WindowDriver driver(desktop);
    driver.Attach(window.get());

    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        driver.Type(QStringLiteral("NameField"), QStringLiteral("Müller"));
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("TypeKeys"),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
    EXPECT_EQ(field->text(), QStringLiteral("before"));

    // What the message points to types it, and Type goes on typing ASCII.
    field->clear();
    TestSupport::WindowDriver::TypeKeys(field, QStringLiteral("Müller"));
    EXPECT_EQ(field->text(), QStringLiteral("Müller"));
    driver.Type(QStringLiteral("NameField"), QStringLiteral("Miller"));
    EXPECT_EQ(field->text(), QStringLiteral("Miller"));
}

} // namespace
