#pragma once

namespace Lib {

// Shown by the entry points of windows that are not built yet.
void NotYetAvailable();

} // namespace Lib
