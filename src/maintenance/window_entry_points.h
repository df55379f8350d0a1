#pragma once

// The entry points of this subsystem's windows that have no header of their own yet.

namespace DatabaseInfo {
void OpenForm_Database();
}
namespace About {
void OpenForm_About();
}
