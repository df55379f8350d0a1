#pragma once

// The entry points of this subsystem's windows that have no header of their own yet.

namespace About {
void OpenForm_About();
}
