#pragma once

// Rows for the session tests, written straight into the test database.

#include "support/database.h"
#include "support/seed.h"

#include <QString>

#include <cstdint>

namespace SessionTestData {

namespace Seed = TestSupport::Seed;

using TestSupport::LastID;

inline QString Query(const QString& sql)
{
    return TestSupport::QueryTestValue(sql);
}

} // namespace SessionTestData
