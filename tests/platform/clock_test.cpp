// The program's today and now are the practice's local date and time.
#include "platform/scripted_services.h"
#include "support/local_zone.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(Clock, TodayAndNowAreLocalWhateverZoneTheClockGivesItsTimeIn)
{
    const TestSupport::LocalZone zone("Pacific/Chatham"); // 13:45 ahead in March
    Platform::ScriptedServices& desktop = Platform::InstallScripted();
    desktop.clock = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(Platform::Today().toString(Qt::ISODate).toStdString(), "2024-03-02");
    EXPECT_EQ(Platform::Now().toString(Qt::ISODate).toStdString(), "2024-03-02T01:45:00");
    Platform::Install(nullptr);
}
