#pragma once

// Rows for the session tests, written straight into the test database.

#include "support/database.h"
#include "support/seed.h"

#include <QString>

#include <cstdint>

namespace SessionTestData {

namespace Seed = TestSupport::Seed;

inline int64_t LastID(const QString& table)
{
    return TestSupport::QueryTestValue(QStringLiteral("select max(ID) from ") + table).toLongLong();
}

inline QString Query(const QString& sql)
{
    return TestSupport::QueryTestValue(sql);
}

} // namespace SessionTestData
