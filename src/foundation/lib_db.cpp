#include "foundation/lib_db.h"

namespace DBLib {

QString LastEngineError() { return {}; }

} // namespace DBLib
