#pragma once

#include <QString>

namespace DBLib {

// The text of the engine's most recent failure on any connection (empty when none).
QString LastEngineError();

} // namespace DBLib
