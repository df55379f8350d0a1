#pragma once

#include <QString>

#include <cstdint>

namespace Lib {

// The one box for unexpected failures. A fatal report ends the program with exit code -1.
int ReportError(const QString& message, const QString& detail, const QString& module,
                const QString& procedure, int64_t line, int fatal, int withDatabaseError);

} // namespace Lib
