// The test programs below the widgets (the documents) run with a QCoreApplication, in a home
// folder of their own; their fixtures install the scripted desktop. They open no windows.
#include "support/home.h"
#include "support/top_level_windows.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace TestSupport::TopLevelWindows {

std::vector<QPointer<QObject>> All()
{
    return {};
}

void CloseAndDelete(const std::vector<QPointer<QObject>>&) {}

QString LeftOpen(QObject*)
{
    return {};
}

} // namespace TestSupport::TopLevelWindows

int main(int argc, char** argv)
{
    TestSupport::UseTemporaryHome();
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
