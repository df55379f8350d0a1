// The test programs below the widgets (the documents) run with a QCoreApplication, in a home
// folder of their own; their fixtures install the scripted desktop. They open no windows.
#include "support/home.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::UseTemporaryHome();
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
